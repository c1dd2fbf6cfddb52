#pragma once

// What the preview tests share: a store with one project and its task copy
// in private folders, run by the real login shell (SHELL=/bin/sh, a private
// HOME), and small servers that the copy's command starts.

#include "store/StoreTestEnv.h"
#include "support/ProcessGone.h"

#include "Preview/PreviewManager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

namespace PreviewTest {

// Call in initTestCase(), after StoreTest::isolateProcess(); false when
// python3 (the copies' site) is missing.
inline bool prepareProcess()
{
    // The copy's command runs through the login shell: a plain one, whose
    // profile reads nothing of the person running the tests.
    qputenv("SHELL", "/bin/sh");
    qputenv("HOME", StoreTest::home().toUtf8());
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

// A server answering every request with `status` on $PORT (127.0.0.1),
// appending a line to "requests" for each.
inline const char *statusServer = R"(import http.server, os, sys
code = int(sys.argv[1])
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open("requests", "a") as f:
            f.write("GET\n")
        self.send_response(code)
        if code == 302:
            self.send_header("Location", "http://127.0.0.1:9/elsewhere")
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", int(os.environ["PORT"])), Handler).serve_forever()
)";

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The process ids listed one a line in a file.
inline QList<qint64> pidsIn(const QString &path)
{
    QList<qint64> pids;
    for (const QString &line : readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        pids << line.trimmed().toLongLong();
    return pids;
}

// Whether every process ends within `ms`.
inline bool allGone(const QList<qint64> &pids, int ms = 10000)
{
    ProcessGone gone(pids);
    return QTest::qWaitFor([&] {
        for (qint64 pid : pids)
            if (!gone.gone(pid))
                return false;
        return true;
    }, ms);
}

inline bool readyWithin(const PreviewManager &manager, const QUuid &task, int ms = 20000)
{
    return QTest::qWaitFor([&] {
        const auto running = manager.running(task);
        return running && running->ready;
    }, ms);
}

} // namespace PreviewTest
