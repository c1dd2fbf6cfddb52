/*
 * Generates the members of an observable field inside a QObject class, which needs Q_OBJECT for
 * the properties and signals to work. An assignment from QML passes through the generated write
 * function into the same setter that C++ calls, so both follow one rule; reads for QML go through
 * StoreQml::toQml. The forwarding macros hold no value: they call part() on each access, so that
 * argument must name a member function, and they only declare the signal, which the class using
 * them has to emit itself. Each macro ends in a private section, so members declared after one are
 * private until another access specifier.
 */
#pragma once

// Declares one observed field of the store: its storage, a C++ getter, a
// setter that follows the store's assignment rule, an in-place editor, the
// change signal and the QML property.
//
// The assignment rule:
//  - an assignment of an equal value stores it and tells no observer;
//  - a different value is stored and the change signal is emitted;
//  - the field's change handler (the _H forms) runs after every assignment,
//    also of an equal value, right after the value is stored and before the
//    signal, and is given the previous value;
//  - an in-place change (editName) always emits, even when nothing changed,
//    and runs the handler with the value from before the change.

#include "Model/QmlValue.h"

#include <utility>

// The storage, getters and signal that the field macros share. STORE_FIELD(int, zoom, Zoom) gives
// m_zoom, zoom(), zoomValue() and zoomChanged() from here, and setZoom() and editZoom() from its
// own body; the capitalised name is passed separately because the preprocessor cannot change a
// letter's case. A Type with a comma in it, such as QHash<QUuid, int>, would be split into two
// macro arguments, so it needs an alias first. The braces value-initialise the field, so a number
// starts at 0. The plain getter returns a reference to the live member: copy it if the old value
// must outlast a change.
#define STORE_FIELD_COMMON(Type, name, Name)                                                       \
public:                                                                                            \
    const Type &name() const { return m_##name; }                                                  \
    QVariant name##Value() const { return StoreQml::toQml(m_##name); }                             \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:                                                                                           \
    Type m_##name{};

// A field without a change handler.
#define STORE_FIELD(Type, name, Name)                                                              \
    Q_PROPERTY(QVariant name READ name##Value NOTIFY name##Changed)                                \
    STORE_FIELD_COMMON(Type, name, Name)                                                           \
public:                                                                                            \
    void set##Name(Type value)                                                                     \
    {                                                                                              \
        const bool same = (m_##name == value);                                                     \
        m_##name = std::move(value);                                                               \
        if (!same)                                                                                 \
            Q_EMIT name##Changed();                                                                \
    }                                                                                              \
    template<class F>                                                                              \
    void edit##Name(F &&change)                                                                    \
    {                                                                                              \
        change(m_##name);                                                                          \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
                                                                                                   \
private:

// A field whose change handler `name##Assigned(const Type &old)` runs after
// every assignment and in-place change.
#define STORE_FIELD_H(Type, name, Name)                                                            \
    Q_PROPERTY(QVariant name READ name##Value NOTIFY name##Changed)                                \
    STORE_FIELD_COMMON(Type, name, Name)                                                           \
public:                                                                                            \
    void set##Name(Type value)                                                                     \
    {                                                                                              \
        const bool same = (m_##name == value);                                                     \
        Type old = std::exchange(m_##name, std::move(value));                                      \
        name##Assigned(old);                                                                       \
        if (!same)                                                                                 \
            Q_EMIT name##Changed();                                                                \
    }                                                                                              \
    template<class F>                                                                              \
    void edit##Name(F &&change)                                                                    \
    {                                                                                              \
        Type old = m_##name;                                                                       \
        change(m_##name);                                                                          \
        name##Assigned(old);                                                                       \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    void name##Assigned(const Type &old);

// The same two forms, also writable from QML through `StoreQml::fromQml`.
#define STORE_FIELD_W(Type, name, Name)                                                            \
    Q_PROPERTY(QVariant name READ name##Value WRITE name##Write NOTIFY name##Changed)              \
public:                                                                                            \
    void name##Write(const QVariant &v)                                                            \
    {                                                                                              \
        if (auto value = StoreQml::fromQml<Type>(v))                                               \
            set##Name(std::move(*value));                                                          \
    }                                                                                              \
    STORE_FIELD_COMMON(Type, name, Name)                                                           \
public:                                                                                            \
    void set##Name(Type value)                                                                     \
    {                                                                                              \
        const bool same = (m_##name == value);                                                     \
        m_##name = std::move(value);                                                               \
        if (!same)                                                                                 \
            Q_EMIT name##Changed();                                                                \
    }                                                                                              \
                                                                                                   \
private:

// A QML value that fromQml cannot convert is dropped before the setter, so neither handler nor
// signal runs. Equality is tested first because the exchange overwrites the old value. With the
// field at 3, setting 3 runs the handler with old 3 and emits nothing; setting 5 runs it with old
// 3 while the getter already gives 5, then emits. The old value is a local, so the handler must
// not keep its reference. A handler that assigns the same field again nests a full round, whose
// signal goes out before the outer one. The in-place editor copies the whole value first, which
// costs for large lists.
#define STORE_FIELD_WH(Type, name, Name)                                                           \
    Q_PROPERTY(QVariant name READ name##Value WRITE name##Write NOTIFY name##Changed)              \
public:                                                                                            \
    void name##Write(const QVariant &v)                                                            \
    {                                                                                              \
        if (auto value = StoreQml::fromQml<Type>(v))                                               \
            set##Name(std::move(*value));                                                          \
    }                                                                                              \
    STORE_FIELD_COMMON(Type, name, Name)                                                           \
public:                                                                                            \
    void set##Name(Type value)                                                                     \
    {                                                                                              \
        const bool same = (m_##name == value);                                                     \
        Type old = std::exchange(m_##name, std::move(value));                                      \
        name##Assigned(old);                                                                       \
        if (!same)                                                                                 \
            Q_EMIT name##Changed();                                                                \
    }                                                                                              \
    template<class F>                                                                              \
    void edit##Name(F &&change)                                                                    \
    {                                                                                              \
        Type old = m_##name;                                                                       \
        change(m_##name);                                                                          \
        name##Assigned(old);                                                                       \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    void name##Assigned(const Type &old);

// A field that lives on one of the store's parts, still read as a property
// of the store itself (QML's `Store` singleton): its QML getter reads the
// part's, and the store sends its change signal right after the part's.
#define STORE_FIELD_FORWARD(part, name)                                                            \
    Q_PROPERTY(QVariant name READ name##Value NOTIFY name##Changed)                                \
public:                                                                                            \
    QVariant name##Value() const { return part().name##Value(); }                                  \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:

// The same, also writable from QML (the part's field is STORE_FIELD_W/_WH).
#define STORE_FIELD_FORWARD_W(part, name)                                                          \
    Q_PROPERTY(QVariant name READ name##Value WRITE name##Write NOTIFY name##Changed)              \
public:                                                                                            \
    QVariant name##Value() const { return part().name##Value(); }                                  \
    void name##Write(const QVariant &v) { part().name##Write(v); }                                 \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:
