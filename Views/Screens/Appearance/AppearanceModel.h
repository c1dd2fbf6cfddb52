#pragma once

// The appearance popover's settings, as the app already keeps them: the
// colour theme, the window glass, the terminals' text size and the sound
// cues. Each change is written at once (no save, no cancel), through the
// store or the glass setting, which apply it everywhere.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class AppearanceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "dark", "light" or "system".
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    // "solid", "frosted", "glass" or "clear".
    Q_PROPERTY(QString glass READ glass WRITE setGlass NOTIFY changed)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    // "12 pt".
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY changed)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY changed)

public:
    explicit AppearanceModel(QObject *parent = nullptr); // AppStore::shared()
    explicit AppearanceModel(AppStore *store, QObject *parent = nullptr);

    static constexpr int minFontSize = 10;
    static constexpr int maxFontSize = 18;

    QString theme() const;
    void setTheme(const QString &raw);
    QString glass() const;
    void setGlass(const QString &raw);
    int fontSize() const;
    void setFontSize(int size);
    QString fontSizeText() const;
    bool sounds() const;
    void setSounds(bool on);

Q_SIGNALS:
    void changed();

private:
    QPointer<AppStore> m_store;
};
