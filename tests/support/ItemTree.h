#pragma once

#include <QList>
#include <QString>

class QObject;
class QQuickItem;

// What the screen tests need to know about a tree of Qt Quick items.
namespace ItemTree {

// Every item below `root`, parents before their children.
QList<QQuickItem *> descendants(QQuickItem *root);
// "Button", "CapsuleButton", "MouseArea": the QML type an object was declared as.
QString typeName(const QObject *object);
// What a test message calls an item: its type, its name, where it sits and
// the nearest named item around it.
QString describe(const QQuickItem *item);

} // namespace ItemTree
