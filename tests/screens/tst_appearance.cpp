// The appearance popover offscreen: the terminal's text size is written
// once, by the readout beside the stepper ("12 pt"), not again in the
// stepper itself.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

class AppearanceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void textSizeIsWrittenOnce()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.raised
                AppearancePopover { x: 14; y: 14 }
            })", {430, 400}));
        QVERIFY(screen.nextFrame());
        QStringList sizes;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
            if (!item->isVisible() || item->width() <= 0)
                continue;
            const QString text = item->property("text").toString();
            if (text.contains(u"12"_s) && !item->inherits("QQuickAbstractButton"))
                sizes << text;
        }
        QCOMPARE(sizes, QStringList{u"12 pt"_s});
        QVERIFY(screen.item(u"appearanceFontStepper"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"appearance"_s, u"popover"_s));
    }
};

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
