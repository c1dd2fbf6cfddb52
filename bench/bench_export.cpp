// Figures for the task export: a task of 200 steps in a real repository
// (each step a commit changing two files by some 40 lines), every tenth step
// with a 1280×800 screenshot, ten project secrets. Timed: collecting the
// steps (their diffs, the screenshots as JPEG), building and masking the
// page, and writing it; median of five runs. The goal is the whole export
// under one second.

#include "Export/TaskExport.h"
#include "Foundation/PrivateFiles.h"
#include "Preview/StepShots.h"
#include "Steps/TaskChanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a throwaway git repository with one commit per step, describes those commits as a task
// held in memory, then exports that task five times and prints the median of each phase. Each
// step's recorded parent is the commit made just before it, so the setup must run in order and
// finish before any timing starts. Nothing spent on making commits or pictures enters the figures.
constexpr int stepCount = 200;

// Returns trimmed standard output, so rev-parse gives a bare hash that can be stored as a commit
// or parent. Blocks for up to a minute, which keeps the commands in sequence.
QString git(const QString &repo, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(repo);
    p.start(QStringLiteral("git"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Creates missing parent folders first, and opening for writing only truncates, so an existing
// file is replaced whole.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

// Sorts its own copy, leaving the caller's run order alone. The list must not be empty; five
// values give index 2, and an even count would give the upper of the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    // The git processes inherit these two settings, so the user's own configuration, such as
    // commit signing, cannot alter the run. The repository therefore needs its own name and email
    // below.
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    QGuiApplication app(argc, argv);

    const QString repo = scratch.filePath(QStringLiteral("repo"));
    QDir().mkpath(repo);
    git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Bench")});
    git(repo, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("bench@example.com")});
    write(repo + QStringLiteral("/README.md"), "bench\n");
    git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repo, {QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("base")});
    QString parent = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});

    TaskItem task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Refazer o checkout");
    task.branch = QStringLiteral("varnel/checkout");
    task.worktree = repo;
    QImage picture(1280, 800, QImage::Format_ARGB32);
    for (int i = 1; i <= stepCount; ++i) {
        for (int f = 0; f < 2; ++f) {
            QByteArray text;
            // Every line carries the step number, so rewriting a file changes all 40 of its lines.
            // The token equals the STRIPE secret below, which puts text to mask into the diffs.
            for (int line = 0; line < 40; ++line)
                text += "linha " + QByteArray::number(line) + " versão " + QByteArray::number(i) + " token sk-live-abc123\n";
            // Cycles through 37 files: step 1 writes f2 and f3, and step 19 writes f1 and then f2
            // again (39 % 37).
            write(repo + QStringLiteral("/src/f%1.txt").arg((i * 2 + f) % 37), text);
        }
        git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
        git(repo, {QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("passo %1").arg(i)});
        const QString commit = git(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        Turn t;
        t.index = i;
        t.parent = parent;
        t.commit = commit;
        t.added = 80;
        t.deleted = 80;
        t.files = 2;
        t.prompt = QStringLiteral("Ajuste o passo %1 do checkout e rode os testes & veja <erros>").arg(i);
        t.summary = QStringLiteral("Feito: mudei dois arquivos, os testes passam. Usei a chave sk-live-abc123 só no .env.");
        t.aiTitle = QStringLiteral("Passo %1 do checkout").arg(i);
        task.turns.append(t);
        parent = commit;
        if (i % 10 == 0) {
            // Red stays within range and differs between pictures: step 10 gives 40, step 190
            // gives 220 and step 200 wraps to 30.
            picture.fill(QColor(30 + i % 200, 90, 160));
            QPainter p(&picture);
            p.drawText(40, 40, QStringLiteral("passo %1").arg(i));
            // The painter has to let go of the image before it is saved and later refilled.
            p.end();
            QDir().mkpath(QFileInfo(StepShots::shot(task.id, i)).absolutePath());
            picture.save(StepShots::shot(task.id, i), "PNG");
        }
    }
    QMap<QString, QString> secrets;
    // These nine values appear nowhere in the task's text, so they only add to the search. Their
    // &, < and " are characters that HTML escaping rewrites.
    for (int s = 0; s < 9; ++s)
        secrets.insert(QStringLiteral("KEY_%1").arg(s), QStringLiteral("valor-secreto-%1-&<\"").arg(s));
    secrets.insert(QStringLiteral("STRIPE"), QStringLiteral("sk-live-abc123"));

    std::vector<double> collectMs, buildMs, writeMs, totalMs;
    qsizetype bytes = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer total;
        total.start();
        QElapsedTimer t;
        t.start();
        const QList<TaskExport::TurnData> turns = TaskExport::collect(task);
        collectMs.push_back(ms(t));
        t.restart();
        // The build figure also covers TaskChanges::ownSum and the conversion to UTF-8, as both
        // are evaluated inside this statement.
        const QByteArray page = TaskExport::html(task, QStringLiteral("loja"), QStringLiteral("Claude"), turns,
                                                 TaskChanges::ownSum(task), secrets, QDateTime::currentDateTime())
                                    .toUtf8();
        buildMs.push_back(ms(t));
        t.restart();
        // The path is the same in each run, so runs after the first replace an existing file.
        PrivateFiles::replace(scratch.filePath(QStringLiteral("export.html")), page);
        writeMs.push_back(ms(t));
        totalMs.push_back(ms(total));
        bytes = page.size();
    }
    std::printf("task export, %d steps (%d screenshots), %lld KB page, median of 5:\n", stepCount, stepCount / 10,
                static_cast<long long>(bytes / 1024));
    // Each median is taken on its own, so the three phases need not add up to the whole.
    std::printf("  collect (diffs, JPEG):             %8.1f ms\n", median(collectMs));
    std::printf("  build and mask the page:           %8.1f ms\n", median(buildMs));
    std::printf("  write in one piece:                %8.1f ms\n", median(writeMs));
    std::printf("  whole export:                      %8.1f ms (goal < 1000 ms)\n", median(totalMs));
    // The goal is only printed; missing it does not change the exit code.
    return 0;
}
