// The agents' logos in menus: a drawn mark for Claude, Codex and Gemini,
// rendered once per kind and then served from the cache, a symbol for the
// other kinds, Codex's mark painted in the menu's text colour; and the
// agent menus of the chip row showing them.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Home/MenuLogo.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

class MenuLogoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("claude") << "claude" << "" << true << false;
        QTest::newRow("codex") << "codex" << "" << true << true;
        QTest::newRow("gemini") << "gemini" << "" << true << false;
        QTest::newRow("opencode") << "opencode" << "chevron.left.forwardslash.chevron.right" << false << false;
        QTest::newRow("custom") << "custom" << "puzzlepiece" << false << false;
        QTest::newRow("shell") << "shell" << "terminal" << false << false;
        QTest::newRow("unknown") << "martian" << "terminal" << false << false;
    }

    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, symbol);
        QFETCH(bool, drawn);
        QFETCH(bool, tinted);
        QCOMPARE(MenuLogo::symbol(kind), symbol);
        const QImage image = MenuLogo::image(kind);
        QCOMPARE(!image.isNull(), drawn);
        QCOMPARE(MenuLogo::isTemplate(kind), tinted);
        if (drawn) {
            // 14 points with 1 of padding each side, at scale 2.
            QCOMPARE(image.size(), QSize(32, 32));
            QCOMPARE(image.devicePixelRatio(), 2.0);
            // Something is drawn, and nothing touches the padding.
            bool inked = false;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 0)
                        continue;
                    inked = true;
                    QVERIFY2(x >= 1 && y >= 1 && x < 31 && y < 31, qPrintable(u"ink at %1,%2"_s.arg(x).arg(y)));
                }
            }
            QVERIFY(inked);
        }
    }

    void eachMarkIsRenderedOnce()
    {
        const int before = MenuLogo::renderCount();
        const QImage first = MenuLogo::image(u"codex"_s);
        const int afterFirst = MenuLogo::renderCount();
        QVERIFY(afterFirst - before <= 1); // none when an earlier case made it
        for (int i = 0; i < 5; ++i)
            QCOMPARE(MenuLogo::image(u"codex"_s).cacheKey(), first.cacheKey());
        MenuLogo::image(u"shell"_s);
        QCOMPARE(MenuLogo::renderCount(), afterFirst);
        MenuLogo::image(u"claude"_s);
        MenuLogo::image(u"gemini"_s);
        MenuLogo::image(u"claude"_s);
        QVERIFY(MenuLogo::renderCount() <= 3);
    }

    // Codex's mark takes the colour it is given; Claude's keeps its own.
    void templateMarksTakeTheTextColour()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(import QtQuick
import Varnel.Screens
Rectangle {
    width: 80; height: 40; color: "white"
    Row {
        MenuLogoItem { objectName: "codexLogo"; kind: "codex"; width: 32; height: 32; color: "red" }
        MenuLogoItem { objectName: "claudeLogo"; kind: "claude"; width: 32; height: 32; color: "red" }
    }
})", {80, 40}));
        QVERIFY(screen.nextFrame());
        const QImage shot = screen.window()->grabWindow();
        const auto reddish = [&](int x0) {
            int red = 0, other = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = x0; x < x0 + 32; ++x) {
                    const QColor c = shot.pixelColor(x * shot.width() / 80, y * shot.height() / 40);
                    if (c == Qt::white)
                        continue;
                    (c.red() > 200 && c.green() < 80 && c.blue() < 80 ? red : other) += 1;
                }
            }
            return std::pair(red, other);
        };
        const auto [codexRed, codexOther] = reddish(0);
        QVERIFY(codexRed > 20);
        const auto [claudeRed, claudeOther] = reddish(32);
        QVERIFY(claudeOther > 20);
        QVERIFY(claudeRed < claudeOther);
    }
};

QTEST_MAIN(MenuLogoTest)
#include "tst_menulogo.moc"
