/*
 * Loads a QML root into a real window, sends it synthetic input and inspects or photographs the
 * result. Loading runs from a component through finishLoad to createAndShow, which leaves either a
 * view or a root window; window() picks whichever exists, and nearly every other call starts from
 * it. Mouse calls by name look the item up and pass it to the overload that takes an item, which
 * gets its point from mapped(). Failures are recorded at the test's own line, because the caller's
 * location is handed down through each helper.
 */
#include "support/ScreenTest.h"

#include "support/FocusRings.h"
#include "support/ItemTree.h"
#include "support/UnnamedControls.h"
#include "Design/Theme.h"
#include "AppStyle.h"
#include "OfflineViews.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSaveFile>
#include <QStyleHints>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QtTest>
#include <QtQuickTest/quicktest.h>

using ItemTree::describe;
using ItemTree::typeName;

namespace {

// Recording a failure does not leave the function, so each caller must still return false or null
// itself after calling this.
void fail(const QString &message, const std::source_location &where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

QString renderFolder()
{
    // The test programs live in <build>/tests.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screen-renders"));
}

} // namespace

// ---------------------------------------------------------------- loading

ScreenTest::ScreenTest()
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // The screens are drawn in the application's own style.
    AppStyle::install();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    OfflineViews::install(*m_engine);
    // A steady text cursor, so a picture does not depend on when it is taken.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

ScreenTest::~ScreenTest()
{
    // The root window is held by a QPointer, which owns nothing. Without this call a Window root
    // would outlive the test object and the engine it was made with.
    clear();
}

void ScreenTest::clear()
{
    // The loaded objects go before the component they came from, and all of them before the
    // engine. The view takes an Item root with it, while a Window root has to be deleted by hand.
    m_view.reset();
    // Null when the root was an Item or nothing was loaded, and then the delete does nothing.
    delete m_rootWindow.data();
    m_component.reset();
    m_root.clear();
}

QQmlApplicationEngine *ScreenTest::engine() const
{
    return m_engine.get();
}

QQuickWindow *ScreenTest::window() const
{
    // At most one of the two is set, since each load clears both first. Before a load the result
    // is null, which callers have to check.
    if (m_view)
        return m_view.get();
    return m_rootWindow.data();
}

QObject *ScreenTest::rootObject() const
{
    return m_root.data();
}

bool ScreenTest::load(const QUrl &url, QSize size, Where where)
{
    clear();
    m_component = std::make_unique<QQmlComponent>(m_engine.get(), url, QQmlComponent::PreferSynchronous);
    return finishLoad(size, where);
}

bool ScreenTest::loadText(const QByteArray &qml, QSize size, Where where)
{
    clear();
    m_component = std::make_unique<QQmlComponent>(m_engine.get());
    // Inline text has no address of its own. This one is what relative URLs in the text resolve
    // against and what failure messages name as the source.
    m_component->setData(qml, QUrl(QStringLiteral("qrc:/screentest/Inline.qml")));
    return finishLoad(size, where);
}

bool ScreenTest::finishLoad(QSize size, Where where)
{
    QQmlComponent &component = *m_component;
    const QString source = component.url().toString();
    // waitUntil has already recorded the failure when it gives up, so nothing more is reported
    // here.
    if (component.isLoading() && !waitUntil([&] { return !component.isLoading(); }, source, 5000, where))
        return false;
    if (component.isError()) {
        fail(QStringLiteral("%1 did not load:\n%2").arg(source, component.errorString().trimmed()), where);
        return false;
    }
    // A binding that fails while the screen is made and first shown is a
    // fault of the screen, not noise.
    QStringList warnings;
    // The handler writes into a local list by reference, so it must be disconnected before this
    // function returns. A later warning would otherwise write to a list that is gone.
    const QMetaObject::Connection listening = QObject::connect(
        m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [&warnings](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings.append(error.toString());
        });
    const bool shown = createAndShow(size, source, where);
    QObject::disconnect(listening);
    // Warnings are reported only for a screen that came up. When createAndShow failed, it has
    // already recorded the more direct cause.
    if (shown && !warnings.isEmpty()) {
        fail(QStringLiteral("%1 warned while loading:\n%2").arg(source, warnings.join(QLatin1Char('\n'))), where);
        return false;
    }
    return shown;
}

bool ScreenTest::createAndShow(QSize size, const QString &source, Where where)
{
    QQmlComponent &component = *m_component;
    QObject *root = component.create();
    if (!root) {
        fail(QStringLiteral("%1 could not be created:\n%2").arg(source, component.errorString().trimmed()), where);
        return false;
    }
    m_root = root;

    QQuickWindow *shown = nullptr;
    if (auto *window = qobject_cast<QQuickWindow *>(root)) {
        m_rootWindow = window;
        // A default QSize is -1 by -1 and so not valid, which leaves the window at the size its
        // QML gives it.
        if (size.isValid())
            window->resize(size);
        shown = window;
    } else if (auto *item = qobject_cast<QQuickItem *>(root)) {
        m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setContent(component.url(), &component, item); // the view owns the item now
        // Without a given size the item's own is rounded up and kept to at least one pixel: an
        // item 320.5 wide and 0 high gets a view of 321 by 1.
        m_view->resize(size.isValid() ? size : QSize(qMax(1, qCeil(item->width())), qMax(1, qCeil(item->height()))));
        shown = m_view.get();
    } else {
        fail(QStringLiteral("%1: the root is a %2, neither an Item nor a Window").arg(source, typeName(root)), where);
        // Neither the view nor m_rootWindow took this object, so it is deleted here; m_root, a
        // QPointer, turns null by itself.
        delete root;
        return false;
    }

    shown->show();
    shown->requestActivate();
    if (!QTest::qWaitForWindowExposed(shown) || !QTest::qWaitForWindowActive(shown)) {
        fail(QStringLiteral("%1: the window was not shown and made active").arg(source), where);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- finding

QQuickItem *ScreenTest::item(const QString &objectName, Where where)
{
    if (!window()) {
        fail(QStringLiteral("nothing is loaded to look for \"%1\" in").arg(objectName), where);
        return nullptr;
    }
    return item(window()->contentItem(), objectName, where);
}

QQuickItem *ScreenTest::item(QQuickItem *scope, const QString &objectName, Where where)
{
    if (!scope) {
        fail(QStringLiteral("no item to look for \"%1\" in").arg(objectName), where);
        return nullptr;
    }
    // Hidden matches are counted only to word the failure. One visible item and two hidden ones of
    // the same name is a success, while none visible and two hidden reports that the name is there
    // but not visible.
    const QList<QQuickItem *> all = ItemTree::descendants(scope);
    QList<QQuickItem *> visible;
    int hidden = 0;
    for (QQuickItem *candidate : all) {
        if (candidate->objectName() != objectName)
            continue;
        if (candidate->isVisible())
            visible.append(candidate);
        else
            ++hidden;
    }
    if (visible.size() == 1)
        return visible.first();
    if (visible.isEmpty() && hidden > 0)
        fail(QStringLiteral("\"%1\" is there but not visible").arg(objectName), where);
    else if (visible.isEmpty())
        fail(QStringLiteral("no item is named \"%1\" (objectName) %2")
                 .arg(objectName, window() && scope == window()->contentItem() ? QStringLiteral("in the window")
                                                                   : QStringLiteral("under ") + describe(scope)),
             where);
    else
        fail(QStringLiteral("%1 visible items are named \"%2\": look inside one of them with item(scope, name)")
                 .arg(visible.size()).arg(objectName),
             where);
    return nullptr;
}

// ---------------------------------------------------------------- input

QQuickItem *ScreenTest::mapped(QQuickItem *target, QPoint &scenePoint, Where where)
{
    // Turns an item into the window point where input should land, and refuses when a person could
    // not point there. scenePoint is written only when all checks but the last have passed, so
    // callers must not use it after a null result.
    if (!target)
        return nullptr; // the lookup that produced it has failed already
    // The point is sent to the loaded window, so an item living in another window would give
    // coordinates that mean nothing there.
    if (!window() || target->window() != window()) {
        fail(QStringLiteral("%1 is not in the loaded window").arg(describe(target)), where);
        return nullptr;
    }
    // Items are placed where they go (a positioner's or a list's layout)
    // only when the next frame is prepared. Input delivered before that
    // reaches whatever still sits at the point: a row just added lies on top
    // of the first one until the layout moves it. A person only clicks what
    // a frame has shown, so the scene is laid out first.
    if (QQuickTest::qIsPolishScheduled(window()) && !nextFrame(where))
        return nullptr;
    // Checked after the frame above, since laying out the scene can change what is visible.
    if (!target->isVisible()) {
        fail(QStringLiteral("%1 is not visible").arg(describe(target)), where);
        return nullptr;
    }
    // The centre is taken in the item's own coordinates and then mapped: an unscaled item of 100
    // by 30 placed at (20, 40) in the scene gives (70, 55).
    scenePoint = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    // The right and bottom edges are exclusive: in a window 320 wide, x may run from 0 to 319. A
    // list row scrolled out of view fails here.
    if (!QRect(QPoint(0, 0), window()->size()).contains(scenePoint)) {
        fail(QStringLiteral("the centre of %1 is outside the window").arg(describe(target)), where);
        return nullptr;
    }
    return target;
}

bool ScreenTest::click(const QString &objectName, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Where where)
{
    QQuickItem *target = item(objectName, where);
    return target && click(target, button, modifiers, where);
}

bool ScreenTest::choose(const QString &opener, const QString &item, Where where)
{
    if (!click(opener, Qt::LeftButton, {}, where))
        return false;
    QQuickItem *entry = nullptr;
    // Searches the whole window again on each poll, so an item created after the opener was
    // clicked is still found. If several match, the last one in the walk is kept.
    const auto offered = [&] {
        for (QQuickItem *candidate : ItemTree::descendants(window()->contentItem())) {
            if (candidate->objectName() == item && candidate->isVisible() && candidate->height() > 0)
                entry = candidate;
        }
        return entry != nullptr;
    };
    // The wait must come first, because it is what sets entry. The click then goes through
    // mapped(), which lays out any pending change before taking the position.
    return waitUntil(offered, QStringLiteral("the menu's item %1").arg(item), 5000, where)
        && click(entry, Qt::LeftButton, {}, where);
}

bool ScreenTest::click(QQuickItem *target, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Where where)
{
    QPoint at;
    if (!mapped(target, at, where))
        return false;
    // The event goes to the window at that point, not to the item itself, so whatever lies on top
    // of the item's centre receives it.
    QTest::mouseClick(window(), button, modifiers, at);
    return true;
}

bool ScreenTest::doubleClick(const QString &objectName, Where where)
{
    QQuickItem *target = item(objectName, where);
    return target && doubleClick(target, where);
}

bool ScreenTest::doubleClick(QQuickItem *target, Where where)
{
    QPoint at;
    if (!mapped(target, at, where))
        return false;
    QTest::mouseDClick(window(), Qt::LeftButton, {}, at);
    return true;
}

bool ScreenTest::hover(const QString &objectName, Where where)
{
    QQuickItem *target = item(objectName, where);
    return target && hover(target, where);
}

bool ScreenTest::hover(QQuickItem *target, Where where)
{
    QPoint at;
    if (!mapped(target, at, where))
        return false;
    QTest::mouseMove(window(), at);
    return true;
}

bool ScreenTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers, Where where)
{
    if (!window()) {
        fail(QStringLiteral("nothing is loaded to press a key in"), where);
        return false;
    }
    QTest::keyClick(window(), key, modifiers);
    return true;
}

bool ScreenTest::type(const QString &text, Where where)
{
    QQuickWindow *target = window();
    // With nothing focused, the window's content (an ApplicationWindow's
    // own content item) holds the focus.
    const QQuickItem *focus = target ? target->activeFocusItem() : nullptr;
    if (!focus || focus == target->contentItem() || focus == target->property("contentItem").value<QQuickItem *>()) {
        fail(QStringLiteral("no item has keyboard focus to type \"%1\" into: click the field first").arg(text), where);
        return false;
    }
    // Splitting by code point keeps a character stored as a surrogate pair whole. U+1F600 takes
    // two QChars but is sent as one key event, with Key_unknown as its key.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        if (codePoint == '\n') {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        const char32_t one = codePoint;
        const QString character = QString::fromUcs4(&one, 1);
        // Qt names a character's key by its upper-case form, as a keyboard does.
        const Qt::Key code = codePoint < 0x10000 ? Qt::Key(QChar(char16_t(codePoint)).toUpper().unicode())
                                                 : Qt::Key_unknown;
        // The text carries the case and no Shift is sent: "a" and "A" both go out as Key_A, each
        // with its own character. In the same way "ã" (U+00E3) goes out with the key of "Ã"
        // (U+00C3).
        QTest::sendKeyEvent(QTest::Click, target, code, character, Qt::NoModifier);
    }
    return true;
}

bool ScreenTest::waitUntil(const std::function<bool()> &condition, const QString &what, int timeoutMs, Where where)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline on each round. One that already holds returns
    // without waiting, and whatever the last wait brought about still counts even if the time ran
    // out during it.
    while (!condition()) {
        if (deadline.hasExpired()) {
            fail(QStringLiteral("still waiting for %1 after %2 ms").arg(what).arg(timeoutMs), where);
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

bool ScreenTest::nextFrame(Where where)
{
    QQuickWindow *target = window();
    if (!target) {
        fail(QStringLiteral("nothing is loaded to draw"), where);
        return false;
    }
    // A grab lays out and draws the scene as it is now, at once.
    if (target->grabWindow().isNull()) {
        fail(QStringLiteral("the window could not be drawn"), where);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- accessibility

QStringList ScreenTest::unnamedControls() const
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and not the free function that does the search.
    return window() ? ::unnamedControls(window()->contentItem()) : QStringList();
}

bool ScreenTest::allControlsNamed(Where where)
{
    // unnamedControls() also returns an empty list when nothing is loaded, so without this check
    // an unloaded screen would pass.
    if (!window()) {
        fail(QStringLiteral("nothing is loaded to check"), where);
        return false;
    }
    const QStringList unnamed = unnamedControls();
    if (unnamed.isEmpty())
        return true;
    fail(QStringLiteral("controls without an accessible name (set Accessible.name):\n  ")
             + unnamed.join(QStringLiteral("\n  ")),
         where);
    return false;
}

bool ScreenTest::tabThrough(QStringList *names, bool backwards, int maxSteps, Where where)
{
    QQuickWindow *target = window();
    if (!target) {
        fail(QStringLiteral("nothing is loaded to move the focus in"), where);
        return false;
    }
    // Holds the items reached by Tab, in order; where the focus stood before the first press is
    // not recorded. With controls A, B and C and the focus on A, the presses reach B, C, A and
    // then B again, which ends the round on the fourth. A window therefore needs one step more
    // than it has stops, and the default of 80 covers 79.
    QList<QQuickItem *> met;
    for (int step = 1; step <= maxSteps; ++step) {
        QTest::keyClick(target, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // The ring follows the focus on the next frame's bindings.
        QCoreApplication::processEvents();
        QQuickItem *focused = target->activeFocusItem();
        if (!met.isEmpty() && focused == met.constFirst())
            return true; // round (a dialog's one button stays where it is)
        if (!met.isEmpty() && focused == met.constLast()) {
            fail(QStringLiteral("Tab did not move the focus from %1").arg(ItemTree::describe(focused)), where);
            return false;
        }
        // Coming back to an item other than the first means a loop that leaves some out: after A,
        // B, C a return to B would never reach A again.
        if (focused && met.contains(focused)) {
            fail(QStringLiteral("Tab went back to %1, not round to where it began").arg(ItemTree::describe(focused)),
                 where);
            return false;
        }
        const QString fault = FocusRings::fault(focused);
        if (!fault.isEmpty()) {
            fail(QStringLiteral("step %1 of Tab: %2").arg(step).arg(fault), where);
            return false;
        }
        met.append(focused);
        // Added only once the step has passed, so after a failure the list ends with the last good
        // control.
        if (names)
            names->append(accessibleNameOf(FocusRings::controlOf(focused)));
    }
    fail(QStringLiteral("the focus did not come round after %1 presses of Tab").arg(maxSteps), where);
    return false;
}

bool ScreenTest::focusOnNamedControl(Where where)
{
    QQuickWindow *target = window();
    const auto control = [target]() -> QQuickItem * {
        QQuickItem *focused = target ? target->activeFocusItem() : nullptr;
        return focused ? FocusRings::controlOf(focused) : nullptr;
    };
    // Reads the focus afresh on each call, since it can move between polls. All three must hold:
    // there is a control, it is interactive, and its accessible name is not empty.
    const auto named = [&] {
        QQuickItem *now = control();
        return now && isInteractiveControl(now) && !accessibleNameOf(now).isEmpty();
    };
    // A screen may hand the focus on once it is in place (on the next turn).
    const QDeadlineTimer deadline(5000);
    // Polls here and not through waitUntil, whose own failure would be recorded before the message
    // below that says where the focus is.
    while (!named() && !deadline.hasExpired())
        QTest::qWait(10);
    // Tested once more because the last wait may have brought the focus after the loop's final
    // check.
    if (named())
        return true;
    QQuickItem *now = control();
    fail(now ? QStringLiteral("the focus is on %1, not on a control with a name").arg(ItemTree::describe(now))
             : QStringLiteral("no item has the keyboard's focus"),
         where);
    return false;
}

// ---------------------------------------------------------------- pictures

QString ScreenTest::renderPath(const QString &screen, const QString &caseName, const QString &mode)
{
    return renderFolder() + QStringLiteral("/%1-%2-%3.png").arg(screen, caseName, mode);
}

bool ScreenTest::render(const QString &screen, const QString &caseName, Where where)
{
    QQuickWindow *target = window();
    if (!target) {
        fail(QStringLiteral("nothing is loaded to render"), where);
        return false;
    }
    if (!QDir().mkpath(renderFolder())) {
        fail(QStringLiteral("the folder %1 could not be made").arg(renderFolder()), where);
        return false;
    }
    Theme *theme = Theme::instance();
    // The theme object is shared beyond this screen, so its mode is kept and put back at the end.
    // A failed picture leaves the loop with break, not return, so that the restoring line still
    // runs.
    const QString before = theme->mode();
    bool ok = true;
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        theme->setMode(mode);
        // Colours animate to the new appearance: take the picture once three
        // frames a little apart are the same (two alone can match on a busy
        // machine, when no animation step ran between them). A screen that
        // never stops moving (a spinner) is taken as it is after a second
        // and a half, well past the longest colour change (about 0.3 s);
        // waiting longer only made every picture of a busy screen cost
        // seconds.
        QImage picture = target->grabWindow();
        const QDeadlineTimer settled(1500);
        int stillFor = 0;
        while (!settled.hasExpired()) {
            QTest::qWait(40);
            QImage next = target->grabWindow();
            // Counts matches in a row, and any difference starts again from zero. Frames P, Q, Q,
            // Q give 0, 1, 2, so the loop stops with three equal pictures, at least 80 ms after
            // the first of them.
            stillFor = next == picture ? stillFor + 1 : 0;
            picture = std::move(next);
            if (stillFor == 2)
                break;
        }
        const QString file = renderPath(screen, caseName, mode);
        QSaveFile out(file); // a viewer never sees half a picture
        // The order matters: a null picture never opens the file, and commit comes last. If an
        // earlier step fails, a picture already saved under that name stays as it was.
        if (picture.isNull() || !out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit()) {
            fail(QStringLiteral("the picture %1 could not be written").arg(file), where);
            ok = false;
            break;
        }
    }
    theme->setMode(before);
    return ok;
}
