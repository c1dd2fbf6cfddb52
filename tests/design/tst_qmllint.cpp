#include "support/BuildPaths.h"
#include "Design/BrandMark.h"
#include "Design/Choreo.h"
#include "Design/ConfettiBurst.h"
#include "Design/DotMatrix.h"
#include "Design/Facts.h"
#include "Design/Motion.h"
#include "Design/NotchGlowItem.h"
#include "Design/RingItem.h"
#include "Design/Symbols.h"
#include "Design/Theme.h"
#include "Design/WindowGlassSetting.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QProcess>
#include <QtTest>

// Keeps the design system's QML clean under qmllint, and its type
// description (read by qmllint and qmlls) in step with the C++ types.
class TestQmlLint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designQmlIsLintClean();
    void typeDescriptionIsCurrent_data();
    void typeDescriptionIsCurrent();
};

void TestQmlLint::designQmlIsLintClean()
{
    const QString qmllint = QStringLiteral("/usr/lib/qt6/bin/qmllint");
    if (!QFile::exists(qmllint))
        QSKIP("qmllint is not installed");
    const QString views = BuildPaths::source(QStringLiteral("/Views"));
    QStringList args{QStringLiteral("-I"), views};
    const auto files = QDir(views + QStringLiteral("/Design")).entryInfoList({QStringLiteral("*.qml")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &f : files)
        args << f.absoluteFilePath();
    args << BuildPaths::source(QStringLiteral("/tests/design/Gallery.qml"));

    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(qmllint, args);
    QVERIFY(lint.waitForFinished(120000));
    const QString out = QString::fromUtf8(lint.readAll());
    QVERIFY2(lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0, qPrintable(out));
}

void TestQmlLint::typeDescriptionIsCurrent_data()
{
    QTest::addColumn<const QMetaObject *>("meta");
    QTest::newRow("Theme") << &Theme::staticMetaObject;
    QTest::newRow("Motion") << &Motion::staticMetaObject;
    QTest::newRow("Symbols") << &Symbols::staticMetaObject;
    QTest::newRow("Facts") << &Facts::staticMetaObject;
    QTest::newRow("Choreo") << &Choreo::staticMetaObject;
    QTest::newRow("ChoreoAnchor") << &ChoreoAnchor::staticMetaObject;
    QTest::newRow("WindowGlassSetting") << &WindowGlassSetting::staticMetaObject;
    QTest::newRow("BrandMark") << &BrandMark::staticMetaObject;
    QTest::newRow("DotMatrix") << &DotMatrix::staticMetaObject;
    QTest::newRow("ConfettiBurst") << &ConfettiBurst::staticMetaObject;
    QTest::newRow("RingItem") << &RingItem::staticMetaObject;
    QTest::newRow("NotchGlowItem") << &NotchGlowItem::staticMetaObject;
}

void TestQmlLint::typeDescriptionIsCurrent()
{
    QFETCH(const QMetaObject *, meta);
    QFile f(BuildPaths::source(QStringLiteral("/Views/Design/Design.qmltypes")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString types = QString::fromUtf8(f.readAll());
    const QString component = QStringLiteral("name: \"%1\"").arg(QString::fromLatin1(meta->className()));
    const qsizetype start = types.indexOf(component);
    QVERIFY2(start >= 0, meta->className());
    qsizetype end = types.indexOf(QStringLiteral("\n    Component {"), start);
    if (end < 0)
        end = types.size();
    const QString block = types.mid(start, end - start);
    auto described = [&](const QByteArray &name) {
        return block.contains(QStringLiteral("name: \"%1\"").arg(QString::fromLatin1(name)));
    };
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        QVERIFY2(described(meta->property(i).name()),
                 qPrintable(QStringLiteral("%1.%2 is missing: run Views/Design/update-qmltypes.sh")
                                .arg(meta->className(), meta->property(i).name())));
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() != QMetaMethod::Public || m.methodType() == QMetaMethod::Slot)
            continue;
        QVERIFY2(described(m.name()),
                 qPrintable(QStringLiteral("%1.%2 is missing: run Views/Design/update-qmltypes.sh")
                                .arg(meta->className(), QString::fromLatin1(m.name()))));
    }
}

QTEST_APPLESS_MAIN(TestQmlLint)
#include "tst_qmllint.moc"
