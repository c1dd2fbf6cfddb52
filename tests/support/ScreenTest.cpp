#include "support/ScreenTest.h"

// This library is built before the views' and without their include path;
// the test programs that use it link the views.
#include "../../Views/Design/Theme.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QStyleHints>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest>

namespace {

void fail(const QString &message, const std::source_location &where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

// "Button", "CapsuleButton", "MouseArea": the QML type an item was declared as.
QString typeName(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype generated = name.indexOf(QLatin1String("_QML"));
    if (generated > 0)
        name.truncate(generated);
    if (name.startsWith(QLatin1String("QQuick")))
        name.remove(0, 6);
    return name;
}

// What a test message calls an item: its type, its name, where it sits and
// the nearest named item around it.
QString describe(const QQuickItem *item)
{
    QString text = typeName(item);
    if (!item->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(item->objectName());
    const QPointF at = item->mapToScene(QPointF(0, 0));
    text += QStringLiteral(" at %1,%2 (%3x%4)")
                .arg(qRound(at.x())).arg(qRound(at.y()))
                .arg(qRound(item->width())).arg(qRound(item->height()));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty()) {
            text += QStringLiteral(" inside \"%1\"").arg(up->objectName());
            break;
        }
    }
    return text;
}

void collect(QQuickItem *item, QList<QQuickItem *> &into)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        into.append(child);
        collect(child, into);
    }
}

// The object behind `Accessible.*` on an item, when the QML set any of it.
QObject *accessibleOf(const QQuickItem *item)
{
    const QObjectList children = item->children();
    for (QObject *child : children)
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

bool isControlRole(int role)
{
    switch (QAccessible::Role(role)) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

bool takesClicks(const QObject *handler)
{
    return handler->property("enabled").toBool() && handler->property("acceptedButtons").toInt() != 0;
}

bool isInteractive(const QQuickItem *item, const QObject *accessible)
{
    static const char *const controls[] = {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider",
                                           "QQuickRangeSlider", "QQuickSpinBox", "QQuickDial"};
    for (const char *control : controls)
        if (item->inherits(control))
            return true;
    if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool())
        return true;
    if (accessible && isControlRole(accessible->property("role").toInt()))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        if (child->inherits("QQuickMouseArea") && child->isVisible() && takesClicks(child))
            return true;
    const QObjectList objects = item->children();
    for (const QObject *object : objects)
        if (object->inherits("QQuickTapHandler") && takesClicks(object))
            return true;
    return false;
}

// The name a screen reader reads. Controls name themselves (a button by its
// text) only while the platform's accessibility is on, which it never is
// offscreen, so that implicit name is read here the way they would set it.
QString accessibleName(const QQuickItem *item, const QObject *accessible)
{
    if (accessible) {
        const QString name = accessible->property("name").toString().trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString().trimmed();
    if (item->inherits("QQuickComboBox"))
        return item->property("displayText").toString().trimmed();
    return {};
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
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // A steady text cursor, so a picture does not depend on when it is taken.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

ScreenTest::~ScreenTest()
{
    clear();
}

void ScreenTest::clear()
{
    m_view.reset();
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
    m_component->setData(qml, QUrl(QStringLiteral("qrc:/screentest/Inline.qml")));
    return finishLoad(size, where);
}

bool ScreenTest::finishLoad(QSize size, Where where)
{
    QQmlComponent &component = *m_component;
    const QString source = component.url().toString();
    if (component.isLoading() && !waitUntil([&] { return !component.isLoading(); }, source, 5000, where))
        return false;
    if (component.isError()) {
        fail(QStringLiteral("%1 did not load:\n%2").arg(source, component.errorString().trimmed()), where);
        return false;
    }
    // A binding that fails while the screen is made and first shown is a
    // fault of the screen, not noise.
    QStringList warnings;
    const QMetaObject::Connection listening = QObject::connect(
        m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [&warnings](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings.append(error.toString());
        });
    const bool shown = createAndShow(size, source, where);
    QObject::disconnect(listening);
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
        if (size.isValid())
            window->resize(size);
        shown = window;
    } else if (auto *item = qobject_cast<QQuickItem *>(root)) {
        m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setContent(component.url(), &component, item); // the view owns the item now
        m_view->resize(size.isValid() ? size : QSize(qMax(1, qCeil(item->width())), qMax(1, qCeil(item->height()))));
        shown = m_view.get();
    } else {
        fail(QStringLiteral("%1: the root is a %2, neither an Item nor a Window").arg(source, typeName(root)), where);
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
    QList<QQuickItem *> all;
    collect(scope, all);
    QList<QQuickItem *> visible;
    int hidden = 0;
    for (QQuickItem *candidate : std::as_const(all)) {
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
                 .arg(objectName, scope == window()->contentItem() ? QStringLiteral("in the window")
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
    if (!target)
        return nullptr; // the lookup that produced it has failed already
    if (!window() || target->window() != window()) {
        fail(QStringLiteral("%1 is not in the loaded window").arg(describe(target)), where);
        return nullptr;
    }
    if (!target->isVisible()) {
        fail(QStringLiteral("%1 is not visible").arg(describe(target)), where);
        return nullptr;
    }
    scenePoint = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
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

bool ScreenTest::click(QQuickItem *target, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Where where)
{
    QPoint at;
    if (!mapped(target, at, where))
        return false;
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
        QTest::sendKeyEvent(QTest::Click, target, code, character, Qt::NoModifier);
    }
    return true;
}

bool ScreenTest::waitUntil(const std::function<bool()> &condition, const QString &what, int timeoutMs, Where where)
{
    const QDeadlineTimer deadline(timeoutMs);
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
    QStringList unnamed;
    if (!window())
        return unnamed;
    QList<QQuickItem *> all;
    collect(window()->contentItem(), all);
    for (const QQuickItem *candidate : std::as_const(all)) {
        if (!candidate->isVisible())
            continue;
        const QObject *accessible = accessibleOf(candidate);
        if (accessible && accessible->property("ignored").toBool())
            continue;
        if (isInteractive(candidate, accessible) && accessibleName(candidate, accessible).isEmpty())
            unnamed.append(describe(candidate));
    }
    return unnamed;
}

bool ScreenTest::allControlsNamed(Where where)
{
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
    const QString before = theme->mode();
    bool ok = true;
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        theme->setMode(mode);
        // Colours animate to the new appearance: take the picture once two
        // frames a little apart are the same. A screen that never stops
        // moving (a spinner) is taken as it is after a while.
        QImage picture = target->grabWindow();
        for (int tries = 0; tries < 40; ++tries) {
            QTest::qWait(40);
            QImage next = target->grabWindow();
            const bool still = next == picture;
            picture = std::move(next);
            if (still)
                break;
        }
        const QString file = renderPath(screen, caseName, mode);
        if (picture.isNull() || !picture.save(file)) {
            fail(QStringLiteral("the picture %1 could not be written").arg(file), where);
            ok = false;
            break;
        }
    }
    theme->setMode(before);
    return ok;
}

// ---------------------------------------------------------------- delegates

DelegateWatch::DelegateWatch(QQuickItem *view, ScreenTest::Where where)
    : m_view(view)
{
    if (!view) {
        fail(QStringLiteral("DelegateWatch needs the list item"), where);
        return;
    }
    QQuickItem *content = view->inherits("QQuickFlickable") ? view->property("contentItem").value<QQuickItem *>()
                                                           : nullptr;
    m_container = content ? content : view;
    const QList<QQuickItem *> children = m_container->childItems();
    for (QQuickItem *child : children) {
        m_known.append(child);
        if (isDelegate(child))
            m_start.append(child);
    }
    m_childrenChanged = QObject::connect(m_container, &QQuickItem::childrenChanged, m_container, [this] {
        const QList<QQuickItem *> now = m_container->childItems();
        for (QQuickItem *child : now) {
            const bool known = std::any_of(m_known.cbegin(), m_known.cend(),
                                           [child](const QPointer<QQuickItem> &seen) { return seen == child; });
            if (!known) {
                m_known.append(child);
                m_added.append(child);
            }
        }
    });
}

DelegateWatch::~DelegateWatch()
{
    QObject::disconnect(m_childrenChanged);
}

// A list view keeps its highlight, header and footer among its rows.
bool DelegateWatch::isDelegate(const QQuickItem *child) const
{
    if (!m_view || m_container == m_view)
        return true;
    for (const char *other : {"highlightItem", "headerItem", "footerItem"})
        if (m_view->property(other).value<QQuickItem *>() == child)
            return false;
    return true;
}

int DelegateWatch::watched() const
{
    return int(m_start.size());
}

int DelegateWatch::lost() const
{
    // A view lets go of a delegate by taking it out and deleting it later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(std::count_if(m_start.cbegin(), m_start.cend(), [this](const QPointer<QQuickItem> &delegate) {
        return !delegate || delegate->parentItem() != m_container;
    }));
}

int DelegateWatch::created() const
{
    return int(std::count_if(m_added.cbegin(), m_added.cend(), [this](const QPointer<QQuickItem> &item) {
        return item && item->parentItem() == m_container && isDelegate(item);
    }));
}
