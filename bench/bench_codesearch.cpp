// The palette's code search across 50 task copies (git worktrees, their
// files not checked out: the search reads the committed tree) of a
// 10,000-file repository, made in a temporary folder and removed
// afterwards. The reference is git grep with the search's own flags (the
// same matches, the same limit on what it prints) run over the same copies
// one after another; a plain `git grep -F` that prints every match follows
// only for scale (for a common word it prints millions of lines, which the
// search never reads). Prints, for a rare word and a common one, the time
// of the search over all 50 copies, of the palette's own search (the first
// 12), the reference, and the search's time over the reference's.
//
//   bench_codesearch [files] [copies]   (default 10000 50)

#include "ContentSearch/CodeSearch.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

bool git(const QStringList &arguments, const QString &in)
{
    const ProcessRunner::Output out = ProcessRunner::run(Git::program(), arguments, in);
    if (out.status != 0)
        std::fprintf(stderr, "git %s: %s\n", qPrintable(arguments.join(u' ')), out.err.constData());
    return out.status == 0;
}

QCoro::Task<> searchAll(QList<CodeSearch::Target> targets, QString query, int *lines, QEventLoop *loop)
{
    QCoro::Task<QList<CodeSearch::Line>> searching = CodeSearch::search(std::move(targets), std::move(query), nullptr);
    const QList<CodeSearch::Line> found = co_await searching;
    *lines = int(found.size());
    loop->quit();
}

double timeSearch(const QList<CodeSearch::Target> &targets, const QString &query, int *lines)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    searchAll(targets, query, lines, &loop);
    loop.exec();
    return ms(clock);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int copies = argc > 2 ? QByteArray(argv[2]).toInt() : 50;
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");

    QTemporaryDir scratch;
    const QString repo = scratch.filePath(QStringLiteral("repo"));
    QDir().mkpath(repo);
    QElapsedTimer made;
    made.start();
    for (int i = 0; i < files; ++i) {
        const QString path = repo + QStringLiteral("/mod%1/arquivo%2.c").arg(i / 100).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray body;
        for (int line = 0; line < 40; ++line)
            body += QByteArray("int valor_") + QByteArray::number(line) + " = soma(" + QByteArray::number(i) + ", "
                + QByteArray::number(line) + "); return valor;\n";
        if (i % 500 == 17)
            body += "// zebrafina: o token expira\n";
        f.write(body);
    }
    if (!git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, repo)
        || !git({QStringLiteral("add"), QStringLiteral("-A")}, repo)
        || !git({QStringLiteral("-c"), QStringLiteral("user.name=b"), QStringLiteral("-c"), QStringLiteral("user.email=b@b"),
                 QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("codigo")},
                repo)
        // Packed, as a repository that has lived a while is.
        || !git({QStringLiteral("repack"), QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral("-q")}, repo))
        return 1;
    const QString commit = QString::fromUtf8(ProcessRunner::run(Git::program(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo).out).trimmed();

    QList<TaskItem> tasks;
    for (int i = 0; i < copies; ++i) {
        const QString copy = scratch.filePath(QStringLiteral("copias/t%1").arg(i));
        // Without their files: the search reads the committed tree, not them.
        if (!git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--no-checkout"), QStringLiteral("-b"),
                  QStringLiteral("varnel/t%1").arg(i), copy},
                 repo))
            return 1;
        TaskItem t;
        t.title = QStringLiteral("Tarefa %1").arg(i);
        t.worktree = copy;
        t.baseCommit = commit;
        tasks.append(t);
    }
    std::printf("made a repository of %d files and %d task copies in %.0f ms\n\n", files, copies, ms(made));

    for (const QString &query : {QStringLiteral("zebrafina"), QStringLiteral("return valor")}) {
        std::printf("query \"%s\"\n", qPrintable(query));
        const QList<CodeSearch::Target> all = CodeSearch::targets(tasks, copies);
        const QList<CodeSearch::Target> palette = CodeSearch::targets(tasks);
        int lines = 0;
        timeSearch(palette, query, &lines); // the object store in the page cache
        const double everyCopy = timeSearch(all, query, &lines);
        std::printf("  code search, all %d copies:       %.0f ms (%d lines kept)\n", copies, everyCopy, lines);
        const double twelve = timeSearch(palette, query, &lines);
        std::printf("  code search, the palette's 12:    %.0f ms (%d lines kept)\n", twelve, lines);
        QElapsedTimer clock;
        clock.start();
        for (const TaskItem &t : tasks)
            ProcessRunner::run(Git::program(), CodeSearch::arguments(query, commit), t.worktree);
        const double reference = ms(clock);
        std::printf("  reference: git grep, the search's flags, %d copies in turn: %.0f ms\n", copies, reference);
        std::printf("  code search, all copies / reference: %.2f x\n", everyCopy / std::max(reference, 1.0));
        clock.restart();
        qsizetype printed = 0;
        for (const TaskItem &t : tasks)
            printed += ProcessRunner::run(Git::program(), {QStringLiteral("grep"), QStringLiteral("-F"), QStringLiteral("-e"), query, commit}, t.worktree)
                           .out.count('\n');
        std::printf("  for scale, git grep -F printing every match: %.0f ms (%lld lines)\n\n", ms(clock),
                    qlonglong(printed));
    }
    return 0;
}
