// The token report over 2,000 tasks whose session logs total about 2 GB,
// made of the lines of real logs written by the real Claude Code and Codex
// (written under a temporary folder, deleted at the end): the first build
// beside `wc -l` over the same files, then a build after one 100 KB append
// to one log, then the costs sheet's first frame with that report ready.
// Prints the figures.
//
//   bench_costs [total megabytes, default 2000]

#include "Costs/CostReader.h"
#include "Costs/StoreCosts.h"
#include "Costs/CostsSheetModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPromise>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

QList<QByteArray> realLines(const char *name)
{
    QFile f(QStringLiteral(VARNEL_BENCH_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
    QList<QByteArray> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            out.append(l);
    return out;
}

// The real log's lines again and again up to `bytes`; each round of a
// Claude transcript names its requests anew, so its replies all count.
QByteArray grown(const QList<QByteArray> &lines, qint64 bytes, bool claude, int seed)
{
    QByteArray out;
    out.reserve(bytes + 200000);
    for (int round = 0; out.size() < bytes; ++round) {
        const QByteArray mark = "\"requestRef\":\"" + QByteArray::number(seed) + "-" + QByteArray::number(round) + "-";
        for (const QByteArray &l : lines) {
            if (claude) {
                QByteArray line = l;
                line.replace("\"requestRef\":\"", mark);
                out += line;
            } else {
                out += l;
            }
            out += '\n';
        }
    }
    return out;
}

double ms(qint64 ns) { return double(ns) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const qint64 totalMB = argc > 1 ? QByteArray(argv[1]).toLongLong() : 2000;
    const int tasks = 2000;
    const qint64 perLog = totalMB * 1000000 / tasks;

    const QList<QByteArray> claude = realLines("claude-tools.jsonl") + realLines("claude-session.jsonl");
    const QList<QByteArray> codex = realLines("codex-two-turns.jsonl");
    if (claude.isEmpty() || codex.isEmpty()) {
        std::fprintf(stderr, "the real logs are missing under %s\n", VARNEL_BENCH_FIXTURES);
        return 1;
    }

    QTemporaryDir dir;
    QList<StoreCosts::Input> inputs;
    QStringList paths;
    qint64 written = 0;
    {
        // Two templates per kind, written 1,000 times each under new names.
        const QByteArray claudeLog = grown(claude, perLog, true, 1);
        const QByteArray codexLog = grown(codex, perLog, false, 2);
        for (int i = 0; i < tasks; ++i) {
            const bool isCodex = i % 2 == 1;
            const QString path = dir.filePath(QStringLiteral("task-%1.jsonl").arg(i));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            written += f.write(isCodex ? codexLog : claudeLog);
            StoreCosts::Input in;
            in.path = path;
            in.source.id = QUuid::createUuid();
            in.source.title = QStringLiteral("Tarefa %1").arg(i);
            in.source.project = QStringLiteral("projeto %1").arg(i % 12);
            in.source.agent = isCodex ? AgentKind::codex : AgentKind::claude;
            inputs.append(in);
            paths.append(path);
        }
    }
    std::printf("logs: %d files, %.0f MB (real Claude Code and Codex lines)\n", tasks, double(written) / 1e6);

    // wc -l over the same files, the page cache as warm as for the build.
    QElapsedTimer clock;
    qint64 wcNs = 0;
    for (int run = 0; run < 2; ++run) {
        QProcess wc;
        wc.setWorkingDirectory(dir.path());
        QStringList names;
        for (const QString &p : paths)
            names.append(QFileInfo(p).fileName());
        clock.start();
        wc.start(QStringLiteral("wc"), QStringList{QStringLiteral("-l")} + names);
        wc.waitForFinished(-1);
        wcNs = clock.nsecsElapsed();
    }

    CostReader::clear();
    const std::clock_t cpuBefore = std::clock();
    clock.start();
    CostReport report = StoreCosts::buildReport(inputs, QDateTime::currentDateTime());
    const qint64 firstNs = clock.nsecsElapsed();
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("first build: %.0f ms, %.0f ms of processor time (%lld tasks, %.2f mi tokens, US$ %.2f); wc -l: %.0f ms; "
                "wc -l / build = %.2f\n",
                ms(firstNs), cpuMs, qlonglong(report.tasks.size()), double(report.all.kinds.total()) / 1e6,
                report.all.cost, ms(wcNs), double(wcNs) / double(firstNs));

    clock.start();
    report = StoreCosts::buildReport(inputs, QDateTime::currentDateTime());
    std::printf("unchanged build: %.1f ms\n", ms(clock.nsecsElapsed()));

    // 100 KB of real lines appended to one Claude log and one Codex log.
    for (int which : {0, 1}) {
        const QByteArray more = grown(which ? codex : claude, 100000, which == 0, 99).left(100000);
        const QByteArray whole = more.left(more.lastIndexOf('\n') + 1);
        QFile f(paths[which]);
        f.open(QIODevice::Append);
        f.write(whole);
        f.close();
        clock.start();
        report = StoreCosts::buildReport(inputs, QDateTime::currentDateTime());
        std::printf("after a %lld-byte append to one %s log: %.1f ms\n", qlonglong(whole.size()),
                    which ? "Codex" : "Claude", ms(clock.nsecsElapsed()));
    }

    // The sheet's first frame, the report ready.
    CostsSheetModel::setDefaultSource([report](AppStore *) {
        QPromise<CostReport> p;
        p.start();
        p.addResult(report);
        p.finish();
        return p.future();
    });
    for (int run = 0; run < 3; ++run) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.resize(640, 640);
        bool framed = false;
        qint64 frameNs = 0;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            if (!framed && view.rootObject()) {
                auto *model = view.rootObject()->property("model").value<CostsSheetModel *>();
                if (model && !model->loading()) {
                    framed = true;
                    frameNs = clock.nsecsElapsed();
                }
            }
        });
        clock.start();
        view.setSource(QUrl(QStringLiteral("qrc:/Varnel/Screens/Costs/CostsPane.qml")));
        view.show();
        while (!framed && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("costs sheet, first frame with the report (%s load): %.1f ms\n", run == 0 ? "first" : "again",
                    ms(frameNs));
    }
    return 0;
}
