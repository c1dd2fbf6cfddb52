// Encodes and decodes a state-sized list of tasks: 2,000 tasks with 20 steps
// each, and prints the times and the document sizes.

#include "Model/JsonFields.h"
#include "Model/TaskItem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cstdio>

// Turns one list of tasks into JSON and back, timing each stage on its own. main fills the list
// with sampleTask, encodes it to JSON values and then to bytes in two layouts, parses the indented
// bytes, and rebuilds the records through Json::lossyList. Each stage takes the result of an
// earlier one and restarts the same timer, so a stage can't be moved without changing what is
// measured. The rebuilt list is compared with the original before the figures are printed, so a
// mismatch ends in exit code 1 rather than in times.
static TaskItem sampleTask(int n)
{
    // A fixed UTC start makes the dates repeat from run to run: task 90 is created at 10:30. The
    // UUIDs differ each time but keep their length, so they don't change the document sizes.
    const QDateTime base(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    TaskItem t;
    t.projectID = QUuid::createUuid();
    t.title = QStringLiteral("Corrigir o botão de login da página %1").arg(n);
    t.agent = n % 2 ? AgentKind::claude : AgentKind::codex;
    t.branch = QStringLiteral("varnel/corrigir-o-botao-de-login-%1").arg(n);
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/corrigir-o-botao-de-login-%1").arg(n);
    t.baseCommit = QStringLiteral("9fceb02d0ae598e95dc970b74767f19372d61af8");
    t.status = TaskStatus::review;
    t.createdAt = base.addSecs(n * 60);
    t.profileID = QUuid::createUuid();
    t.lastMessage = QStringLiteral("Terminei: o botão agora valida o e-mail antes de enviar e mostra o erro abaixo do campo.");
    t.transcriptPath = QStringLiteral("/home/ana/.claude/projects/loja/%1.jsonl").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    t.tokens = 180000 + n;
    t.todos = TodoProgress{3, 5};
    t.launched = true;
    for (int i = 1; i <= 20; ++i) {
        Turn s;
        s.index = i;
        // Forty hex digits, padded with zeros. The parent on the next line uses i - 1, so step 2's
        // parent equals step 1's commit. Since n stays below 7919, no two steps of the run share a
        // commit.
        s.commit = QStringLiteral("%1").arg(qulonglong(0x1234567890abcdefULL + i * 7919 + n), 40, 16, QLatin1Char('0'));
        s.parent = QStringLiteral("%1").arg(qulonglong(0x1234567890abcdefULL + (i - 1) * 7919 + n), 40, 16, QLatin1Char('0'));
        s.date = t.createdAt.addSecs(i * 300);
        s.kind = i % 5 == 0 ? TurnKind::auto_ : TurnKind::agent;
        s.prompt = QStringLiteral("Ajuste a validação do formulário de login (passo %1) e rode os testes.").arg(i);
        s.summary = QStringLiteral("Ajustei a validação e os testes passam. Mudei dois arquivos e acrescentei um teste de borda.");
        s.added = 12 + i;
        s.deleted = i;
        s.files = 2;
        s.aiTitle = QStringLiteral("Validação do login %1").arg(i);
        // Steps 4, 8, 12, 16 and 20 carry a test result and the other fifteen don't, so both
        // shapes are encoded.
        if (i % 4 == 0)
            s.tests = TestResult{true, QStringLiteral("npm test"), 8.25, QStringLiteral("Tests: 42 passed, 42 total"), s.date.addSecs(30)};
        t.turns.append(s);
    }
    return t;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int taskCount = 2000;
    QList<TaskItem> tasks;
    tasks.reserve(taskCount);
    for (int n = 0; n < taskCount; ++n)
        tasks.append(sampleTask(n));

    QElapsedTimer timer;

    // One untimed pass first, so that the figures show steady work rather
    // than the process's first memory growth.
    {
        QJsonArray warm;
        for (const TaskItem &t : tasks)
            warm.append(t.toJson());
        // toJson() without an argument writes the indented layout, the one that the timed decoding
        // reads too.
        const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("tasks"), warm}}).toJson();
        const QList<TaskItem> again = Json::lossyList<TaskItem>(
            QJsonDocument::fromJson(bytes).object().value(QStringLiteral("tasks")), TaskItem::fromJson);
        // Only the number of tasks is checked here; their contents are compared after the timed
        // decoding.
        if (again.size() != taskCount)
            return 1;
    }

    // Encoding: records to JSON values, then values to bytes.
    timer.start();
    QJsonArray array;
    for (const TaskItem &t : tasks)
        array.append(t.toJson());
    // Wrapping the array in the document still counts as part of the values stage.
    const QJsonDocument doc(QJsonObject{{QStringLiteral("tasks"), array}});
    const double toValuesMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    const QByteArray compact = doc.toJson(QJsonDocument::Compact);
    const double compactMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    const QByteArray pretty = doc.toJson(QJsonDocument::Indented);
    const double prettyMs = timer.nsecsElapsed() / 1e6;

    // Decoding: bytes to JSON values, then values to records.
    timer.restart();
    // Parsing reads the indented bytes, so the decode total belongs to that layout; the compact
    // bytes are only measured for writing.
    const QJsonDocument parsed = QJsonDocument::fromJson(pretty);
    const double parseMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    const QList<TaskItem> back = Json::lossyList<TaskItem>(parsed.object().value(QStringLiteral("tasks")), TaskItem::fromJson);
    const double fromValuesMs = timer.nsecsElapsed() / 1e6;

    // Runs after the last timer reading, so the comparison costs no measured time. The message can
    // say 2000 of 2000 when only contents differ.
    if (back != tasks) {
        std::fprintf(stderr, "round trip lost data (%lld of %d tasks read back)\n",
                     static_cast<long long>(back.size()), taskCount);
        return 1;
    }
    std::printf("records: %d tasks x 20 steps\n", taskCount);
    std::printf("records -> JSON values:     %8.1f ms\n", toValuesMs);
    std::printf("values -> compact bytes:    %8.1f ms  %10lld bytes\n", compactMs, static_cast<long long>(compact.size()));
    std::printf("values -> pretty bytes:     %8.1f ms  %10lld bytes\n", prettyMs, static_cast<long long>(pretty.size()));
    // Both layouts start from the same document, so the values time is added to each total.
    std::printf("encode total (compact):     %8.1f ms\n", toValuesMs + compactMs);
    std::printf("encode total (pretty):      %8.1f ms\n", toValuesMs + prettyMs);
    std::printf("pretty bytes -> values:     %8.1f ms\n", parseMs);
    std::printf("values -> records:          %8.1f ms\n", fromValuesMs);
    std::printf("decode total:               %8.1f ms\n", parseMs + fromValuesMs);
    return 0;
}
