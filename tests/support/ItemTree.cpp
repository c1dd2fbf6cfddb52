#include "support/ItemTree.h"

#include <QQuickItem>

namespace ItemTree {

namespace {

void collect(QQuickItem *item, QList<QQuickItem *> &into)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        into.append(child);
        collect(child, into);
    }
}

} // namespace

QList<QQuickItem *> descendants(QQuickItem *root)
{
    QList<QQuickItem *> all;
    collect(root, all);
    return all;
}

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

} // namespace ItemTree
