#include "support/BuildPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

// The modules' own QML is linted by the build's all_qmllint target; the
// gallery the render test shows lives beside the tests and is linted here,
// against the modules as the build wrote them.
class TestQmlLint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void galleryIsLintClean();
};

void TestQmlLint::galleryIsLintClean()
{
    const QString qmllint = QStringLiteral("/usr/lib/qt6/bin/qmllint");
    if (!QFile::exists(qmllint))
        QSKIP("qmllint is not installed");
    // The test programs sit in <build>/tests; the modules in <build>/Varnel.
    const QString build = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    QVERIFY2(QFile::exists(build + QStringLiteral("/Varnel/Design/qmldir")), qPrintable(build));

    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(qmllint, {QStringLiteral("-I"), build, BuildPaths::source(QStringLiteral("/tests/design/Gallery.qml"))});
    QVERIFY(lint.waitForFinished(120000));
    const QString out = QString::fromUtf8(lint.readAll());
    // qmllint ends with a non-zero status on any warning, as all_qmllint
    // relies on; info lines alone are no failure.
    QVERIFY2(lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0, qPrintable(out));
}

QTEST_GUILESS_MAIN(TestQmlLint)
#include "tst_qmllint.moc"
