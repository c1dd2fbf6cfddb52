/*
 * Drives small QML scenes through ScreenTest and reads the outcome back from properties of the
 * scene's root, from the window or from saved pictures. Most cases share one scene, whose counters
 * and flags change only through its own handlers and bindings, so a changed value shows that input
 * went the whole way through Qt Quick. Each case builds its own ScreenTest, while the Theme and
 * the settings are shared by the whole process. List cases hand a C++ model to the scene, let a
 * frame pass, and then look at the rows.
 */
#include "support/ScreenTest.h"
#include "Design/Theme.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The support every screen test drives its screen with, tried on small
// scenes: input reaches the controls, unnamed controls are found, kept and
// remade list rows are told apart, and pictures of both appearances are
// written.
class TestScreenKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clicksAndTyping();
    void hoverAndDoubleClick();
    void windowRootsFromAFile();
    // Qt Test pairs this slot with unnamedControls by name: it fills the table first, then the
    // test runs once per row.
    void unnamedControls_data();
    void unnamedControls();
    void rowChangeKeepsDelegates();
    void rendersBothAppearances();
};

namespace {

// The root declares no size, so its size has to come from the loader. The rows are 24 high in a
// list 100 high, so three of them take 72 and all fit in view, which the delegate counts below
// rely on. Each delegate requires a "display" role, which QStandardItemModel provides under that
// name.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Controls
import Varnel.Design

Rectangle {
    id: root
    color: Theme.panel
    // The appearance changes over a moment, as screens do.
    Behavior on color { ColorAnimation { duration: 250 } }
    property int saves: 0
    property int opens: 0
    property bool pointerInside: tileArea.containsMouse
    property alias rowsModel: list.model

    Column {
        x: 12; y: 12
        spacing: 8
        Button { objectName: "saveButton"; text: "Salvar"; onClicked: root.saves++ }
        TextField { objectName: "titleField"; width: 220; Accessible.name: "Título" }
        Rectangle {
            objectName: "openTile"
            width: 120; height: 28
            color: Theme.raised
            Accessible.role: Accessible.Button
            Accessible.name: "Abrir"
            MouseArea { id: tileArea; anchors.fill: parent; hoverEnabled: true; onDoubleClicked: root.opens++ }
        }
        ListView {
            id: list
            objectName: "rows"
            width: 220; height: 100
            delegate: Item {
                id: row
                required property string display
                width: 220; height: 24
                Text { objectName: "rowTitle"; text: row.display; color: Theme.text }
            }
        }
    }
}
)";

// Calls the list's itemAtIndex by name, because the C++ class of ListView is not public API. The
// result stays null when the call fails or when no delegate exists at that index.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

void TestScreenKit::initTestCase()
{
    // Test mode moves the writable standard locations to test-only directories, so it is set
    // before any scene loads.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
}

void TestScreenKit::clicksAndTyping()
{
    ScreenTest screen;
    QVERIFY(screen.loadText(kScene, QSize(400, 300)));
    QCOMPARE(screen.window()->size(), QSize(400, 300));
    // The scene sets no width, so 400 shows that the root was stretched to the window.
    QCOMPARE(screen.rootObject()->property("width").toInt(), 400);

    QVERIFY(screen.click(QStringLiteral("saveButton")));
    QVERIFY(screen.click(QStringLiteral("saveButton")));
    QCOMPARE(screen.rootObject()->property("saves").toInt(), 2);

    QVERIFY(screen.click(QStringLiteral("titleField")));
    // The click before this gives the field focus. The text mixes accents, a comma, spaces and a
    // shifted sign, which reach a field less easily than plain letters.
    QVERIFY(screen.type(QStringLiteral("Ação 1,5 é ok!")));
    // Takes away only the final "!", so the expected text ends in "ok".
    QVERIFY(screen.key(Qt::Key_Backspace));
    QQuickItem *field = screen.item(QStringLiteral("titleField"));
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ação 1,5 é ok"));

    // A second load replaces the first.
    QVERIFY(screen.loadText("import QtQuick\nItem { objectName: \"second\"; width: 100; height: 50 }"));
    QCOMPARE(screen.rootObject()->objectName(), QStringLiteral("second"));
    // No size was passed this time, so the window takes the root's own 100 by 50.
    QCOMPARE(screen.window()->size(), QSize(100, 50));
}

void TestScreenKit::hoverAndDoubleClick()
{
    ScreenTest screen;
    QVERIFY(screen.loadText(kScene, QSize(400, 300)));
    QObject *root = screen.rootObject();

    // The pointer must start outside the tile, or the first wait below would pass without any
    // hover.
    QVERIFY(!root->property("pointerInside").toBool());
    QVERIFY(screen.hover(QStringLiteral("openTile")));
    QVERIFY(screen.waitUntil([root] { return root->property("pointerInside").toBool(); },
                             QStringLiteral("the pointer over the tile")));
    QVERIFY(screen.hover(QStringLiteral("saveButton")));
    QVERIFY(screen.waitUntil([root] { return !root->property("pointerInside").toBool(); },
                             QStringLiteral("the pointer off the tile")));

    QVERIFY(screen.doubleClick(QStringLiteral("openTile")));
    QCOMPARE(root->property("opens").toInt(), 1);
}

// The main window is an ApplicationWindow loaded from a file.
void TestScreenKit::windowRootsFromAFile()
{
    // Declared before the screen and so destroyed after it: the QML file exists for as long as the
    // scene does.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("MainWindow.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 320; height: 200
    property bool opened: false
    Button { objectName: "openButton"; anchors.centerIn: parent; text: "Abrir"; onClicked: window.opened = true }
}
)");
    // Closing flushes the buffered text, so the loader reads the whole document.
    file.close();

    ScreenTest screen;
    QVERIFY(screen.load(QUrl::fromLocalFile(file.fileName()), QSize(500, 260)));
    // A root that is itself a window is used as the window, not placed inside another one.
    QCOMPARE(screen.window(), screen.rootObject());
    // The size asked for wins over the 320 by 200 written in the file.
    QCOMPARE(screen.window()->size(), QSize(500, 260));
    QVERIFY(screen.click(QStringLiteral("openButton")));
    QVERIFY(screen.rootObject()->property("opened").toBool());
    QVERIFY(screen.allControlsNamed());
}

void TestScreenKit::unnamedControls_data()
{
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<QString>("flagged"); // the objectName of the one control flagged, if any
    const QString probe = QStringLiteral("probe");
    // Controls a screen reader cannot name.
    QTest::newRow("button without text") << QByteArray("Button { icon.name: \"edit-copy\" }") << probe;
    // A placeholder is only a hint and does not count as a name.
    QTest::newRow("field with only a placeholder") << QByteArray("TextField { placeholderText: \"Título\" }") << probe;
    QTest::newRow("clickable rectangle") << QByteArray("Rectangle { MouseArea { anchors.fill: parent } }") << probe;
    QTest::newRow("tappable rectangle") << QByteArray("Rectangle { TapHandler {} }") << probe;
    QTest::newRow("control role, no name") << QByteArray("Item { Accessible.role: Accessible.CheckBox }") << probe;
    // Text that can be edited is the control's content, not its name; the read-only row further
    // down is no control at all.
    QTest::newRow("editable text edit") << QByteArray("TextEdit { text: \"nota\" }") << probe;
    QTest::newRow("button in an open popup")
        << QByteArray("Popup { visible: true; Button { objectName: \"inPopup\" } }") << QStringLiteral("inPopup");
    // Named ones, and things that are no control.
    QTest::newRow("button with text") << QByteArray("Button { text: \"Salvar\" }") << QString();
    QTest::newRow("named field") << QByteArray("TextField { Accessible.name: \"Título\" }") << QString();
    QTest::newRow("named clickable rectangle")
        << QByteArray("Rectangle { Accessible.role: Accessible.Button; Accessible.name: \"Abrir\"; "
                      "MouseArea { anchors.fill: parent } }")
        << QString();
    // With no accepted buttons the area cannot be clicked, so it needs no name.
    QTest::newRow("hover-only area")
        << QByteArray("Rectangle { MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton } }")
        << QString();
    QTest::newRow("read-only text") << QByteArray("TextEdit { readOnly: true; text: \"nota\" }") << QString();
    QTest::newRow("ignored") << QByteArray("Rectangle { Accessible.ignored: true; MouseArea { anchors.fill: parent } }")
                             << QString();
    QTest::newRow("hidden button") << QByteArray("Button { visible: false }") << QString();
}

void TestScreenKit::unnamedControls()
{
    QFETCH(QByteArray, probe);
    QFETCH(QString, flagged);
    // The probe, given a name and a size, inside a plain item.
    const qsizetype open = probe.indexOf('{');
    // Goes in after the first brace, so the outermost item gets the name and size and nested ones
    // stay as written. In "Button { text: ..." the brace is at 7 and the insertion at 8. In the
    // popup row the popup becomes "probe", while the button inside keeps "inPopup".
    probe.insert(open + 1, " objectName: \"probe\"; width: 120; height: 30; ");
    const QByteArray scene = "import QtQuick\nimport QtQuick.Controls\nItem {\n    " + probe + "\n}\n";

    ScreenTest screen;
    QVERIFY(screen.loadText(scene, QSize(200, 100)));
    const QStringList unnamed = screen.unnamedControls();
    if (!flagged.isEmpty()) {
        // Exactly one entry: a clickable rectangle must not be reported a second time for the
        // MouseArea inside it.
        QCOMPARE(unnamed.size(), 1);
        // The quotes are part of the search, so a longer name that merely contains the expected
        // one does not match.
        QVERIFY2(unnamed.first().contains(QLatin1Char('"') + flagged + QLatin1Char('"')), qPrintable(unnamed.first()));
    } else {
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }
}

void TestScreenKit::rowChangeKeepsDelegates()
{
    // Lives on the stack ahead of the screen, so it outlasts the list that shows it.
    QStandardItemModel model;
    for (const char *title : {"Corrigir o login", "Revisar o cache", "Publicar"})
        model.appendRow(new QStandardItem(QString::fromUtf8(title)));

    ScreenTest screen;
    QVERIFY(screen.loadText(kScene, QSize(400, 300)));
    screen.rootObject()->setProperty("rowsModel", QVariant::fromValue<QObject *>(&model));
    // ListView creates its delegates while preparing a frame, so the rows are looked up only after
    // one.
    QVERIFY(screen.nextFrame());
    QQuickItem *list = screen.item(QStringLiteral("rows"));
    QVERIFY(list);
    // The last row's delegate must exist before the watch begins, or its later creation would be
    // counted as a change.
    QVERIFY(rowAt(list, 2));

    DelegateWatch rows(list);
    QCOMPARE(rows.watched(), 3);

    // One row's data changes: every delegate stays, and shows the change.
    model.item(1)->setText(QStringLiteral("Revisar o cache de novo"));
    QVERIFY(screen.nextFrame());
    // Every row has a "rowTitle", so the search is limited to the delegate of row 1.
    QQuickItem *title = screen.item(rowAt(list, 1), QStringLiteral("rowTitle"));
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), QStringLiteral("Revisar o cache de novo"));
    QCOMPARE(rows.lost(), 0);
    QCOMPARE(rows.created(), 0);

    // The same rows put back from scratch: every delegate is made again.
    model.setRowCount(0);
    // The titles equal those already on screen, so the text could not reveal the rebuild; only the
    // delegates' identity does.
    for (const char *title : {"Corrigir o login", "Revisar o cache de novo", "Publicar"})
        model.appendRow(new QStandardItem(QString::fromUtf8(title)));
    QVERIFY(screen.nextFrame());
    QCOMPARE(rows.lost(), 3);
    QCOMPARE(rows.created(), 3);
}

void TestScreenKit::rendersBothAppearances()
{
    // Starts from a known mode, so the check after rendering can tell that it was restored.
    Theme::instance()->setMode(QStringLiteral("system"));
    QStandardItemModel model;
    for (const char *title : {"Corrigir o login", "Revisar o cache"})
        model.appendRow(new QStandardItem(QString::fromUtf8(title)));
    ScreenTest screen;
    QVERIFY(screen.loadText(kScene, QSize(400, 300)));
    screen.rootObject()->setProperty("rowsModel", QVariant::fromValue<QObject *>(&model));
    QVERIFY(screen.click(QStringLiteral("titleField")));
    QVERIFY(screen.type(QStringLiteral("Título do pedido")));

    const QString dark = ScreenTest::renderPath(QStringLiteral("screenkit"), QStringLiteral("scene"), QStringLiteral("dark"));
    const QString light = ScreenTest::renderPath(QStringLiteral("screenkit"), QStringLiteral("scene"), QStringLiteral("light"));
    // Pictures from an earlier run would satisfy the checks below even if nothing were written
    // now.
    QFile::remove(dark);
    QFile::remove(light);
    QVERIFY(screen.render(QStringLiteral("screenkit"), QStringLiteral("scene")));
    qInfo("pictures in %s", qPrintable(QFileInfo(dark).absolutePath()));

    QCOMPARE(Theme::instance()->mode(), QStringLiteral("system")); // put back
    const QImage darkPicture(dark);
    const QImage lightPicture(light);
    QVERIFY2(!darkPicture.isNull(), qPrintable(dark));
    QVERIFY2(!lightPicture.isNull(), qPrintable(light));
    QCOMPARE(darkPicture.size(), lightPicture.size());
    QVERIFY(darkPicture != lightPicture);
    // The background is each appearance's panel colour, once it has
    // finished changing.
    QCOMPARE(darkPicture.pixelColor(2, 2).rgb(), Theme::instance()->tokenFor(QStringLiteral("panel"), true).rgb());
    // Pixel (2, 2) lies in the margin left by the Column, which starts at 12, 12, so no control
    // covers the background there. A picture taken during the 250 ms colour animation would hold a
    // blend and match neither panel colour.
    QCOMPARE(lightPicture.pixelColor(2, 2).rgb(), Theme::instance()->tokenFor(QStringLiteral("panel"), false).rgb());
}

// Supplies main and runs the slots in the order declared, after initTestCase. The moc include
// below it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestScreenKit)
#include "tst_screenkit.moc"
