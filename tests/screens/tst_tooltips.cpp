// Tooltips offscreen: the one a control asks for with `ToolTip.text` is
// drawn in the design's colours of the appearance shown (a raised plate, a
// hairline edge, the text colour), and its words are never read as markup.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Design/Theme.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Climbs to the topmost item before searching, because a tooltip is drawn in the window's overlay
// and not under the control that asks for it. Hidden items are skipped and null is returned until
// one is visible, so the function can be polled.
QQuickItem *shown(QQuickWindow *window, const QString &name)
{
    QQuickItem *top = window->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    for (QQuickItem *item : ItemTree::descendants(top))
        if (item->objectName() == name && item->isVisible())
            return item;
    return nullptr;
}

} // namespace

class ToolTipsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // The theme is shared by the whole process, so the light row must not leave its mode to
    // whatever runs next.
    void cleanup() { Theme::instance()->setMode(u"dark"_s); }

    void drawnInTheDesignsColours_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    void drawnInTheDesignsColours()
    {
        QFETCH(QString, mode);
        Theme::instance()->setMode(mode);
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import QtQuick.Controls
            import Varnel.Design
            Rectangle {
                property bool asking: false
                color: Theme.panel
                Button {
                    objectName: "asker"
                    x: 60; y: 70
                    text: "Salvar"
                    Accessible.name: text
                    ToolTip.visible: parent.asking
                    ToolTip.text: "<b>Salvar</b> agora"
                }
            })", {240, 140}));
        // The tooltip is asked for after loading, so it opens over a window that already exists.
        screen.rootObject()->setProperty("asking", true);
        QQuickItem *plate = nullptr;
        // The lambda also stores the item it found, so `plate` is set once the wait succeeds.
        QVERIFY(screen.waitUntil([&] { return (plate = shown(screen.window(), u"toolTipPlate"_s)) != nullptr; },
                                 u"the tooltip's plate"_s));
        QVERIFY(screen.waitUntil([&] { return plate->property("color").value<QColor>() == Theme::instance()->raised(); },
                                 u"the raised colour"_s));
        // `border` is a grouped property, an object of its own, so its colour takes a second
        // lookup.
        QObject *border = plate->property("border").value<QObject *>();
        QVERIFY(border);
        QCOMPARE(border->property("color").value<QColor>(), Theme::instance()->hairline());
        QQuickItem *words = nullptr;
        // The words sit beside the plate, not inside it, so the search starts at the plate's
        // parent.
        for (QQuickItem *item : ItemTree::descendants(plate->parentItem()))
            if (item->property("text").toString() == u"<b>Salvar</b> agora"_s)
                words = item;
        QVERIFY(words);
        // The `text` property keeps its tags whatever the format, so finding the raw string proves
        // nothing about how it is drawn. Only the plain text format shows that <b> appears as
        // typed.
        QCOMPARE(words->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(words->property("color").value<QColor>(), Theme::instance()->text());
        QVERIFY(screen.nextFrame());
        // The mode is part of the picture's name, so the dark and light rows do not share one.
        QVERIFY(screen.render(u"tooltip"_s, u"from-"_s + mode));
    }
};

QTEST_MAIN(ToolTipsTest)
#include "tst_tooltips.moc"
