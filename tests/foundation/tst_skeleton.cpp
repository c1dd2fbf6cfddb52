#include <QtTest>

// Proves the build and the test runner are wired: the two companion
// programs are built next to each other.
class SkeletonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void companionsAreBuilt()
    {
        QVERIFY(QFileInfo(QStringLiteral(VARNEL_PTY_BIN)).isExecutable());
        QVERIFY(QFileInfo(QStringLiteral(VARNEL_CLI_BIN)).isExecutable());
        QCOMPARE(QFileInfo(QStringLiteral(VARNEL_PTY_BIN)).absolutePath(),
                 QFileInfo(QStringLiteral(VARNEL_CLI_BIN)).absolutePath());
    }
};

QTEST_GUILESS_MAIN(SkeletonTest)
#include "tst_skeleton.moc"
