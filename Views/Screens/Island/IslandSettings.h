#pragma once

// The island's two user settings, read from the user settings and written
// back at every change (the appearance settings change them; the island
// follows at once).

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class QJSEngine;
class QQmlEngine;

class IslandSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // varnel.island.hideWhenActive, default false.
    Q_PROPERTY(bool hideWhenActive READ hideWhenActive WRITE setHideWhenActive NOTIFY hideWhenActiveChanged)
    // varnel.island.dotDigits, default true.
    Q_PROPERTY(bool dotDigits READ dotDigits WRITE setDotDigits NOTIFY dotDigitsChanged)

public:
    static IslandSettings *instance();
    static IslandSettings *create(QQmlEngine *, QJSEngine *);

    bool hideWhenActive() const { return m_hideWhenActive; }
    void setHideWhenActive(bool on);
    bool dotDigits() const { return m_dotDigits; }
    void setDotDigits(bool on);
    // Reads both again from the user settings (tests, and a settings file
    // changed under the app).
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void hideWhenActiveChanged();
    void dotDigitsChanged();

private:
    IslandSettings();
    void follow();

    QPointer<AppSettings> m_settings;
    bool m_hideWhenActive = false;
    bool m_dotDigits = true;
};
