/*
 * Checks where the data folder lies, which folders are made in it, and that these and the files
 * written there are open to their owner alone. The slots share one process and one root inside
 * m_home, so initTestCase() must set VARNEL_HOME before another slot asks Paths for anything.
 * Slots that loosen a mode or change an owner end with the tree private again, because later slots
 * work on the same folders.
 */
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask drops the file type and keeps the setuid, setgid and sticky bits: 040700 becomes 0700,
// while 041700 would give 01700 and fail a comparison with 0700. A path that can't be examined
// gives -1, which equals no expected mode.
int modeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return info.st_mode & 07777;
}

} // namespace

class PathsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Without a valid folder, filePath() returns an empty string, and an empty value means the
        // default root under the user's real home, where later slots would change modes.
        QVERIFY(m_home.isValid());
        // Set before the first use of Paths in this process: the root is fixed then.
        qputenv("VARNEL_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("dados"))));
    }

    void resolvesRoot_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("unset or empty") << QByteArray() << QStringLiteral("/home/ana/.varnel");
        QTest::newRow("absolute") << QByteArray("/srv/varnel") << QStringLiteral("/srv/varnel");
        QTest::newRow("trailing separator") << QByteArray("/srv/varnel/") << QStringLiteral("/srv/varnel");
        QTest::newRow("tilde alone") << QByteArray("~") << QStringLiteral("/home/ana");
        QTest::newRow("leading tilde") << QByteArray("~/dados/varnel") << QStringLiteral("/home/ana/dados/varnel");
        QTest::newRow("relative to the current folder") << QByteArray("dados") << QStringLiteral("/trabalho/dados");
        QTest::newRow("tilde inside is kept") << QByteArray("/srv/~x") << QStringLiteral("/srv/~x");
        // The value is bytes and the expected root is text, so this row also covers decoding:
        // "ação" is four characters but six bytes in UTF-8.
        QTest::newRow("accented") << QByteArray("/srv/ação") << QStringLiteral("/srv/ação");
    }

    void resolvesRoot()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // Home and current folder are passed in, so the rows give the same result on any machine
        // and leave the fixed root alone.
        QCOMPARE(Paths::resolveRoot(value, QStringLiteral("/home/ana"), QStringLiteral("/trabalho")), expected);
    }

    void namesUnderTheRoot()
    {
        const QString root = m_home.filePath(QStringLiteral("dados"));
        QCOMPARE(Paths::root(), root);
        QCOMPARE(Paths::state(), root + "/state.json");
        QCOMPARE(Paths::events(), root + "/events");
        QCOMPARE(Paths::indexes(), root + "/index");
        QCOMPARE(Paths::worktrees(), root + "/worktrees");
        QCOMPARE(Paths::hookScript(), root + "/hook.sh");
        QCOMPARE(Paths::rpc(), root + "/rpc");
        QCOMPARE(Paths::bin(), root + "/bin");
        QCOMPARE(Paths::maestros(), root + "/maestro");
        QCOMPARE(Paths::approvals(), root + "/approvals");
    }

    void rootIsFixedAtFirstUse()
    {
        const QString before = Paths::root();
        // The variable keeps this new value for the slots that follow; they still work in "dados"
        // because the root isn't read again.
        qputenv("VARNEL_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("outro"))));
        QCOMPARE(Paths::root(), before);
        QCOMPARE(Paths::state(), before + "/state.json");
    }

    void ensureCreatesPrivateFolders()
    {
        Paths::ensure();
        Paths::ensure(); // a second run changes nothing and reports nothing

        QStringList found;
        // Hidden and System bring in dot files, sockets and broken links too, so anything left
        // behind by ensure() shows up in the list.
        QDirIterator it(Paths::root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY2(QFileInfo(path).isDir(), qPrintable(path + " is not a folder"));
            found << QDir(Paths::root()).relativeFilePath(path);
        }
        // The iterator promises no order, so the names are sorted to match the alphabetical list.
        found.sort();
        QCOMPARE(found, (QStringList{"approvals", "bin", "events", "index", "maestro", "rpc", "worktrees"}));
        QCOMPARE(modeOf(Paths::root()), 0700);
        for (const QString &name : found)
            QCOMPARE(modeOf(Paths::root() + '/' + name), 0700);
    }

    // A data folder others could write into (they could swap the hook
    // script every agent runs) is made private again at start-up.
    void looseDataFolderIsTightened()
    {
        Paths::ensure();
        QCOMPARE(::chmod(QFile::encodeName(Paths::root()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(Paths::approvals()).constData(), 0777), 0);
        Paths::ensure();
        QCOMPARE(modeOf(Paths::root()), 0700);
        QCOMPARE(modeOf(Paths::approvals()), 0700);
        QVERIFY(!Paths::privacyProblem());
    }

    // One that belongs to someone else is not the app's to use.
    void foreignDataFolderIsRefused()
    {
        // Only root may give a folder away, so other users skip this slot.
        if (::geteuid() != 0)
            QSKIP("needs to hand a folder to another user");
        Paths::ensure();
        const QByteArray root = QFile::encodeName(Paths::root());
        QCOMPARE(::chown(root.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(root.constData(), 0777), 0);
        Paths::ensure();
        const std::optional<QString> problem = Paths::privacyProblem();
        // Root could have changed this mode, so finding 0777 shows that ensure() left the foreign
        // folder untouched.
        QCOMPARE(modeOf(Paths::root()), 0777);
        // Ownership is restored before the answer is checked: a failing QVERIFY returns at once
        // and would leave the folder foreign for later slots.
        QCOMPARE(::chown(root.constData(), ::geteuid(), ::getegid()), 0);
        QVERIFY(problem);
        QVERIFY(problem->contains(Paths::root()));
        Paths::ensure();
        QVERIFY(!Paths::privacyProblem());
    }

    void ensureGoesOnPastAFolderItCannotMake()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile blocker(dir.filePath(QStringLiteral("ocupado")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!PrivateFiles::makeFolder(blocker.fileName()));
        QVERIFY(!PrivateFiles::makeFolder(blocker.fileName() + "/dentro"));
        QVERIFY(PrivateFiles::makeFolder(dir.filePath(QStringLiteral("a/b/c"))));
        // The intermediate folder is checked as well, since parents made along the way must be as
        // private as the last one.
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a"))), 0700);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a/b/c"))), 0700);
    }

    void atomicWriteIsPrivate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("estado.json"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
        // This is mode 0604, so the 0600 found below shows that the new file doesn't inherit the
        // permissions of the one it replaces.
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        old.close();

        QVERIFY(PrivateFiles::writeAtomically(path, "novo"));
        QCOMPARE(modeOf(path), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("novo"));

        const QString script = dir.filePath(QStringLiteral("gancho.sh"));
        QVERIFY(PrivateFiles::writeAtomically(script, "#!/bin/sh\n", PrivateFiles::program));
        QCOMPARE(modeOf(script), 0700);

        // The parent folder doesn't exist, and the write reports failure.
        QVERIFY(!PrivateFiles::writeAtomically(dir.filePath(QStringLiteral("nao/existe/x")), "x"));
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
