#pragma once

// The appearance popover's settings: the colour theme and the window glass,
// the main panel's backdrop (wallpaper source, own picture, effect, dim,
// living background), the island's options and the menu-bar icon, the
// terminals' text size and the sound cues. Each change is written at once
// (no save, no cancel) into the one settings object, which every view
// follows.

#include "AppearanceChipsModel.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;
class WallpaperLoader;

class AppearanceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "dark", "light" or "system".
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    // "solid", "frosted", "glass" or "clear".
    Q_PROPERTY(QString glass READ glass WRITE setGlass NOTIFY changed)
    Q_PROPERTY(AppearanceChipsModel *sources READ sources CONSTANT)
    Q_PROPERTY(AppearanceChipsModel *effects READ effects CONSTANT)
    // The "Imagem" row (only with the own picture as the source) and its
    // button's words.
    // Why "Papel de parede do sistema" shows nothing, and what to do; else empty.
    Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY changed)
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY changed)
    Q_PROPERTY(QString imageButton READ imageButton NOTIFY changed)
    // The effect, dim and living rows (not with the source "off").
    Q_PROPERTY(bool showsEffects READ showsEffects NOTIFY changed)
    // "aplicando…" while a picture is being processed, else empty.
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(double dim READ dim WRITE setDim NOTIFY changed)
    Q_PROPERTY(bool living READ living WRITE setLiving NOTIFY changed)
    Q_PROPERTY(bool hideIsland READ hideIsland WRITE setHideIsland NOTIFY changed)
    Q_PROPERTY(bool dotDigits READ dotDigits WRITE setDotDigits NOTIFY changed)
    Q_PROPERTY(bool menuBarShown READ menuBarShown WRITE setMenuBarShown NOTIFY changed)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    // "12 pt".
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY changed)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY changed)
    // Whether importing opens the file chooser (tests turn it off and
    // answer importRequested themselves).
    Q_PROPERTY(bool opensChooser MEMBER m_opensChooser)

public:
    AppearanceModel(); // AppStore::shared()
    explicit AppearanceModel(const StoreParts &store, QObject *parent = nullptr);

    static constexpr int minFontSize = 10;
    static constexpr int maxFontSize = 18;
    static constexpr double maxDim = 0.8;

    QString theme() const;
    void setTheme(const QString &raw);
    QString glass() const;
    void setGlass(const QString &raw);
    AppearanceChipsModel *sources() const { return m_sources; }
    AppearanceChipsModel *effects() const { return m_effects; }
    QString sourceNote() const;
    bool showsImage() const;
    QString imageButton() const;
    bool showsEffects() const;
    QString busyText() const;
    double dim() const;
    void setDim(double dim);
    bool living() const;
    void setLiving(bool on);
    bool hideIsland() const;
    void setHideIsland(bool on);
    bool dotDigits() const;
    void setDotDigits(bool on);
    bool menuBarShown() const;
    void setMenuBarShown(bool on);
    int fontSize() const;
    void setFontSize(int size);
    QString fontSizeText() const;
    bool sounds() const;
    void setSounds(bool on);

    // A source chip: the own picture without one yet asks for a picture
    // (the source changes once it is in); any other sets the source, also
    // the one already set.
    Q_INVOKABLE void chooseSource(const QString &raw);
    Q_INVOKABLE void chooseEffect(const QString &raw);
    // Asks for a picture and imports it (the "Imagem" button).
    Q_INVOKABLE void importWallpaper();
    // Imports this file (the chooser's answer).
    Q_INVOKABLE void importFile(const QString &path);

Q_SIGNALS:
    void changed();
    void importRequested();

private:
    void refresh();
    WallpaperLoader *loader() const;

    StoreParts m_store;
    AppearanceChipsModel *m_sources;
    AppearanceChipsModel *m_effects;
    bool m_opensChooser = true;
};
