/*
 * Finds controls without a name by walking ItemTree::descendants and putting two questions to each
 * visible item: is it interactive, and does it have a name. Both answers start from the attached
 * object that accessibleOf finds, which may be null. The single-item functions at the end use the
 * same two helpers, so they agree with the list, but they skip its checks for visibility and
 * Accessible.ignored.
 */
#include "support/UnnamedControls.h"

#include "support/ItemTree.h"

#include <QAccessible>
#include <QQuickItem>

namespace {

// The object behind `Accessible.*` on an item, when the QML set any of it.
QObject *accessibleOf(const QQuickItem *item)
{
    // The attached object is a plain QObject, so it appears among children() and not among
    // childItems().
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
    // Roles outside the list, such as static text, do not make an item a control, though its type
    // or a click handler still can.
    default:
        return false;
    }
}

bool takesClicks(const QObject *handler)
{
    // An area with no accepted buttons only watches hovering, so it does not count as taking
    // clicks.
    return handler->property("enabled").toBool() && handler->property("acceptedButtons").toInt() != 0;
}

bool isInteractive(const QQuickItem *item, const QObject *accessible)
{
    static const char *const controls[] = {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider",
                                           "QQuickRangeSlider", "QQuickSpinBox", "QQuickDial"};
    for (const char *control : controls)
        if (item->inherits(control))
            return true;
    // A read-only text is not settled here: the role and click checks below can still make it
    // interactive.
    if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        && !item->property("readOnly").toBool())
        return true;
    if (accessible && isControlRole(accessible->property("role").toInt()))
        return true;
    // A MouseArea is itself an item, so it is looked up among the child items, and its parent is
    // the one that counts as the control.
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        if (child->inherits("QQuickMouseArea") && child->isVisible() && takesClicks(child))
            return true;
    // A TapHandler is not an item and has no visibility of its own, so it is looked up among the
    // plain children.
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
        // A name made only of spaces counts as missing and falls through to the control's own
        // text.
        if (!name.isEmpty())
            return name;
    }
    // An icon-only button has an empty text, so it ends up with no name and is reported.
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString().trimmed();
    if (item->inherits("QQuickComboBox"))
        return item->property("displayText").toString().trimmed();
    return {};
}

} // namespace

QStringList unnamedControls(QQuickItem *root)
{
    QStringList unnamed;
    if (!root)
        return unnamed;
    const QList<QQuickItem *> all = ItemTree::descendants(root);
    for (const QQuickItem *candidate : all) {
        if (!candidate->isVisible())
            continue;
        const QObject *accessible = accessibleOf(candidate);
        // Only the item's own flag counts here: a control nested under an ignored item is still
        // checked.
        if (accessible && accessible->property("ignored").toBool())
            continue;
        if (isInteractive(candidate, accessible) && accessibleName(candidate, accessible).isEmpty())
            unnamed.append(ItemTree::describe(candidate));
    }
    return unnamed;
}

QString accessibleNameOf(const QQuickItem *item)
{
    return item ? accessibleName(item, accessibleOf(item)) : QString();
}

bool isInteractiveControl(const QQuickItem *item)
{
    return item && isInteractive(item, accessibleOf(item));
}
