/*
 * Lists texts that are drawn but not announced. Visible Text items with words in them are first
 * filtered by leftOut, which climbs their ancestors, and the rest are looked up in Qt's
 * accessibility layer. Only a text with no interface or a blank name there is reported.
 */
#include "support/UnreadTexts.h"

#include "support/ItemTree.h"

#include <QAccessible>
#include <QQuickItem>

namespace {

// The object behind `Accessible.*` on an item, when the QML set any of it.
QObject *accessibleOf(const QQuickItem *item)
{
    const QObjectList children = item->children();
    for (QObject *child : children)
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

bool speaksForItsContent(const QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox"))
        return true;
    const QObject *accessible = accessibleOf(item);
    if (!accessible)
        return false;
    // A container with any other role, such as a group, does not excuse the texts inside it.
    switch (QAccessible::Role(accessible->property("role").toInt())) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

bool leftOut(const QQuickItem *text)
{
    // The climb goes on past the `root` given to unreadTexts, so an ignored item above it counts
    // as well.
    for (const QQuickItem *item = text; item; item = item->parentItem()) {
        if (const QObject *accessible = accessibleOf(item); accessible && accessible->property("ignored").toBool())
            return true;
        // The text itself is skipped: a Text with a Link role of its own must still have a name.
        if (item != text && speaksForItsContent(item))
            return true;
    }
    return false;
}

} // namespace

QStringList unreadTexts(QQuickItem *root)
{
    QStringList unread;
    if (!root)
        return unread;
    const QList<QQuickItem *> all = ItemTree::descendants(root);
    for (QQuickItem *candidate : all) {
        if (!candidate->isVisible() || !candidate->inherits("QQuickText"))
            continue;
        const QString shown = candidate->property("text").toString().trimmed();
        if (shown.isEmpty() || leftOut(candidate))
            continue;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(candidate);
        // Passing both values to one arg() call fills them together, so a "%2" inside the shown
        // text stays as it is.
        if (!spoken || spoken->text(QAccessible::Name).trimmed().isEmpty())
            unread.append(QStringLiteral("\"%1\" in %2").arg(shown.left(60), ItemTree::describe(candidate)));
    }
    return unread;
}
