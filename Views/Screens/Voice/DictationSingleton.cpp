/*
 * Marks the shared dictation as C++-owned, so a dying engine does not delete it.
 */
#include "DictationSingleton.h"

#include <QQmlEngine>

Dictation *DictationSingleton::create(QQmlEngine *, QJSEngine *)
{
    Dictation *dictation = Dictation::shared();
    QQmlEngine::setObjectOwnership(dictation, QQmlEngine::CppOwnership);
    return dictation;
}
