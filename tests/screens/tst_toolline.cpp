// A tool's line in the chat: its target chip tells the whole target in its
// tooltip, whether the chip had room for it or cut it in the middle.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QtTest>

namespace {

// The chip's ToolTip attached object.
QObject *toolTipOf(QQuickItem *item)
{
    // The attached object's class is private to Qt Quick Controls, so it is recognised by its
    // class name among the item's children. It exists only for an item that uses ToolTip.
    for (QObject *child : item->children())
        if (child->inherits("QQuickToolTipAttached"))
            return child;
    // Null means the item has no tooltip attached, so callers test the result before they read
    // from it.
    return nullptr;
}

} // namespace

class ToolLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void theTargetsTooltipIsAlwaysWhole_data()
    {
        // The `cut` column is not only a label: the test compares it with the text's real state,
        // so a width that no longer fits its row makes the row fail.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room for it") << 600 << false;
        QTest::newRow("cut in the middle") << 140 << true;
    }

    void theTargetsTooltipIsAlwaysWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QString target = QStringLiteral("src/app/componentes/Carrinho.tsx");
        ScreenTest screen;
        // The window is 20 wider than the line, which leaves the line's margin of 10 on either
        // side.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "ToolLine { objectName: \"line\"; x: 10; y: 10; width: %1; verb: \"Editou\"; "
                                               "target: \"%2\"; added: 3; deleted: 1 } }")
                                    .arg(width)
                                    .arg(target)
                                    .toUtf8(),
                                {width + 20, 60}));
        QQuickItem *chip = nullptr;
        QQuickItem *text = nullptr;
        // The chip has no object name, so it is picked by its shape: a direct child with a tooltip
        // or a plain rectangle. The last match wins, so another rectangle added after the chip
        // would be taken instead.
        for (QQuickItem *item : screen.item(QStringLiteral("line"))->childItems())
            if (toolTipOf(item) || item->inherits("QQuickRectangle"))
                chip = item;
        QVERIFY(chip);
        for (QQuickItem *item : chip->childItems())
            if (item->inherits("QQuickText"))
                text = item;
        QVERIFY(text);
        // Proves the row's premise first. Without it the narrow case could pass with a text that
        // was never cut.
        QCOMPARE(text->property("truncated").toBool(), cut);
        QVERIFY(screen.hover(chip));
        // The tooltip does not have to be up in the frame the pointer arrives, so it is polled,
        // and looked up again each time.
        QVERIFY(screen.waitUntil([&] { QObject *tip = toolTipOf(chip); return tip && tip->property("visible").toBool(); },
                                 QStringLiteral("the tooltip")));
        QCOMPARE(toolTipOf(chip)->property("text").toString(), target);
        QVERIFY(screen.render(QStringLiteral("toolline"), cut ? QStringLiteral("cut") : QStringLiteral("whole")));
    }
};

QTEST_MAIN(ToolLineTest)
#include "tst_toolline.moc"
