/*
 * Runs each reload in two worker steps, with a return to the owner's thread after each: one finds
 * the picture and its key, the next reads or processes the backdrop, and finished() publishes it.
 * The workers get copies of what they need and never touch the loader's members, so these need no
 * lock. m_generation tells whether a lookup is still the latest, m_key whether a finished picture
 * is still wanted. Changed settings, the application becoming active and an import all lead back
 * to reload().
 */
#include "Wallpaper/WallpaperLoader.h"

#include "Store/AppSettings.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Wallpaper/DesktopPicture.h"
#include "Wallpaper/WallpaperCache.h"
#include "Wallpaper/WallpaperProcessor.h"

#include <QDateTime>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Not owned: null until setShared(), and cleared when the loader it points to is destroyed.
WallpaperLoader *g_shared = nullptr;

// Runs `work` on the pool and hands its result to `done` on this object's
// thread, unless the object is gone by then.
template<class Work, class Done>
void runThen(QObject *owner, QThreadPool *pool, Work work, Done done)
{
    using Value = std::invoke_result_t<Work &>;
    auto *watcher = new QFutureWatcher<Value>(owner);
    // Connected before setFuture(), so that even a job that ends at once is noticed. With `owner`
    // as context, the call runs on its thread and is dropped with it.
    QObject::connect(watcher, &QFutureWatcher<Value>::finished, owner, [watcher, done = std::move(done)] {
        // Deferred, because the watcher is still emitting and its result is read on the next line.
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(pool, std::move(work)));
}
} // namespace

WallpaperLoader::WallpaperLoader(const StoreParts &store, QObject *parent)
    : WallpaperLoader(store, Options{}, parent)
{
}

WallpaperLoader::WallpaperLoader(const StoreParts &store, Options options, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_options(std::move(options))
{
    if (m_options.folder.isEmpty())
        m_options.folder = WallpaperCache::folder();
    if (!m_options.desktopPicture)
        m_options.desktopPicture = [] { return DesktopPicture::find(); };
    // With two threads, one long-running picture still leaves room for the next reload's lookup.
    m_pool.setMaxThreadCount(2);
    connect(store.settings, &AppSettings::wallpaperSourceChanged, this, &WallpaperLoader::reload);
    connect(store.settings, &AppSettings::wallpaperFilterChanged, this, &WallpaperLoader::reload);
    // Under a plain QCoreApplication the cast gives null, and only the settings and direct calls
    // trigger a reload.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                reload();
        });
    }
    reload();
}

WallpaperLoader::~WallpaperLoader()
{
    if (g_shared == this)
        g_shared = nullptr;
    // Blocks until queued and running jobs have ended. Their results are not delivered: the
    // watchers are children of this object and go with it.
    m_pool.waitForDone();
}

WallpaperLoader *WallpaperLoader::shared() { return g_shared; }
void WallpaperLoader::setShared(WallpaperLoader *loader) { g_shared = loader; }

QString WallpaperLoader::desktopPictureError()
{
    return QStringLiteral("Não consegui ler o wallpaper da área de trabalho (os animados e as apresentações de "
                          "slides não são imagens comuns). Escolha \"Imagem minha\" e importe uma imagem.");
}

void WallpaperLoader::reload()
{
    if (!m_store)
        return;
    // Makes every lookup still under way outdated; located() compares its number with the latest.
    const int generation = ++m_generation;
    const WallpaperSource source = m_store.settings->wallpaperSource();
    const WallpaperFilter filter = m_store.settings->wallpaperFilter();
    const QString folder = m_options.folder;
    const auto desktop = m_options.desktopPicture;
    runThen(
        this, &m_pool,
        [source, filter, folder, desktop] {
            Located found;
            // Looked up for any source, since hasCustomWallpaper is kept up to date even while the
            // desktop's picture is shown.
            const std::optional<QString> custom = WallpaperCache::customPicture(folder);
            found.hasCustom = custom.has_value();
            std::optional<QString> path;
            if (source == WallpaperSource::mac)
                path = desktop();
            else if (source == WallpaperSource::custom)
                path = custom;
            if (!path)
                return found;
            found.path = *path;
            found.key = WallpaperCache::cacheKey(*path, WallpaperCache::modifiedSeconds(*path), filter);
            // Only decides whether the busy state is shown. The second job checks the file again,
            // as pruning may have removed it by then.
            found.cached = QFile::exists(WallpaperCache::cacheFile(folder, found.key));
            return found;
        },
        [this, generation, source](const Located &found) { located(generation, source, found); });
}

void WallpaperLoader::located(int generation, WallpaperSource source, const Located &found)
{
    setHasCustom(found.hasCustom);
    // A newer reload is on its way with newer settings.
    if (generation != m_generation || !m_store) {
        Q_EMIT settled();
        return;
    }
    setDesktopMissing(source == WallpaperSource::mac && found.path.isEmpty());
    if (found.path.isEmpty()) {
        // An empty key also makes finished() drop any picture still being processed, so it cannot
        // reappear over the cleared backdrop.
        m_key.clear();
        m_store.live->setWallpaperImage(WallpaperPicture{});
        Q_EMIT settled();
        return;
    }
    // Already published or still in work, as when the application is activated with nothing
    // changed. A picture that failed keeps its key too, so its error is not repeated on each
    // activation.
    if (found.key == m_key) {
        Q_EMIT settled();
        return;
    }
    m_key = found.key;
    const QString key = found.key;
    const QString path = found.path;
    const QString folder = m_options.folder;
    const WallpaperFilter filter = m_store.settings->wallpaperFilter();
    // A cached backdrop is only a read: no "aplicando…" for it.
    if (!found.cached) {
        ++m_jobs;
        m_store.live->setWallpaperBusy(true);
    }
    // Remembers whether this job raised m_jobs, whatever the worker ends up doing: a cached file
    // that cannot be decoded is processed without having been counted.
    const bool counted = !found.cached;
    runThen(
        this, &m_pool,
        [key, path, folder, filter] {
            Result result;
            const QString cache = WallpaperCache::cacheFile(folder, key);
            // The cache is in the data folder, where anything may have
            // been put: read back as any picture is.
            if (QFile::exists(cache))
                result.image = WallpaperProcessor::load(cache);
            if (!result.image.isNull()) {
                // Recently used: pruning keeps it.
                QFile file(cache);
                // setFileTime() needs an open file; ReadWrite keeps the contents, where WriteOnly
                // alone would truncate them.
                if (file.open(QIODevice::ReadWrite))
                    file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
                return result;
            }
            result.processed = true;
            const QByteArray bytes = WallpaperProcessor::process(path, filter);
            // Decoded from the JPEG bytes about to be stored. A failed process() gives no bytes,
            // hence a null image, and nothing is cached.
            result.image = QImage::fromData(bytes, "jpg");
            if (!result.image.isNull())
                WallpaperCache::store(folder, key, bytes);
            return result;
        },
        [this, key, source, counted](const Result &result) {
            // The decrement comes before the m_store test so the count stays right without a
            // store. With two jobs running, the first to end leaves 1 and the busy state stays on.
            if (counted && --m_jobs == 0 && m_store)
                m_store.live->setWallpaperBusy(false);
            finished(key, source, result);
        });
}

void WallpaperLoader::finished(const QString &key, WallpaperSource source, const Result &result)
{
    if (result.processed)
        ++m_processed;
    // Compared by key, not generation: a later reload that found the same key stopped early and
    // relies on this very result.
    if (!m_store || key != m_key) {
        Q_EMIT settled();
        return;
    }
    if (!result.image.isNull()) {
        m_store.live->setWallpaperImage(WallpaperPicture{result.image});
    } else {
        m_store.live->setWallpaperImage(WallpaperPicture{});
        if (source == WallpaperSource::mac)
            m_store.navigation->reportError(desktopPictureError());
    }
    Q_EMIT settled();
}

void WallpaperLoader::importPicture(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString folder = m_options.folder;
    runThen(
        this, &m_pool, [folder, path] { return WallpaperCache::importPicture(folder, path); },
        [this](const QString &failure) {
            if (!m_store) {
                Q_EMIT settled();
                return;
            }
            if (!failure.isEmpty()) {
                m_store.navigation->reportError(QStringLiteral("Não deu pra importar a imagem.\n\n") + failure);
                Q_EMIT settled();
                return;
            }
            setHasCustom(true);
            // Processed again even when path and time equal the old one's.
            m_key.clear();
            // With the source already custom there is no change to set off a reload, so it is
            // called here; otherwise the change signal connected in the constructor does it.
            if (m_store.settings->wallpaperSource() == WallpaperSource::custom)
                reload();
            else
                m_store.settings->setWallpaperSource(WallpaperSource::custom);
            // Marks the end of the import only; the reload it started emits its own settled()
            // later.
            Q_EMIT settled();
        });
}

void WallpaperLoader::setDesktopMissing(bool missing)
{
    if (missing == m_desktopMissing)
        return;
    // Stored before the signal, so that a handler reading the property sees the new value.
    m_desktopMissing = missing;
    Q_EMIT desktopPictureMissingChanged();
}

void WallpaperLoader::setHasCustom(bool has)
{
    if (has == m_hasCustom)
        return;
    m_hasCustom = has;
    Q_EMIT hasCustomWallpaperChanged();
}
