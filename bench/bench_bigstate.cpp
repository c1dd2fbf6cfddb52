// Start-up of the store from one large state file, as an installation that
// kept every step inside it for a long time has: `bench_bigstate 300 [own|escaped [folder]]` writes
// about 300 MB (tasks of 40 steps with long prompts and summaries, the steps
// inside the tasks), starts the store from it and prints the time and the
// peak memory of the start. Run it under /usr/bin/time -v for the whole
// program's peak; the figure printed here is the process's own high mark
// before and after the start.

#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/PersistedState.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

TaskItem makeTask(const QUuid &projectID, int n)
{
    TaskItem t;
    t.projectID = projectID;
    t.title = QStringLiteral("Implementar o cupom de desconto no checkout %1").arg(n);
    t.agent = AgentKind::claude;
    t.branch = QStringLiteral("varnel/cupom-%1").arg(n);
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/cupom-%1").arg(n);
    t.baseCommit = QStringLiteral("4f0c2a9d8e7b6a5f4e3d2c1b0a9f8e7d6c5b4a39");
    t.status = TaskStatus::idle;
    t.lastMessage = QStringLiteral("Pronto: o cupom é validado no servidor e o total é recalculado. ").repeated(8);
    t.launched = true;
    t.createdAt = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC).addSecs(n * 60);
    const QString prompt = QStringLiteral("Ajuste a validação do cupom para aceitar letras minúsculas e espaços. ");
    const QString summary = QStringLiteral("Normalizei o código do cupom e acrescentei testes para os casos-limite. ");
    for (int i = 1; i <= 40; ++i) {
        Turn turn;
        turn.index = i;
        turn.commit = QStringLiteral("%1").arg(n * 100 + i, 40, 16, QLatin1Char('0'));
        turn.parent = QStringLiteral("%1").arg(n * 100 + i - 1, 40, 16, QLatin1Char('0'));
        turn.date = t.createdAt.addSecs(i * 300);
        turn.prompt = prompt.repeated(4) + QString::number(i);
        turn.summary = summary.repeated(4) + QString::number(i);
        turn.added = 12 + i;
        turn.deleted = 3 + i % 5;
        turn.files = 2 + i % 3;
        t.turns.append(turn);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    // A third argument names a data folder to write the state file into,
    // for starting the app itself from it; nothing is started then.
    const bool writeOnly = argc > 3;
    qputenv("VARNEL_HOME", writeOnly ? QByteArray(argv[3]) : scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));
    const qint64 megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    // "escaped": every accented letter written as a \u escape, as JSON
    // writers that keep to ASCII (Python's, by default) write it.
    const bool escaped = argc > 2 && qstrcmp(argv[2], "escaped") == 0;
    // "long": few tasks, each with a last message of 10 MB.
    const bool longTexts = argc > 2 && qstrcmp(argv[2], "long") == 0;

    Paths::ensure();
    qint64 size = 0;
    int tasks = 0;
    {
        // Written a part at a time, so the writing itself holds little.
        Project project;
        project.name = QStringLiteral("loja");
        project.path = QStringLiteral("/home/ana/loja");
        PersistedState head;
        head.projects = {project};
        QByteArray bytes = head.encode();
        const qsizetype list = bytes.indexOf("\"tasks\": [");
        QFile file(Paths::state());
        if (list < 0 || !file.open(QIODevice::WriteOnly))
            return 1;
        file.write(bytes.left(list + 10));
        while (size < megabytes << 20) {
            PersistedState one;
            one.tasks = {makeTask(project.id, tasks)};
            if (longTexts) {
                one.tasks[0].turns.clear();
                one.tasks[0].lastMessage = QStringLiteral("Linha de saída do agente, comprida. ").repeated(10 << 20 >> 5);
            }
            QByteArray element = one.encode();
            const qsizetype from = element.indexOf('[', element.indexOf("\"tasks\""));
            const qsizetype to = element.lastIndexOf(']');
            element = element.mid(from + 1, to - from - 1).trimmed();
            if (escaped)
                element.replace("\xc3\xa9", "\\u00e9").replace("\xc3\xa1", "\\u00e1").replace("\xc3\xa7", "\\u00e7");
            if (tasks > 0)
                file.write(",\n");
            file.write(element);
            size = file.pos();
            ++tasks;
        }
        file.write(bytes.mid(bytes.indexOf(']', list)));
        file.close();
        size = QFileInfo(Paths::state()).size();
    }
    if (writeOnly) {
        std::printf("wrote %s: %.1f MB, %d tasks\n", qPrintable(Paths::state()), double(size) / (1 << 20), tasks);
        return 0;
    }
    const double before = peakMb();

    QElapsedTimer timer;
    timer.start();
    auto store = std::make_unique<AppStore>();
    store->start(false);
    store->waitForWrites();
    const double startMs = timer.nsecsElapsed() / 1e6;
    std::printf("state file: %.1f MB, %d tasks; loaded %lld tasks in %.0f ms\n", double(size) / (1 << 20), tasks,
                qint64(store->tasks().size()), startMs);
    std::printf("peak memory: %.0f MB before the start, %.0f MB after\n", before, peakMb());
    if (const std::optional<QString> said = store->navigation().errorMessage())
        std::printf("alert: %s\n", qPrintable(*said));
    return store->tasks().size() == tasks ? 0 : 1;
}
