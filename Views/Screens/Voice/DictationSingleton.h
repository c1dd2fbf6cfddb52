#pragma once

// QML reads the program's dictation as the `Dictation` singleton of
// Varnel.Screens: the one Dictation::shared(), in the app and in every test
// that installs its own with Dictation::setShared().

#include "Dictation/Dictation.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

struct DictationSingleton
{
    Q_GADGET
    QML_FOREIGN(Dictation)
    QML_NAMED_ELEMENT(Dictation)
    QML_SINGLETON

public:
    // Owned by C++, never by the engine.
    static Dictation *create(QQmlEngine *, QJSEngine *);
};
