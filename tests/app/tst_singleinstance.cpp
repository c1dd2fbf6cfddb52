// One running app per data folder, with the real app started twice: a later
// start hands its link to the running app, which routes it once; a start
// without links only asks for the window; a socket left by a killed app does
// not block the next one; another user's connection is refused; a second
// data folder gets its own app.

#include "support/BuildPaths.h"

#include "App/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

QString appProgram()
{
    return QFileInfo(BuildPaths::ptyProgram()).absoluteDir().filePath(QStringLiteral("Varnel"));
}

// A private set of folders for the app: data folder, runtime folder,
// settings and home.
struct Sandbox
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vsi-XXXXXX")};

    QString path(const QString &name) const { return dir.filePath(name); }

    Sandbox()
    {
        for (const char *name : {"data", "data2", "run", "config", "home", "cache", "share"})
            QDir().mkpath(path(QString::fromLatin1(name)));
        QFile::setPermissions(path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment(const QString &data = QStringLiteral("data")) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_HOME"), path(data));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("VARNEL_DEMO"));
        env.remove(QStringLiteral("VARNEL_TASK"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    QString socket(const QString &data = QStringLiteral("data")) const
    {
        return SingleInstance::socketPath(path(data), path(QStringLiteral("run")));
    }
};

// A running app whose log is collected as it comes.
struct App
{
    QProcess process;
    QByteArray log;

    App(const Sandbox &sandbox, const QStringList &arguments = {}, const QString &data = QStringLiteral("data"))
    {
        process.setProcessEnvironment(sandbox.environment(data));
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { log += process.readAll(); });
        process.start(appProgram(), arguments);
    }
    ~App()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Ends the app the way a logout does, and collects the rest of its log.
    bool quit()
    {
        process.terminate();
        if (!process.waitForFinished(60000))
            return false;
        log += process.readAll();
        return process.exitStatus() == QProcess::NormalExit;
    }

    int routed(const QString &route) const
    {
        return QString::fromUtf8(log).count(QStringLiteral("route \"%1\"").arg(route));
    }
};

// Starts the app once more and waits for it to end; its exit code, or -1
// when it did not end (it became an app of its own).
int startAgain(const Sandbox &sandbox, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess again;
    again.setProcessEnvironment(sandbox.environment());
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(appProgram(), arguments);
    if (!again.waitForFinished(60000)) {
        again.kill();
        again.waitForFinished(10000);
        return -1;
    }
    if (output)
        *output = again.readAll();
    return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
}

// Connects to a local socket as another user (a child process that drops
// to that user first), sends a message and reads until the other end
// closes: "connected, closed" when it answered nothing, else what it said.
QByteArray sendAs(uid_t user, const QByteArray &path, const QByteArray &message)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        const auto say = [&](const char *text, size_t size) {
            if (::write(out[1], text, size) < 0)
                _exit(2);
        };
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            _exit(4);
        if (::write(fd, message.constData(), message.size()) < 0)
            _exit(5);
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            say(buffer, size_t(got));
        else
            say("connected, closed", 17);
        _exit(0);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[64];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed " + QByteArray::number(WEXITSTATUS(status));
    return said;
}

// Whether a program listens behind the socket file.
bool answers(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo(appProgram()).isExecutable())
            QSKIP("the app is not built next to varnel-pty");
    }

    void laterStartsHandTheirLinksOver()
    {
        Sandbox sandbox;
        App first(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket()), 60000);
        QCOMPARE(first.process.state(), QProcess::Running);

        QByteArray said;
        QCOMPARE(startAgain(sandbox, {QStringLiteral("varnel://novo?pedido=ol%C3%A1")}, &said), 0);
        // The later start ended only after the running app had the link.
        QTRY_COMPARE_WITH_TIMEOUT(first.routed(QStringLiteral("novo")), 1, 30000);
        QCOMPARE(first.routed(QStringLiteral("novo")), 1);

        // A start without links, or with other arguments only, just asks
        // for the window; several links go over in order.
        QCOMPARE(startAgain(sandbox, {}), 0);
        QCOMPARE(startAgain(sandbox, {QStringLiteral("https://exemplo.com"), QStringLiteral("arquivo.txt")}), 0);
        QCOMPARE(startAgain(sandbox, {QStringLiteral("varnel://custos"), QStringLiteral("varnel://resumo")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.routed(QStringLiteral("resumo")), 1, 30000);

        QVERIFY(first.quit());
        QCOMPARE(first.routed(QStringLiteral("novo")), 1);
        QCOMPARE(first.routed(QStringLiteral("custos")), 1);
        QCOMPARE(first.routed(QStringLiteral("resumo")), 1);
        const QString log = QString::fromUtf8(first.log);
        QVERIFY2(log.indexOf(QStringLiteral("route \"custos\"")) < log.indexOf(QStringLiteral("route \"resumo\"")),
                 first.log.constData());
        QVERIFY2(!log.contains(QStringLiteral("exemplo")), first.log.constData());
        // A clean quit takes its socket away.
        QVERIFY(!QFileInfo::exists(sandbox.socket()));
    }

    void ownLinksAreRoutedOnce()
    {
        Sandbox sandbox;
        App first(sandbox, {QStringLiteral("varnel://abrir?tarefa=abc123")});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket()), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(first.routed(QStringLiteral("abrir")), 1, 30000);
        QVERIFY(first.quit());
        QCOMPARE(first.routed(QStringLiteral("abrir")), 1);
    }

    void socketOfAKilledAppIsTakenOver()
    {
        Sandbox sandbox;
        {
            App crashed(sandbox);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket()), 60000);
            crashed.process.kill();
            QVERIFY(crashed.process.waitForFinished(30000));
        }
        QVERIFY(QFileInfo::exists(sandbox.socket()));
        // A child the app was starting when it was killed holds the socket
        // until it runs its program (which closes it): on a crowded machine
        // that can take a moment.
        QTRY_VERIFY_WITH_TIMEOUT(!answers(sandbox.socket()), 30000);

        // The next app finds nobody behind the old socket and puts its own
        // in its place. (Its inode may be the old one's again, so what shows
        // the replacement is that someone now answers there.)
        App next(sandbox);
        const auto replaced = [&] { return answers(sandbox.socket()); };
        QTRY_VERIFY_WITH_TIMEOUT(replaced(), 60000);
        QCOMPARE(startAgain(sandbox, {QStringLiteral("varnel://custos")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(next.routed(QStringLiteral("custos")), 1, 30000);
        QVERIFY(next.quit());
    }

    void anotherDataFolderHasItsOwnApp()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.socket() != sandbox.socket(QStringLiteral("data2")));
        App first(sandbox);
        App second(sandbox, {}, QStringLiteral("data2"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket()), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket(QStringLiteral("data2"))), 60000);
        QCOMPARE(second.process.state(), QProcess::Running);
        QVERIFY(first.quit());
        QVERIFY(second.quit());
    }

    void anotherUserIsRefused()
    {
        if (getuid() != 0)
            QSKIP("needs to start a process as another user");
        Sandbox sandbox;
        App first(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sandbox.socket()), 60000);
        // Open the way to the socket, so only the peer check stands between
        // another user and the app.
        const auto openTo = [&](mode_t folders) {
            return ::chmod(QFile::encodeName(sandbox.dir.path()).constData(), folders) == 0
                && ::chmod(QFile::encodeName(sandbox.path(QStringLiteral("run"))).constData(), folders) == 0;
        };
        QVERIFY(openTo(0711));
        QVERIFY(::chmod(QFile::encodeName(sandbox.socket()).constData(), 0777) == 0);

        // Another user connects and sends a link: the app answers nothing
        // and closes the connection.
        const QByteArray answer = sendAs(65534, QFile::encodeName(sandbox.socket()), "varnel://custos\n\n");
        QCOMPARE(answer, QByteArray("connected, closed"));
        QVERIFY(openTo(0700));

        // The app goes on serving its own user.
        QCOMPARE(startAgain(sandbox, {QStringLiteral("varnel://resumo")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.routed(QStringLiteral("resumo")), 1, 30000);
        QVERIFY(first.quit());
        QCOMPARE(first.routed(QStringLiteral("custos")), 0);
        QVERIFY(first.log.contains("another user"));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
