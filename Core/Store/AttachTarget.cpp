/*
 * Turns an attach target into the strings QML reads; an id left over under another kind is never
 * shown, since `kind` decides.
 */
#include "Store/AttachTarget.h"
#include "Foundation/IdText.h"

QString AttachTarget::kindName() const
{
    switch (kind) {
    case Kind::task:
        return QStringLiteral("task");
    case Kind::home:
        return QStringLiteral("home");
    case Kind::none:
        break;
    }
    return QStringLiteral("none");
}

QString AttachTarget::taskIDText() const
{
    if (kind != Kind::task)
        return QString();
    return IdText::of(taskID);
}
