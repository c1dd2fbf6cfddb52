/*
 * Puts the appearance settings in front of the popover without keeping copies of them. Getters
 * read the settings object at each call, and setters write straight into it; its change signals
 * come back through refresh(), which marks the chips and emits the one changed() that the
 * notifying properties share. The wallpaper loader is a second source of state, for the own
 * picture and the missing desktop picture. Both the store and the loader may be absent, and then
 * getters fall back to fixed values and setters do nothing.
 */
#include "AppearanceModel.h"

#include "Store/AppSettings.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Wallpaper/WallpaperLoader.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The raw text is the chip's identity: refresh() marks a chip by comparing the setting's rawText()
// with it, and chooseSource() parses it back. The title is only for show and can change freely.
QList<AppearanceChipsModel::Chip> sourceChips()
{
    // The desktop's picture: the desktop's own words, not the other
    // platform's.
    return {{rawText(WallpaperSource::mac), QStringLiteral("Papel de parede do sistema")},
            {rawText(WallpaperSource::custom), QStringLiteral("Imagem minha")},
            {rawText(WallpaperSource::off), QStringLiteral("Nenhum")}};
}

QList<AppearanceChipsModel::Chip> effectChips()
{
    return {{rawText(WallpaperFilter::fluted), QStringLiteral("Vidro canelado")},
            {rawText(WallpaperFilter::halftone), QStringLiteral("Pontilhado")},
            {rawText(WallpaperFilter::frosted), QStringLiteral("Vidro fosco")},
            {rawText(WallpaperFilter::original), QStringLiteral("Original")}};
}

// Built from the formats this Qt installation can read, so the chooser offers what its image
// plugins support. With png and jpg alone it gives "Imagens (*.png *.jpg)".
QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return QStringLiteral("Imagens (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

AppearanceModel::AppearanceModel()
    : AppearanceModel(StoreParts::shared())
{
}

// Both chip rows are children of this object and live as long as it does, which is why the header
// can expose them as constant properties.
AppearanceModel::AppearanceModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_sources(new AppearanceChipsModel(sourceChips(), this))
    , m_effects(new AppearanceChipsModel(effectChips(), this))
{
    if (store) {
        const AppSettings *settings = store.settings;
        // A getter that reads another setting needs that setting's signal in this list, or its
        // property goes stale in QML. The signals must all have the same signature, since the
        // braced list deduces a single member pointer type.
        for (auto signal :
             {&AppSettings::themeChanged, &AppSettings::windowGlassChanged, &AppSettings::wallpaperSourceChanged,
              &AppSettings::wallpaperFilterChanged, &AppSettings::wallpaperDimChanged,
              &AppSettings::livingBackgroundChanged, &AppSettings::islandHideWhenActiveChanged,
              &AppSettings::islandDotDigitsChanged, &AppSettings::menuBarShownChanged,
              &AppSettings::terminalFontSizeChanged, &AppSettings::soundsChanged})
            connect(settings, signal, this, &AppearanceModel::refresh);
        connect(store.live, &LiveState::wallpaperBusyChanged, this, &AppearanceModel::refresh);
    }
    // Connected apart from the store, as the loader can exist without it. These two signals keep
    // imageButton() and sourceNote() current.
    if (WallpaperLoader *l = loader()) {
        connect(l, &WallpaperLoader::hasCustomWallpaperChanged, this, &AppearanceModel::refresh);
        connect(l, &WallpaperLoader::desktopPictureMissingChanged, this, &AppearanceModel::refresh);
    }
    // Marks the initial chips; until this call neither row has a current value.
    refresh();
}

WallpaperLoader *AppearanceModel::loader() const { return WallpaperLoader::shared(); }

// The chips are updated before changed() goes out, so whoever handles it finds rows and properties
// in agreement.
void AppearanceModel::refresh()
{
    if (m_store) {
        m_sources->setCurrent(rawText(m_store.settings->wallpaperSource()));
        m_effects->setCurrent(rawText(m_store.settings->wallpaperFilter()));
    }
    Q_EMIT changed();
}

QString AppearanceModel::theme() const
{
    return m_store ? rawText(m_store.settings->theme()) : rawText(AppTheme::dark);
}

// The text is handed on unparsed, and changed() is not emitted here: it follows from the settings'
// own signal.
void AppearanceModel::setTheme(const QString &raw)
{
    if (m_store)
        m_store.settings->setThemeText(raw);
}

QString AppearanceModel::glass() const
{
    return rawText(m_store ? m_store.settings->windowGlass() : WindowGlassLevel::frosted);
}

void AppearanceModel::setGlass(const QString &raw)
{
    if (m_store)
        m_store.settings->setWindowGlassText(raw);
}

// The note needs every condition at once: a store, a loader, the system picture as the source and
// a desktop that reported none. Otherwise the text is empty.
QString AppearanceModel::sourceNote() const
{
    const WallpaperLoader *l = loader();
    if (!m_store || !l || m_store.settings->wallpaperSource() != WallpaperSource::mac || !l->desktopPictureMissing())
        return {};
    return QStringLiteral("A área de trabalho não informou nenhum wallpaper, por isso o fundo fica liso. Escolha um "
                          "nas configurações do sistema ou use \"Imagem minha\" e importe uma imagem.");
}

bool AppearanceModel::showsImage() const
{
    return m_store && m_store.settings->wallpaperSource() == WallpaperSource::custom;
}

QString AppearanceModel::imageButton() const
{
    const WallpaperLoader *l = loader();
    return l && l->hasCustomWallpaper() ? QStringLiteral("Trocar…") : QStringLiteral("Escolher…");
}

// Without a store this is true while showsImage() is false, so the popover then shows the effect
// rows but no image row.
bool AppearanceModel::showsEffects() const
{
    return !m_store || m_store.settings->wallpaperSource() != WallpaperSource::off;
}

QString AppearanceModel::busyText() const
{
    return m_store && m_store.live->wallpaperBusy() ? QStringLiteral("aplicando…") : QString();
}

double AppearanceModel::dim() const { return m_store ? m_store.settings->wallpaperDim() : 0.35; }

void AppearanceModel::setDim(double dim)
{
    // The finite check comes first because std::clamp lets NaN through. Infinities are dropped
    // too, not clamped; finite values are pulled into range, so 0.95 is stored as 0.8 and -0.1 as
    // 0.
    if (m_store && std::isfinite(dim))
        m_store.settings->setWallpaperDim(std::clamp(dim, 0.0, maxDim));
}

bool AppearanceModel::living() const { return !m_store || m_store.settings->livingBackground(); }

void AppearanceModel::setLiving(bool on)
{
    if (m_store)
        m_store.settings->setLivingBackground(on);
}

bool AppearanceModel::hideIsland() const { return m_store && m_store.settings->islandHideWhenActive(); }

void AppearanceModel::setHideIsland(bool on)
{
    if (m_store)
        m_store.settings->setIslandHideWhenActive(on);
}

bool AppearanceModel::dotDigits() const { return !m_store || m_store.settings->islandDotDigits(); }

void AppearanceModel::setDotDigits(bool on)
{
    if (m_store)
        m_store.settings->setIslandDotDigits(on);
}

bool AppearanceModel::menuBarShown() const { return !m_store || m_store.settings->menuBarShown(); }

void AppearanceModel::setMenuBarShown(bool on)
{
    if (m_store)
        m_store.settings->setMenuBarShown(on);
}

int AppearanceModel::fontSize() const
{
    // The settings never hold a size that is not a finite number; the
    // readout still never turns one into a whole number.
    const double size = m_store ? m_store.settings->terminalFontSize() : 12;
    // Clamped before the cast, since converting a double outside int's range is undefined. 13.7
    // reads as 13, 25 as 18, and NaN as 12.
    return std::isfinite(size) ? int(std::floor(std::clamp(size, double(minFontSize), double(maxFontSize)))) : 12;
}

// Out-of-range sizes are moved to the nearest limit and not refused: 9 is stored as 10 and 40 as
// 18.
void AppearanceModel::setFontSize(int size)
{
    if (m_store)
        m_store.settings->setTerminalFontSize(double(qBound(minFontSize, size, maxFontSize)));
}

QString AppearanceModel::fontSizeText() const
{
    return QString::number(fontSize()) + QStringLiteral(" pt");
}

bool AppearanceModel::sounds() const
{
    return m_store && m_store.settings->sounds();
}

void AppearanceModel::setSounds(bool on)
{
    if (m_store)
        m_store.settings->setSounds(on);
}

void AppearanceModel::chooseSource(const QString &raw)
{
    const std::optional<WallpaperSource> source = fromRawText<WallpaperSource>(raw);
    // Text that names no source is dropped here, leaving the setting as it was.
    if (!source || !m_store)
        return;
    const WallpaperLoader *l = loader();
    // The source setting stays untouched on this path, so cancelling the chooser leaves the former
    // backdrop and its chip in place. A missing loader counts as having no picture.
    if (*source == WallpaperSource::custom && !(l && l->hasCustomWallpaper())) {
        importWallpaper();
        return;
    }
    // Set again when unchanged: the loader then looks again (and does
    // nothing while the picture is the same).
    if (m_store.settings->wallpaperSource() == *source) {
        if (WallpaperLoader *again = loader())
            again->reload();
        return;
    }
    m_store.settings->setWallpaperSource(*source);
}

// Unlike chooseSource(), this does not parse the text itself and has no special case for the
// effect already chosen.
void AppearanceModel::chooseEffect(const QString &raw)
{
    if (m_store)
        m_store.settings->setWallpaperFilterText(raw);
}

void AppearanceModel::importWallpaper()
{
    // Emitted before the chooser test, so listeners hear of the request whether or not a dialog
    // follows.
    Q_EMIT importRequested();
    if (!m_opensChooser)
        return;
    // Qt's own chooser, shown without a nested event loop; the answer
    // comes back through finished().
    QPointer<QFileDialog> dialog =
        new QFileDialog(nullptr, QStringLiteral("Escolha uma imagem pro fundo do Varnel"), QDir::homePath());
    // The dialog has no parent to delete it, so it has to delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(imageFilter());
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Usar de fundo"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // show() returns at once; the modality is what keeps the other windows from taking input
    // meanwhile.
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<AppearanceModel> self(this);
    // fileSelected comes only with an accepted file, so cancelling imports nothing. With this
    // object as the context, the connection ends if the model is destroyed while the dialog is
    // still open.
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (self)
            self->importFile(path);
    });
    dialog->show();
}

// Also callable from QML without the chooser, which lets a listener of importRequested() supply
// its own path. Without a loader the path is ignored.
void AppearanceModel::importFile(const QString &path)
{
    if (WallpaperLoader *l = loader())
        l->importPicture(path);
}
