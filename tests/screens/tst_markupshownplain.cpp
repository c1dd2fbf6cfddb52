// Words from an agent or a repository that look like markup show as they
// are: an activity (a hook's target) or a task title holding
// "<img src=...>" or "<b>x</b>" is drawn letter by letter in the island's
// line and ticker and in the task's title, and no picture is drawn for it.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ScreenTest.h"

#include "Island/IslandSettings.h"

#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Proves that markup is drawn literally by measuring it: a label passes when its natural width
// matches its raw characters in its own font and its height is that of one line. A real picture is
// saved once for the whole run, so an interpreted image tag would have something to load. Before
// each case a new store with a fixed clock becomes the shared one; the island and title cases fill
// it before loading their QML, and cleanup detaches it before destroying it. The case for menu
// rows and check boxes puts its text straight into the QML and measures the labels itself.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The width the text takes drawn as plain text in the item's own font.
qreal plainWidth(QQuickItem *item)
{
    // Font metrics know nothing of tags, so "<b>x</b>" counts as eight characters here, while a
    // label reading it as markup would be about one letter wide. That gap is what the width checks
    // detect.
    return QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(item->property("text").toString());
}

} // namespace

class MarkupShownPlainTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    // Lives as long as the test object, so the picture's path stays valid in every case; the
    // directory is removed with it.
    QTemporaryDir pictures;
    QString picture;
    const QDateTime now{QDate(2026, 12, 17), QTime(14, 0, 0), Qt::UTC};

    // A text item drawn literally: as wide as its text in plain letters, one
    // line high (the picture, 300 × 120, would make it far taller).
    void checkPlain(ScreenTest &screen, const QString &objectName, const QString &expected)
    {
        // QVERIFY and QCOMPARE return from this helper only: a failure here marks the test as
        // failed, but the calling case goes on with its next line.
        QQuickItem *item = screen.item(objectName);
        QVERIFY(item);
        QCOMPARE(item->property("text").toString(), expected);
        // The implicit size is what the text itself asks for, whatever room the layout gives the
        // item. The margin of 2 allows for rounding between the item's layout and the font
        // metrics.
        QVERIFY2(qAbs(item->implicitWidth() - plainWidth(item)) < 2,
                 qPrintable(u"%1: %2 wide, plain text is %3"_s.arg(objectName)
                                .arg(item->implicitWidth())
                                .arg(plainWidth(item))));
        QVERIFY2(item->implicitHeight() < 40,
                 qPrintable(u"%1: %2 high"_s.arg(objectName).arg(item->implicitHeight())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        QVERIFY(pictures.isValid());
        picture = pictures.filePath(u"red.png"_s);
        // A new QImage holds uninitialised pixels, so it is filled before saving. The file format
        // follows from the .png suffix.
        QImage red(300, 120, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
    }

    void init()
    {
        resetCase();
        // The settings are one shared instance that outlives a case, so they are read again once
        // the case's state has been reset.
        IslandSettings::instance()->reload();
        store = std::make_unique<AppStore>();
        store->clock = [this] { return now; };
        // The shared store is set from a raw pointer while this object keeps ownership, so cleanup
        // has to clear it before the store goes.
        AppStore::setShared(store.get());
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // Cleared first, so that nothing can reach the store through the shared pointer while it
        // is being destroyed.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void theIslandShowsMarkupAsText()
    {
        // The picture is given as a file URL, since that is the form an image tag's source can
        // load.
        const QString image = u"<img src=\"%1\">"_s.arg(QUrl::fromLocalFile(picture).toString());
        TaskItem task = makeTask(project.id, u"<b>x</b>"_s, TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        store->navigation().setSelectedTaskID(task.id);
        // The start time is taken from the fixed clock, so the task has been running for 20
        // seconds whenever the test is run.
        store->live().setRunningSince({{task.id, now.addSecs(-20)}});
        store->live().setActivity({{task.id, u"Editando "_s + image}});

        ScreenTest screen;
        // The image text holds double quotes, so the ticker's QML wraps '%1' in single quotes;
        // double ones would end the string early and the scene would not load. The island gets its
        // text from the store instead.
        QVERIFY(screen.loadText(u"import QtQuick\n"
                                "import Varnel.Design\n"
                                "import Varnel.Screens\n"
                                "Rectangle {\n"
                                "    color: Theme.panel\n"
                                "    Island { anchors.top: parent.top; anchors.topMargin: 8;"
                                " anchors.horizontalCenter: parent.horizontalCenter }\n"
                                "    Ticker {\n"
                                "        objectName: \"probeTicker\"\n"
                                "        x: 20; y: 90; width: 480\n"
                                "        text: \"Lendo <b>x</b> \" + '%1'\n"
                                "    }\n"
                                "}\n"_s.arg(image)
                                    .toUtf8(),
                                {520, 130}));
        QObject *island = screen.rootObject()->findChild<QObject *>(u"island"_s);
        QVERIFY(island);
        QVERIFY(screen.waitUntil([&] { return island->property("mode").toString() == u"working"_s; }, u"working"_s));
        // The item is looked up again on every try because it may not exist yet. Only the start of
        // the phrase is awaited; the full text is compared afterwards, so a wrong ending fails
        // with both strings shown.
        QVERIFY(screen.waitUntil([&] {
            auto *phrase = screen.rootObject()->findChild<QQuickItem *>(u"fadeLineText"_s);
            return phrase && phrase->property("text").toString().startsWith(u"Editando"_s);
        }, u"the activity in the island"_s));

        // The island adds an ellipsis to the activity, so the expected text, and with it the
        // measured width, includes that one extra character.
        checkPlain(screen, u"fadeLineText"_s, u"Editando "_s + image + u"\u2026"_s);
        QQuickItem *ticker = screen.item(u"probeTicker"_s);
        QVERIFY(ticker);
        // Searched for under the probe ticker, so a text item of the same name elsewhere in the
        // scene cannot be measured by mistake. Unlike the island, the ticker shows its text with
        // nothing added.
        QQuickItem *tickerText = screen.item(ticker, u"tickerText"_s);
        QVERIFY(tickerText);
        QCOMPARE(tickerText->property("text").toString(), u"Lendo <b>x</b> "_s + image);
        QVERIFY(qAbs(tickerText->implicitWidth() - plainWidth(tickerText)) < 2);
        QVERIFY(tickerText->implicitHeight() < 40);
        QVERIFY(screen.render(u"markup"_s, u"island"_s));
    }

    void theTaskTitleShowsMarkupAsText()
    {
        const QString title = u"<img src=\"%1\"><b>x</b>"_s.arg(QUrl::fromLocalFile(picture).toString());
        const TaskItem task = makeTask(project.id, title, TaskStatus::idle);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });

        ScreenTest screen;
        // Only the task's id goes into the QML; the title reaches the bar through the store and
        // the model, so its quotes need no escaping.
        QVERIFY(screen.loadText(u"import QtQuick\n"
                                "import Varnel.Design\n"
                                "import Varnel.Screens\n"
                                "Rectangle {\n"
                                "    color: Theme.panel\n"
                                "    TaskTopBar {\n"
                                "        width: parent.width\n"
                                "        model: TaskScreenModel { taskId: \"%1\" }\n"
                                "    }\n"
                                "}\n"_s.arg(idText(task.id))
                                    .toUtf8(),
                                {900, 130}));
        checkPlain(screen, u"taskTitle"_s, title);
        QVERIFY(screen.render(u"markup"_s, u"task-title"_s));
    }

    // Menu rows and check boxes name projects, branches and files: the
    // app's style draws their labels as plain text too.
    void controlLabelsShowMarkupAsText()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import QtQuick.Controls
            import Varnel.Design
            Rectangle {
                color: Theme.panel
                Column {
                    x: 10; y: 10; width: 380
                    MenuItem { objectName: "row"; width: parent.width; text: "<b>x</b> <i>y</i>"; Accessible.name: "linha" }
                    CheckBox { objectName: "check"; text: "<b>x</b> <i>y</i>"; Accessible.name: "caixa" }
                }
            })", {400, 100}));
        // Read as markup, this text would show as "x y", three characters instead of seventeen, so
        // the width tells the two apart clearly.
        for (const QString &name : {u"row"_s, u"check"_s}) {
            QQuickItem *control = screen.item(name);
            QVERIFY(control);
            auto *label = control->property("contentItem").value<QQuickItem *>();
            QVERIFY(label);
            const QString text = label->property("text").toString();
            QCOMPARE(text, u"<b>x</b> <i>y</i>"_s);
            const qreal plain = QFontMetricsF(label->property("font").value<QFont>()).horizontalAdvance(text);
            // A label's implicit width includes its side paddings, which a menu row or check box
            // may use to make room for its mark. They are taken off before comparing: a width of
            // 126 with paddings of 28 and 8 leaves 90 for the text. This is why checkPlain, which
            // compares the whole width, is not used here.
            QVERIFY2(qAbs(label->implicitWidth() - label->property("leftPadding").toReal()
                          - label->property("rightPadding").toReal() - plain) < 2,
                     qPrintable(u"%1: %2 wide, plain text is %3"_s.arg(name).arg(label->implicitWidth()).arg(plain)));
        }
        QVERIFY(screen.render(u"markup"_s, u"controls"_s));
    }
};

QTEST_MAIN(MarkupShownPlainTest)
#include "tst_markupshownplain.moc"
