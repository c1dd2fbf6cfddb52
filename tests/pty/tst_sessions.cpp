/*
 * Checks the app's half of persistent sessions through PTYSessions: how socket names are derived,
 * which socket folder is accepted, how the setting and the server binary are found, and how live
 * sessions are listed, swept and ended. The pieces build on each other: rootTag gives the name
 * prefix that keeps data folders apart, and the folder from prepareDirectory is handed to
 * socketIn, liveIDsIn and sweepIn. The naming tests need no process, while the listing test starts
 * real servers, because a socket file alone does not make a session live. Settings are kept under
 * names of the tests' own.
 */
#include "pty/PtyFixtures.h"

#include "Sessions/PTYSessions.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace ptytest;

namespace {

// lstat looks at a symbolic link itself and not at its target. The mask 07777 keeps the set-ID and
// sticky bits, so a result of 0700 also means that none of those is set; -1 stands for a path that
// cannot be examined.
int modeOf(const QString &path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

// The app's side of persistent sessions, against the real server.
class SessionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        std::signal(SIGPIPE, SIG_IGN);
        QStandardPaths::setTestModeEnabled(true);
        // A QSettings made without arguments picks its storage by these two names, so they must be
        // set before the first one is created. They keep the test away from the app's real
        // preferences.
        QCoreApplication::setOrganizationName(QStringLiteral("varnel-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("sessions-test"));
    }

    // Four spellings of one folder must give one tag. Otherwise an app started with another
    // spelling would not find the sessions it left running.
    void rootTagIsTheHashOfTheStandardizedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("trailing slash") << QStringLiteral("/Users/me/.varnel/");
        QTest::newRow("plain") << QStringLiteral("/Users/me/.varnel");
        QTest::newRow("dot dot") << QStringLiteral("/Users/me/work/../.varnel");
        QTest::newRow("dot") << QStringLiteral("/Users/me/./.varnel");
    }

    void rootTagIsTheHashOfTheStandardizedPath()
    {
        QFETCH(QString, path);
        // FNV-1a 32 of "/Users/me/.varnel", worked out by hand from the
        // published basis and prime.
        quint32 hash = 2166136261u;
        // FNV-1a mixes the byte in first and multiplies afterwards. The product wraps at 32 bits,
        // which is part of the algorithm and well defined for an unsigned type.
        for (const char c : QByteArray("/Users/me/.varnel")) {
            hash ^= quint8(c);
            hash *= 16777619u;
        }
        // Padding to eight digits keeps the leading zeros of a small hash, so the tag always has
        // the same width.
        const QString expected = QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
        QCOMPARE(PTYSessions::rootTag(path), expected);
        QCOMPARE(PTYSessions::rootTag(QString()), QStringLiteral("811c9dc5")); // the basis itself
        QCOMPARE(PTYSessions::rootTag(QStringLiteral("a")), QStringLiteral("e40c292c"));
    }

    void socketPathShape()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("1D0F2C4A-9B3E-4C6D-8E7F-0A1B2C3D4E5F"));
        const QString tag = PTYSessions::rootTag(QStringLiteral("/home/u/.varnel"));
        // The ID is given in upper case and appears in lower case without braces, after the tag
        // and a dash.
        QCOMPARE(PTYSessions::socketIn(QStringLiteral("/tmp/varnel-1000"), QStringLiteral("/home/u/.varnel"), id),
                 QStringLiteral("/tmp/varnel-1000/") + tag + QStringLiteral("-1d0f2c4a-9b3e-4c6d-8e7f-0a1b2c3d4e5f.sock"));
        // Without a private folder the socket goes directly into /tmp under the same name.
        QCOMPARE(PTYSessions::socketIn(std::nullopt, QStringLiteral("/home/u/.varnel"), id),
                 QStringLiteral("/tmp/") + tag + QStringLiteral("-1d0f2c4a-9b3e-4c6d-8e7f-0a1b2c3d4e5f.sock"));
        // The system's limit counts bytes and not characters, so the length is taken from the
        // UTF-8 form.
        QVERIFY(PTYSessions::socket(id, QStringLiteral("/home/u/.varnel")).toUtf8().size() <= PTYSessions::kMaxSocketPathBytes);
        QCOMPARE(PTYSessions::defaultDirectoryPath(), QStringLiteral("/tmp/varnel-%1").arg(::getuid()));
    }

    void killFrameBytes()
    {
        // The type byte 0x6b is the letter k, and the four zero bytes are the length of an empty
        // payload. Without the size 5 the expected array would end at the first zero byte.
        QCOMPARE(PTYSessions::killFrame(), QByteArray("\x6b\x00\x00\x00\x00", 5));
    }

    void socketFolderMustBePrivate_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("usable");
        // The mode is compared only in rows where the folder is usable, so the -1 of the others is
        // never looked at.
        QTest::addColumn<int>("mode");
        QTest::newRow("missing: created 0700") << QStringLiteral("missing") << true << 0700;
        QTest::newRow("0755: tightened") << QStringLiteral("open") << true << 0700;
        QTest::newRow("0700 as it is") << QStringLiteral("private") << true << 0700;
        QTest::newRow("symbolic link to a folder") << QStringLiteral("symlink") << false << -1;
        QTest::newRow("a plain file") << QStringLiteral("file") << false << -1;
        QTest::newRow("another user's folder") << QStringLiteral("foreign") << false << -1;
    }

    void socketFolderMustBePrivate()
    {
        QFETCH(QString, setup);
        QFETCH(bool, usable);
        QFETCH(int, mode);
        QTemporaryDir base(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString path = base.filePath(QStringLiteral("sockets"));
        const QByteArray native = QFile::encodeName(path);
        if (setup == QLatin1String("open")) {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            // The mode given to mkdir is reduced by the process's umask, while chmod sets it
            // exactly. This guarantees 0755 as the starting point.
            QCOMPARE(::chmod(native.constData(), 0755), 0);
        } else if (setup == QLatin1String("private")) {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
        } else if (setup == QLatin1String("symlink")) {
            const QByteArray real = QFile::encodeName(base.filePath(QStringLiteral("real")));
            QCOMPARE(::mkdir(real.constData(), 0755), 0);
            QCOMPARE(::chmod(real.constData(), 0755), 0);
            QVERIFY(QFile::link(base.filePath(QStringLiteral("real")), path));
        } else if (setup == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("foreign")) {
            // Giving a folder to another user takes root. Root can write there all the same, so
            // the refusal expected below has to come from comparing the owner and not from a
            // failed access.
            if (::getuid() != 0)
                QSKIP("needs root to make a folder owned by another user");
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        }
        const auto folder = PTYSessions::prepareDirectory(path);
        QCOMPARE(folder.has_value(), usable);
        // Had the folder been tightened through the link, the target would now be 0700.
        if (setup == QLatin1String("symlink")) // the link's target is left alone
            QCOMPARE(modeOf(base.filePath(QStringLiteral("real"))), 0755);
        if (usable) {
            QCOMPARE(*folder, path);
            QCOMPARE(modeOf(path), mode);
        }
    }

    void settingTurnsSessionsOff()
    {
        QSettings settings;
        // Sessions are on by default, so a missing value must read as on. QSettings objects for
        // the same storage within one process see each other's changes at once, so enabled() needs
        // no sync here.
        settings.remove(QStringLiteral("varnel.terminals.persist"));
        QVERIFY(PTYSessions::enabled());
        settings.setValue(QStringLiteral("varnel.terminals.persist"), false);
        QVERIFY(!PTYSessions::enabled());
        settings.setValue(QStringLiteral("varnel.terminals.persist"), true);
        QVERIFY(PTYSessions::enabled());
        // Text that is neither true nor false leaves sessions on; turning them off takes an
        // explicit false.
        settings.setValue(QStringLiteral("varnel.terminals.persist"), QStringLiteral("talvez"));
        QVERIFY(PTYSessions::enabled());
        settings.remove(QStringLiteral("varnel.terminals.persist"));
    }

    // The same folder goes through three states: no file, a file that cannot be executed, and an
    // executable one. A path is returned for the last alone.
    void binaryNextToTheApp()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        QVERIFY(!PTYSessions::binaryIn(dir.path()));
        const QString path = dir.filePath(QStringLiteral("varnel-pty"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!PTYSessions::binaryIn(dir.path())); // not executable
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(PTYSessions::binaryIn(dir.path()), std::optional<QString>(path));
        QCOMPARE(PTYSessions::binaryIn(QFileInfo(ptyBinary()).absolutePath()),
                 std::optional<QString>(QFileInfo(ptyBinary()).absoluteFilePath()));
    }

    // Live sessions of two data folders side by side, plus entries that are
    // no sessions of ours.
    void listsAndSweepsOnlyItsOwnSessions()
    {
        QTemporaryDir base(QStringLiteral("/tmp/vpt-XXXXXX"));
        const auto folder = PTYSessions::prepareDirectory(base.filePath(QStringLiteral("s")));
        QVERIFY(folder);
        const QString mine = QStringLiteral("/home/someone/.varnel");
        const QString theirs = QStringLiteral("/home/someone/other-data");
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();

        // The order matters further down: sessions[0] serves a and sessions[1] serves b. Holding
        // pointers lets the vector grow without moving a session that is already running.
        std::vector<std::unique_ptr<ServedSession>> sessions;
        auto serve = [&](const QString &root, const QUuid &id) {
            sessions.push_back(std::make_unique<ServedSession>());
            return sessions.back()->start(PTYSessions::socketIn(folder, root, id), {"/bin/sleep", "60"});
        };
        QVERIFY(serve(mine, a));
        QVERIFY(serve(mine, b));
        QVERIFY(serve(theirs, c));

        // Junk: a stale socket file, a name that is no id, another tag, no ".sock".
        const QString tag = PTYSessions::rootTag(mine);
        // Each name fails on one point alone: nobody listens on the first, the second holds no ID,
        // the third has a foreign tag and the fourth lacks the suffix. The last two reuse the live
        // ID a, so a listing that looked at the ID alone would report it wrongly.
        for (const QString &name : {tag + QStringLiteral("-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".sock"),
                                    tag + QStringLiteral("-not-a-task.sock"),
                                    QStringLiteral("0badc0de-") + a.toString(QUuid::WithoutBraces) + QStringLiteral(".sock"),
                                    tag + QStringLiteral("-") + a.toString(QUuid::WithoutBraces)}) {
            QFile junk(QDir(*folder).filePath(name));
            QVERIFY(junk.open(QIODevice::WriteOnly));
        }
        // Upper-case ids in a name are read too.
        const QUuid d = QUuid::createUuid();
        const QString upper = QDir(*folder).filePath(tag + QStringLiteral("-") + d.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".sock"));
        sessions.push_back(std::make_unique<ServedSession>());
        QVERIFY(sessions.back()->start(upper, {"/bin/sleep", "60"}));

        const auto liveMine = PTYSessions::liveIDsIn(folder, mine);
        QCOMPARE(QSet<QUuid>(liveMine.cbegin(), liveMine.cend()), (QSet<QUuid>{a, b}));
        const auto liveTheirs = PTYSessions::liveIDsIn(folder, theirs);
        QCOMPARE(liveTheirs, QList<QUuid>{c});
        // With no folder there is nothing to search, and the answer is an empty list.
        QVERIFY(PTYSessions::liveIDsIn(std::nullopt, mine).isEmpty());

        // Keeping everything changes nothing.
        PTYSessions::sweepIn(folder, mine, {a, b});
        QCOMPARE(PTYSessions::liveIDsIn(folder, mine).size(), 2);

        // The last argument names the sessions to keep. b is not among them and must end, while c
        // is not named either but survives, because its tag belongs to the other data folder.
        PTYSessions::sweepIn(folder, mine, {a});
        // The wait comes before the checks because the server needs a moment to end its program
        // and remove its socket.
        QVERIFY(sessions[1]->waitFinished(10000));
        QVERIFY(!QFileInfo::exists(PTYSessions::socketIn(folder, mine, b)));
        QCOMPARE(PTYSessions::liveIDsIn(folder, mine), QList<QUuid>{a});
        QCOMPARE(PTYSessions::liveIDsIn(folder, theirs), QList<QUuid>{c});

        // Ending one session: kill frame, then the socket file goes.
        PTYSessions::endSession(PTYSessions::socketIn(folder, mine, a));
        QVERIFY(sessions[0]->waitFinished(10000));
        QVERIFY(!QFileInfo::exists(PTYSessions::socketIn(folder, mine, a)));
        QVERIFY(PTYSessions::liveIDsIn(folder, mine).isEmpty());
    }

    void connectRespectsThePathLimit()
    {
        // 5 + 99 = 104 bytes without the closing zero. Linux has room for 108 in a socket address,
        // macOS for 104, which leaves no place for the zero.
        const QString tooLong = QStringLiteral("/tmp/") + QString(99, QLatin1Char('y'));
        QCOMPARE(tooLong.toUtf8().size(), 104);
        QVERIFY(!PTYSessions::connect(tooLong));
        // This path is short enough but leads nowhere, so the connection itself fails; the result
        // is empty in both cases.
        QVERIFY(!PTYSessions::connect(QStringLiteral("/tmp/vpt-no-such-socket-%1").arg(::getpid())));
        // Removing a missing socket file is harmless.
        PTYSessions::endSession(QStringLiteral("/tmp/vpt-no-such-socket-%1").arg(::getpid()));
    }
};

QTEST_GUILESS_MAIN(SessionsTest)
#include "tst_sessions.moc"
