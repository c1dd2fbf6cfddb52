#include "Foundation/AppLock.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the agents' tool does: true when nobody holds the app lock.
bool lockIsFree(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath("app.lock"));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

// The lock a running app holds in its data folder.
class AppLockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldUntilReleasedAndShared()
    {
        QTemporaryDir dir;
        AppLock first;
        QVERIFY(first.acquire(dir.path()));
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(dir.filePath("app.lock")).constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QVERIFY(!lockIsFree(dir.path()));

        // A second app on the same folder holds it too.
        AppLock second;
        QVERIFY(second.acquire(dir.path()));
        first.release();
        QVERIFY(!lockIsFree(dir.path()));
        second.release();
        QVERIFY(lockIsFree(dir.path()));
    }

    // A link planted at the name is replaced, and its target left alone.
    void plantedLinkIsNotFollowed()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("alvo");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("intocado");
        file.close();
        QVERIFY(QFile::link(target, dir.filePath("app.lock")));

        AppLock lock;
        QVERIFY(lock.acquire(dir.path()));
        QVERIFY(!QFileInfo(dir.filePath("app.lock")).isSymLink());
        QVERIFY(!lockIsFree(dir.path()));
        const int targetFd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(targetFd >= 0);
        QCOMPARE(::flock(targetFd, LOCK_EX | LOCK_NB), 0); // the lock is on our own file
        ::close(targetFd);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("intocado"));
    }

    // Programs the app starts (agent terminals, session servers that outlive
    // it) must not keep the lock once the app is gone.
    void notKeptByChildProcesses()
    {
        QTemporaryDir dir;
        AppLock lock;
        QVERIFY(lock.acquire(dir.path()));
        QProcess child;
        child.start("/bin/sleep", {"30"});
        QVERIFY(child.waitForStarted());
        lock.release();
        QVERIFY(lockIsFree(dir.path()));
        child.kill();
        child.waitForFinished();
    }

    void heldForTheProcessOncePerFolder()
    {
        QTemporaryDir dir;
        QVERIFY(AppLock::holdForProcess(dir.path()));
        QVERIFY(AppLock::holdForProcess(dir.path() + "/"));
        QVERIFY(!lockIsFree(dir.path()));
    }
};

QTEST_GUILESS_MAIN(AppLockTest)
#include "tst_applock.moc"
