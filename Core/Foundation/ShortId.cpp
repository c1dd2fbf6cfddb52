/*
 * Cuts an id to six hex digits, so two ids can share one.
 */
#include "Foundation/ShortId.h"

QString shortTaskId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower().left(6);
}
