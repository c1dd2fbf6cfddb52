#pragma once

#include "Model/SettingKinds.h"
#include "Store/StoreParts.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

// One token: a 24-bit sRGB value and an opacity for each appearance.
struct ThemeToken
{
    quint32 light;
    quint32 dark;
    double lightOpacity = 1.0;
    double darkOpacity = 1.0;

    QColor resolve(bool dark) const;
};

// The colour tokens every screen draws with, the user's appearance choice
// ("dark", "light", "system") and the appearance in effect. The choice is
// the store's theme setting: this object reads it from there, follows its
// changes and hands its own changes to the store, which writes varnel.theme
// and restyles the terminals. Without a store (a view shown on its own) the
// setting itself is read and written. A token picks its dark or light value
// from the appearance in effect each time it is read, so a change of choice
// or of the desktop's colour scheme recolours every binding at once.
class Theme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString symbolFamily READ symbolFamily CONSTANT)
    Q_PROPERTY(QColor panel READ panel NOTIFY darkChanged)
    Q_PROPERTY(QColor raised READ raised NOTIFY darkChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY darkChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY darkChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY darkChanged)
    Q_PROPERTY(QColor selected READ selected NOTIFY darkChanged)
    Q_PROPERTY(QColor well READ well NOTIFY darkChanged)
    Q_PROPERTY(QColor text READ text NOTIFY darkChanged)
    Q_PROPERTY(QColor text2 READ text2 NOTIFY darkChanged)
    Q_PROPERTY(QColor text3 READ text3 NOTIFY darkChanged)
    Q_PROPERTY(QColor text4 READ text4 NOTIFY darkChanged)
    Q_PROPERTY(QColor amber READ amber NOTIFY darkChanged)
    Q_PROPERTY(QColor blue READ blue NOTIFY darkChanged)
    Q_PROPERTY(QColor green READ green NOTIFY darkChanged)
    Q_PROPERTY(QColor coral READ coral NOTIFY darkChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY darkChanged)
    Q_PROPERTY(QColor addText READ addText NOTIFY darkChanged)
    Q_PROPERTY(QColor delText READ delText NOTIFY darkChanged)
    Q_PROPERTY(QColor red READ red NOTIFY darkChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY darkChanged)

public:
    // Bound to the shared store when there is one.
    explicit Theme(QObject *parent = nullptr);

    static Theme *instance();
    // Adds the app's own fonts to the font database, once. Before the first
    // window is made: a font added while a window exists makes it lay out
    // every text again on its next frame.
    static void loadFonts();

    // Makes `store` the holder of the choice (none: the setting itself).
    void bindStore(const StoreParts &store);

    // The token table, by name; nullptr for an unknown name.
    static const ThemeToken *token(const QString &name);
    static QStringList tokenNames();
    // "system" and "light" are kept; anything else, none included, is "dark".
    static QString modeFromSetting(const QVariant &stored);
    // Parses a raw appearance choice; no value for any other text.
    static std::optional<QString> parseMode(const QString &raw);
    // "agora", "45s", "12m", "3h", "2d".
    static QString ageText(qint64 seconds);

    QString mode() const;
    void setMode(const QString &mode);
    bool systemDark() const { return m_systemDark; }
    bool dark() const;

    QString fontFamily() const;
    QString monoFamily() const;
    QString symbolFamily() const;

    QColor panel() const { return get("panel"); }
    QColor raised() const { return get("raised"); }
    QColor ink() const { return get("ink"); }
    QColor hairline() const { return get("hairline"); }
    QColor hover() const { return get("hover"); }
    QColor selected() const { return get("selected"); }
    QColor well() const { return get("well"); }
    QColor text() const { return get("text"); }
    QColor text2() const { return get("text2"); }
    QColor text3() const { return get("text3"); }
    QColor text4() const { return get("text4"); }
    QColor amber() const { return get("amber"); }
    QColor blue() const { return get("blue"); }
    QColor green() const { return get("green"); }
    QColor coral() const { return get("coral"); }
    QColor accent() const { return get("accent"); }
    QColor addText() const { return get("addText"); }
    QColor delText() const { return get("delText"); }
    QColor red() const { return get("red"); }
    QColor windowBackground() const;

    // A token under a given appearance, for a view that must draw in the
    // other one (a preview, a forced sheet).
    Q_INVOKABLE QColor tokenFor(const QString &name, bool dark) const;
    // The agent kind's mark colour ("claude", "codex", ...).
    Q_INVOKABLE QColor brandColor(const QString &kind) const;
    Q_INVOKABLE QString age(const QDateTime &since, const QDateTime &now) const;
    // The choices of the "Tema" menu: [{ value, label }] in menu order.
    Q_INVOKABLE QVariantList modes() const;
    // Re-reads varnel.theme (after another writer changed it).
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void modeChanged();
    void systemDarkChanged();
    void darkChanged();

private:
    QColor get(const char *name) const;
    AppTheme choice() const;
    void choiceChanged();
    void updateSystemDark();
    bool eventFilter(QObject *watched, QEvent *event) override;

    StoreParts m_store;
    QMetaObject::Connection m_storeConnection;
    QString m_mode;     // the choice while no store holds it
    QString m_lastMode; // the choice last announced
    bool m_systemDark = true;
    bool m_lastDark = true;
};
