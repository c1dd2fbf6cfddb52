#include "support/BuildPaths.h"
#include <QtTest>

// Proves the build and the test runner are wired: the two companion
// programs are built next to each other.
class SkeletonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void companionsAreBuilt()
    {
        QVERIFY(QFileInfo(BuildPaths::ptyProgram()).isExecutable());
        QVERIFY(QFileInfo(BuildPaths::cliProgram()).isExecutable());
        QCOMPARE(QFileInfo(BuildPaths::ptyProgram()).absolutePath(),
                 QFileInfo(BuildPaths::cliProgram()).absolutePath());
    }
};

QTEST_GUILESS_MAIN(SkeletonTest)
#include "tst_skeleton.moc"
