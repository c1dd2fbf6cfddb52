#pragma once

#include "Design/Choreo.h"
#include "Design/Facts.h"
#include "Design/Motion.h"
#include "Design/Symbols.h"
#include "Design/Theme.h"
#include "Design/WindowGlassSetting.h"

#include <QQmlEngine>

// The design system's shared objects as singletons of Varnel.Design. Every
// engine (the app may run more than one, each test has its own) gets the one
// C++-owned instance and never deletes it. The registration goes through
// these declarations rather than the classes themselves because Qt 6.4
// builds a fresh object for a default-constructible singleton even when the
// class offers create().

namespace DesignSingletons {

template <typename T>
T *shared(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

} // namespace DesignSingletons

struct ThemeSingleton
{
    Q_GADGET
    QML_FOREIGN(Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
public:
    static Theme *create(QQmlEngine *, QJSEngine *) { return DesignSingletons::shared(Theme::instance()); }
};

struct MotionSingleton
{
    Q_GADGET
    QML_FOREIGN(Motion)
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
public:
    static Motion *create(QQmlEngine *, QJSEngine *) { return DesignSingletons::shared(Motion::instance()); }
};

struct SymbolsSingleton
{
    Q_GADGET
    QML_FOREIGN(Symbols)
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
public:
    static Symbols *create(QQmlEngine *, QJSEngine *) { return DesignSingletons::shared(Symbols::instance()); }
};

struct FactsSingleton
{
    Q_GADGET
    QML_FOREIGN(Facts)
    QML_NAMED_ELEMENT(Facts)
    QML_SINGLETON
public:
    static Facts *create(QQmlEngine *, QJSEngine *) { return DesignSingletons::shared(Facts::instance()); }
};

struct ChoreoSingleton
{
    Q_GADGET
    QML_FOREIGN(Choreo)
    QML_NAMED_ELEMENT(Choreo)
    QML_SINGLETON
public:
    static Choreo *create(QQmlEngine *, QJSEngine *) { return DesignSingletons::shared(Choreo::shared()); }
};

struct WindowGlassSettingSingleton
{
    Q_GADGET
    QML_FOREIGN(WindowGlassSetting)
    QML_NAMED_ELEMENT(WindowGlassSetting)
    QML_SINGLETON
public:
    static WindowGlassSetting *create(QQmlEngine *, QJSEngine *)
    {
        return DesignSingletons::shared(WindowGlassSetting::instance());
    }
};
