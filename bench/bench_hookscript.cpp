// What one hook event costs the hook script on inputs that are nested deep
// or very long: the real script under /bin/sh, fed as Claude Code feeds it.
//
// Printed per input: its size, the seconds the hook took, the size of the
// event line it wrote and what its "varnel_cut" member says. Run it against
// an older script (VARNEL_BENCH_HOOK=<path of a hook.sh>) to compare; that
// script then takes the task from VARNEL_TASK as the shared one did.

#include "Channels/HookInstaller.h"
#include "Channels/HookScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QUuid kTask = QUuid::fromString(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));

struct Input
{
    const char *name;
    QByteArray bytes;
};

QByteArray nested(int depth)
{
    return "{\"session_id\":\"s\",\"hook_event_name\":\"Stop\",\"x\":" + QByteArray(depth, '[')
        + QByteArray(depth, ']') + "}";
}

QByteArray prompt(qsizetype bytes)
{
    return "{\"session_id\":\"s\",\"transcript_path\":\"/t/s.jsonl\",\"cwd\":\"/w\",\"hook_event_name\":"
           "\"UserPromptSubmit\",\"prompt\":\""
        + QByteArray(bytes, 'a') + "\"}";
}

// Many chains each as deep as the script still folds, as long as it looks:
// the costliest input that is not cut.
QByteArray chains()
{
    const QByteArray chain = QByteArray(HookScript::kMaxDepth - 2, '[') + "1" + QByteArray(HookScript::kMaxDepth - 2, ']');
    QByteArray all = "{\"a\":[";
    while (all.size() + chain.size() + 3 < HookScript::kLookBytes)
        all += chain + ',';
    all += "1]}";
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QString script = qEnvironmentVariable("VARNEL_BENCH_HOOK");
    if (script.isEmpty()) {
        HookScript::AnswerChannel channel = HookScript::channelFor(home.path());
        if (!HookInstaller::writeScript(home.path(), kTask, channel, 1)) {
            std::fprintf(stderr, "could not write the hook script\n");
            return 1;
        }
        script = HookInstaller::scriptPath(home.path(), kTask);
    }

    const QList<Input> inputs{
        {"nested 10,000 deep", nested(10000)},
        {"nested 50,000 deep", nested(50000)},
        {"nested 100,000 deep", nested(100000)},
        {"chains at the depth limit, 4 MiB", chains()},
        {"prompt of 1 MB", prompt(1000000)},
        {"prompt of 50 MB", prompt(50000000)},
    };
    const QString events = QDir(home.path()).filePath(QStringLiteral("events/%1.jsonl")
                                                          .arg(kTask.toString(QUuid::WithoutBraces).toUpper()));
    std::printf("%-36s %12s %9s %12s  %s\n", "input", "bytes", "seconds", "line bytes", "cut");
    for (const Input &input : inputs) {
        QFile::remove(events);
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_HOME"), home.path());
        env.insert(QStringLiteral("VARNEL_TASK"), kTask.toString(QUuid::WithoutBraces).toUpper());
        sh.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        sh.start(QStringLiteral("/bin/sh"), {script, QStringLiteral("prompt")});
        sh.waitForStarted();
        sh.write(input.bytes);
        sh.closeWriteChannel();
        sh.waitForFinished(600000);
        const double seconds = clock.elapsed() / 1000.0;
        QFile file(events);
        const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QJsonObject d = QJsonDocument::fromJson(line).object().value(QLatin1String("d")).toObject();
        const QByteArray cut =
            d.contains(QLatin1String("varnel_cut"))
                ? QJsonDocument(d.value(QLatin1String("varnel_cut")).toObject()).toJson(QJsonDocument::Compact)
                : QByteArray("-");
        std::printf("%-36s %12lld %9.2f %12lld  %s\n", input.name, qlonglong(input.bytes.size()), seconds,
                    qlonglong(line.size()), cut.constData());
    }
    return 0;
}
