#include "support/BuildPaths.h"
#include "Design/Choreo.h"
#include "Design/Motion.h"
#include "Design/Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <clocale>

// Renders every shared control offscreen in the dark and the light
// appearance into PNG files anyone can open, and checks pixels that show
// the theme reached them.
class TestRenders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gallery_data();
    void gallery();
    void flightSnapshot();

private:
    QString m_outDir;
    QString m_suffix;
};

void TestRenders::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    Motion::instance()->setReduceMotion(true); // still frames, no pops
    const QByteArray custom = qgetenv("VARNEL_RENDER_DIR");
    m_outDir = custom.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/design-renders")
                                : QString::fromLocal8Bit(custom);
    QVERIFY(QDir().mkpath(m_outDir));
    qInfo("renders written to %s", qPrintable(m_outDir));

    // The application runs under the user's locale (the C library's, set
    // from the environment when the application starts). A run under another
    // locale than C writes its own set of pictures beside the first.
    const QString numeric = QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr));
    const QString wanted = qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LANG"));
    const auto neutral = [](const QString &name) {
        return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")
            || name.startsWith(QLatin1String("C."));
    };
    QVERIFY2(neutral(wanted) || !neutral(numeric),
             qPrintable(QStringLiteral("the locale %1 is missing: run scripts/install-deps.sh to generate it").arg(wanted)));
    if (!neutral(numeric))
        m_suffix = QLatin1Char('-') + numeric.section(QLatin1Char('.'), 0, 0);
}

void TestRenders::gallery_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QColor>("panel");
    QTest::newRow("dark") << QStringLiteral("dark") << QColor(0x11, 0x11, 0x13);
    QTest::newRow("light") << QStringLiteral("light") << QColor(0xF3, 0xF3, 0xF6);
}

void TestRenders::gallery()
{
    QFETCH(QString, mode);
    QFETCH(QColor, panel);
    Theme::instance()->setMode(mode);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(720, 520);
    view.setSource(QUrl::fromLocalFile(BuildPaths::source(QStringLiteral("/tests/design/Gallery.qml"))));
    const auto errors = view.errors();
    for (const auto &e : errors)
        qWarning() << e.toString();
    QVERIFY2(errors.isEmpty(), "the gallery must load without errors");
    QVERIFY(view.rootObject());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(150);

    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    const QString file = m_outDir + QStringLiteral("/gallery-") + mode + m_suffix + QStringLiteral(".png");
    QVERIFY(image.save(file));

    // A pixel of a named item, `inset` points in from its left edge, on its
    // middle line (away from any label).
    auto at = [&](const char *name, qreal inset = -1) {
        QQuickItem *probe = view.rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (!probe)
            return QColor();
        const QPointF c = probe->mapToScene(QPointF(inset < 0 ? probe->width() / 2 : inset, probe->height() / 2));
        return image.pixelColor(int(c.x() * image.devicePixelRatio()), int(c.y() * image.devicePixelRatio()));
    };
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
            && std::abs(a.blue() - b.blue()) <= 3;
    };

    // The background is the panel token of this appearance.
    QVERIFY2(near(image.pixelColor(4, 4), panel), qPrintable(image.pixelColor(4, 4).name()));
    // A review dot is the green of this appearance.
    const QColor green = Theme::instance()->tokenFor(QStringLiteral("green"), mode == QLatin1String("dark"));
    QVERIFY2(near(at("reviewDot"), green), qPrintable(at("reviewDot").name() + " vs " + green.name()));
    // A primary capsule is tinted with the accent over the panel.
    const QColor primary = at("primaryButton", 6);
    QVERIFY2(primary.blue() > primary.red() + 60, qPrintable(primary.name()));
    // Each maker's mark is drawn: a good part of its square is ink.
    for (const char *name : {"claudeMark", "codexMark", "geminiMark"}) {
        QQuickItem *mark = view.rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
        QVERIFY(mark);
        const qreal dpr = image.devicePixelRatio();
        const QRect box = QRectF(mark->mapToScene(QPointF(0, 0)) * dpr, mark->size() * dpr).toRect();
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += !near(image.pixelColor(x, y), panel);
        const int area = box.width() * box.height();
        QVERIFY2(ink * 10 >= area, qPrintable(QStringLiteral("%1: %2 of %3 pixels drawn").arg(name).arg(ink).arg(area)));
    }
    // The raised card shows the raised token.
    const QColor raised = Theme::instance()->tokenFor(QStringLiteral("raised"), mode == QLatin1String("dark"));
    QVERIFY2(near(at("raisedCard", 8), raised), qPrintable(at("raisedCard", 8).name()));
}

// A task flight and a prompt flight part-way, for the eye (the movement
// itself is covered by the view tests).
void TestRenders::flightSnapshot()
{
    Motion::instance()->setReduceMotion(false);
    Theme::instance()->setMode(QStringLiteral("dark"));
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(720, 420);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Varnel.Design\nRectangle { color: Theme.panel; FlightLayer {} }",
                      QUrl(QStringLiteral("qrc:/tests/flight.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    view.setContent(QUrl(), &component, root);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    Choreo *c = Choreo::shared();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    c->setFrame("row-avatar-" + id, QRectF(16, 300, 20, 20));
    c->setFrame("row-title-" + id, QRectF(44, 302, 160, 16));
    c->setFrame("top-avatar", QRectF(300, 16, 12, 12));
    c->setFrame("top-title", QRectF(320, 13, 200, 18));
    c->setFrame("composer", QRectF(160, 340, 400, 60));
    c->fly({{"id", id}, {"title", QStringLiteral("Corrigir o login com Google")}, {"agent", "claude"}});
    c->send(QStringLiteral("Adicione testes ao fluxo de login"));
    QTest::qWait(120);
    const QImage image = view.grabWindow();
    QVERIFY(image.save(m_outDir + QStringLiteral("/flight-dark") + m_suffix + QStringLiteral(".png")));
    QTRY_VERIFY(c->taskFlight().isEmpty() && c->sendFlight().isEmpty());
    Motion::instance()->setReduceMotion(true);
}

QTEST_MAIN(TestRenders)
#include "tst_renders.moc"
