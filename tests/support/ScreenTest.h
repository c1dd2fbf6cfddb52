#pragma once

#include "support/DelegateWatch.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <source_location>

class QQmlComponent;
class QQuickItem;
class QQuickView;
class QQuickWindow;

// Drives one screen's real QML offscreen, the way a person would, for the
// screen tests: load it, find items by objectName, click and type, wait for
// the store to follow, check every control has an accessible name, and save
// pictures of it in the dark and the light appearance. DelegateWatch
// (included) shows a store change kept the rows of a list.
//
//     ScreenTest screen;
//     QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Sidebar/SidebarPane.qml"_s), {320, 600}));
//     QVERIFY(screen.click(u"newTaskButton"_s));
//     QVERIFY(screen.type(u"Corrigir o login"_s));
//     QVERIFY(screen.key(Qt::Key_Return));
//     QVERIFY(screen.waitUntil([&] { return store.tasks().size() == 4; }, u"the new task"_s));
//     QVERIFY(screen.allControlsNamed());
//     QVERIFY(screen.render(u"sidebar"_s, u"three-tasks"_s));
//
// Every call that can fail fails the running test itself, with a message
// that says what was missing, at the line of the call, and returns false
// (or null): wrap it in QVERIFY (or test the result) so the test function
// stops there. A second line "... returned FALSE" after the first message is
// that QVERIFY and says nothing new.
//
// Roots: an Item is shown in an offscreen QQuickView sized to `size` and
// follows the view's size; a Window or ApplicationWindow (the main window)
// is shown as it is, resized to `size` when one is given. Either way the
// window is shown and made active, so keys reach the focused item.
//
// The engine imports from "qrc:/" (the Varnel.* modules). QML sees the same
// store the app shows: install the fixture with AppStore::setShared() before
// loading. Load one root per ScreenTest; a second load replaces the first.
class ScreenTest
{
public:
    using Where = std::source_location;

    ScreenTest();
    ~ScreenTest();
    ScreenTest(const ScreenTest &) = delete;
    ScreenTest &operator=(const ScreenTest &) = delete;

    // Loads a root from a URL ("qrc:/Varnel/Screens/Task/TaskPage.qml") or
    // from QML text. Errors, and warnings while it is made and first shown
    // (a failing binding), fail the test with the QML messages.
    [[nodiscard]] bool load(const QUrl &url, QSize size = {}, Where where = Where::current());
    [[nodiscard]] bool loadText(const QByteArray &qml, QSize size = {}, Where where = Where::current());

    QQmlApplicationEngine *engine() const;
    QQuickWindow *window() const;   // the view, or the root window
    QObject *rootObject() const;    // what the QML file declares

    // The one visible item named `objectName` under `scope` (the whole
    // window when none). Fails when there is none, when it is hidden, or when
    // several visible items carry the name (rows of a list: look inside one
    // row with its item as the scope).
    [[nodiscard]] QQuickItem *item(const QString &objectName, Where where = Where::current());
    [[nodiscard]] QQuickItem *item(QQuickItem *scope, const QString &objectName,
                                   Where where = Where::current());

    // Mouse input at an item's centre (named, or found by the caller).
    [[nodiscard]] bool click(const QString &objectName, Qt::MouseButton button = Qt::LeftButton,
                             Qt::KeyboardModifiers modifiers = {}, Where where = Where::current());
    [[nodiscard]] bool click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton,
                             Qt::KeyboardModifiers modifiers = {}, Where where = Where::current());
    // Clicks the control that opens a menu, waits for the menu's item of
    // that name to be shown (an item a menu does not offer has no height)
    // and clicks it.
    [[nodiscard]] bool choose(const QString &opener, const QString &item, Where where = Where::current());
    [[nodiscard]] bool doubleClick(const QString &objectName, Where where = Where::current());
    [[nodiscard]] bool doubleClick(QQuickItem *target, Where where = Where::current());
    [[nodiscard]] bool hover(const QString &objectName, Where where = Where::current());
    [[nodiscard]] bool hover(QQuickItem *target, Where where = Where::current());

    // One key press and release, delivered to the window (the focused item,
    // then shortcuts).
    [[nodiscard]] bool key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, Where where = Where::current());
    // Types `text` one character at a time into the item that has keyboard
    // focus; fails when no item has it. "\n" is Return.
    [[nodiscard]] bool type(const QString &text, Where where = Where::current());

    // Lets the event loop run until `condition` holds; fails after
    // `timeoutMs` naming `what` was awaited. The limit only stops a hung test.
    [[nodiscard]] bool waitUntil(const std::function<bool()> &condition, const QString &what,
                                 int timeoutMs = 5000, Where where = Where::current());
    // Lays out and draws the window once, now: a list change has reached
    // its delegates afterwards (views make and drop them while laying out).
    [[nodiscard]] bool nextFrame(Where where = Where::current());

    // The keyboard's way through the window: presses Tab (Shift+Tab with
    // `backwards`) until the focus comes back to an item it has been on, at
    // most `maxSteps` times. Fails at the first step whose control shows no
    // focus ring or has no accessible name (FocusRings.h), and when the
    // focus does not move. The names met, in order, go to `names` if given.
    [[nodiscard]] bool tabThrough(QStringList *names = nullptr, bool backwards = false, int maxSteps = 80,
                                  Where where = Where::current());
    // Fails unless the item with the keyboard's focus is, or soon becomes, a
    // control with an accessible name: where a screen puts the focus when it
    // opens.
    [[nodiscard]] bool focusOnNamedControl(Where where = Where::current());

    // Every visible interactive control of the window a screen reader could
    // not name (see UnnamedControls.h), one line each saying what and where.
    QStringList unnamedControls() const;
    // Fails listing unnamedControls() when there is any.
    [[nodiscard]] bool allControlsNamed(Where where = Where::current());

    // Saves the window in the dark and then the light appearance to
    // renderPath(screen, caseName, "dark"/"light"), once each picture has
    // settled (theme colours animate), then puts the appearance back.
    [[nodiscard]] bool render(const QString &screen, const QString &caseName,
                              Where where = Where::current());
    // "<build>/screen-renders/<screen>-<case>-<mode>.png".
    static QString renderPath(const QString &screen, const QString &caseName, const QString &mode);

private:
    bool finishLoad(QSize size, Where where);
    bool createAndShow(QSize size, const QString &source, Where where);
    QQuickItem *mapped(QQuickItem *target, QPoint &scenePoint, Where where);
    void clear();

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQuickView> m_view;       // an Item root's view
    QPointer<QQuickWindow> m_rootWindow;      // a Window root
    QPointer<QObject> m_root;
};
