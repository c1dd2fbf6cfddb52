#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

// The user's window glass level, kept in the setting varnel.window.glass:
// "solid", "frosted" (the default), "glass" or "clear". Any other stored text
// reads as "frosted". While a store exists (AppStore::shared() when the
// instance is made), the level is its settings object's.
class AppSettings;
class WindowGlassSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY levelChanged)
    // Whether the content gets its own glass (glass and clear).
    Q_PROPERTY(bool seeThrough READ seeThrough NOTIFY levelChanged)
public:
    explicit WindowGlassSetting(QObject *parent = nullptr);
    static WindowGlassSetting *instance();

    static std::optional<QString> parse(const QString &raw);
    static QString fromSetting(const QVariant &stored);

    QString level() const { return m_level; }
    void setLevel(const QString &level);
    bool seeThrough() const;

    // The choices of the "Vidro da janela" menu: [{ value, label }].
    Q_INVOKABLE QVariantList levels() const;
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void levelChanged();

private:
    QString m_level;
    QPointer<AppSettings> m_settings;
};
