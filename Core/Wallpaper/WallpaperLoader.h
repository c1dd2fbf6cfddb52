#pragma once

// Keeps the store's backdrop picture (wallpaperImage) in step with the
// wallpaper settings: finds the source picture (the desktop's or the
// imported one), processes it with the chosen effect on a worker, caches the
// result as cache-<hash>.jpg and publishes it; and imports the person's
// own picture. Main thread only; every file and process touch, and every
// decode, happens on its own thread pool.
//
// A reload works out a cache key (picture path, modification time,
// effect); the same key as last time does nothing, a cached backdrop is
// read back, anything else is processed. A result whose key is no longer
// the current one is dropped; wallpaperBusy holds while any processing
// runs.

#include "Model/SettingKinds.h"
#include "Store/StoreParts.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class WallpaperLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasCustomWallpaper READ hasCustomWallpaper NOTIFY hasCustomWallpaperChanged)
    // The desktop's picture is the source and the desktop named none (or
    // one that is not there), so there is no backdrop.
    Q_PROPERTY(bool desktopPictureMissing READ desktopPictureMissing NOTIFY desktopPictureMissingChanged)

public:
    struct Options
    {
        QString folder;                                       // default: the data folder's `wallpaper`
        std::function<std::optional<QString>()> desktopPicture; // default: DesktopPicture::find()
    };

    // Follows the store's wallpaper settings and the application becoming
    // active (a changed desktop picture is picked up then), and reloads
    // once now.
    explicit WallpaperLoader(const StoreParts &store, QObject *parent = nullptr);
    WallpaperLoader(const StoreParts &store, Options options, QObject *parent = nullptr);
    ~WallpaperLoader() override;

    static WallpaperLoader *shared();
    static void setShared(WallpaperLoader *loader);

    bool hasCustomWallpaper() const { return m_hasCustom; }
    bool desktopPictureMissing() const { return m_desktopMissing; }
    QString key() const { return m_key; }
    QString folder() const { return m_options.folder; }
    // How many pictures were processed (not read from the cache).
    int processedCount() const { return m_processed; }

    Q_INVOKABLE void reload();
    // Copies the chosen file in as the own picture, then makes it the
    // source; a failure goes to the store's error alert.
    Q_INVOKABLE void importPicture(const QString &path);

    // The error shown when the desktop's picture cannot be processed.
    static QString desktopPictureError();

Q_SIGNALS:
    void hasCustomWallpaperChanged();
    void desktopPictureMissingChanged();
    // A reload or an import finished its work (tests wait on it).
    void settled();

private:
    struct Located
    {
        QString path;
        QString key;
        bool cached = false;
        bool hasCustom = false;
    };
    struct Result
    {
        QImage image;
        bool processed = false;
    };

    void located(int generation, WallpaperSource source, const Located &found);
    void finished(const QString &key, WallpaperSource source, const Result &result);
    void setHasCustom(bool has);
    void setDesktopMissing(bool missing);

    StoreParts m_store;
    Options m_options;
    QThreadPool m_pool;
    QString m_key;
    int m_generation = 0;
    int m_jobs = 0;
    int m_processed = 0;
    bool m_hasCustom = false;
    bool m_desktopMissing = false;
};
