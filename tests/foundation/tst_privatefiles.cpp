#include "Foundation/PrivateFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Facts
{
    ino_t inode = 0;
    int mode = -1;
    bool link = false;
};

Facts factsOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, int(info.st_mode & 07777), S_ISLNK(info.st_mode)};
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray script = "#!/bin/sh\necho ok\n";

} // namespace

// Files written on every start are left alone when they already hold what
// would be written, and replaced in every other case.
class PrivateFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path() const { return m_dir.filePath(QStringLiteral("script.sh")); }

private Q_SLOTS:
    void init()
    {
        QFile::remove(path());
        QFile::remove(m_dir.filePath(QStringLiteral("elsewhere.sh")));
    }

    void writesAMissingFile()
    {
        QVERIFY(PrivateFiles::writeIfChanged(path(), script, PrivateFiles::agentScript));
        QCOMPARE(bytesOf(path()), script);
        QCOMPARE(factsOf(path()).mode, 0755);
    }

    void leavesAnEqualFileInPlace()
    {
        QVERIFY(PrivateFiles::writeAtomically(path(), script, PrivateFiles::agentScript));
        const Facts before = factsOf(path());
        QVERIFY(PrivateFiles::writeIfChanged(path(), script, PrivateFiles::agentScript));
        QCOMPARE(factsOf(path()).inode, before.inode);
    }

    // What differs, and how the file on disk is made to differ.
    void replacesAFileThatDiffers_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<int>("mode");
        QTest::newRow("other bytes") << QByteArray("#!/bin/sh\necho no\n") << 0755;
        QTest::newRow("a longer file") << script + "rm -rf ~\n" << 0755;
        QTest::newRow("a shorter file") << script.left(5) << 0755;
        QTest::newRow("empty") << QByteArray() << 0755;
        QTest::newRow("writable by others") << script << 0777;
        QTest::newRow("not runnable") << script << 0644;
    }
    void replacesAFileThatDiffers()
    {
        QFETCH(QByteArray, held);
        QFETCH(int, mode);
        QVERIFY(PrivateFiles::writeAtomically(path(), held, PrivateFiles::agentScript));
        QVERIFY(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)) == 0);
        const Facts before = factsOf(path());
        QVERIFY(PrivateFiles::writeIfChanged(path(), script, PrivateFiles::agentScript));
        QCOMPARE(bytesOf(path()), script);
        QCOMPARE(factsOf(path()).mode, 0755);
        QVERIFY(factsOf(path()).inode != before.inode);
    }

    // A link is never trusted, even to a file with the same bytes: it could
    // be pointed elsewhere later. It is replaced by a plain file, and what it
    // pointed at is left as it was.
    void replacesALinkToAnEqualFile()
    {
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.sh"));
        QVERIFY(PrivateFiles::writeAtomically(elsewhere, script, PrivateFiles::agentScript));
        QVERIFY(QFile::link(elsewhere, path()));
        QVERIFY(PrivateFiles::writeIfChanged(path(), script, PrivateFiles::agentScript));
        QVERIFY(!factsOf(path()).link);
        QCOMPARE(bytesOf(path()), script);
        QCOMPARE(bytesOf(elsewhere), script);
    }
};

QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "tst_privatefiles.moc"
