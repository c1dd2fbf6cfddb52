/*
 * Turns the store's tasks and pending decisions into a tray icon. Store and theme signals reach
 * schedule(), which folds a burst of them into one zero-delay timer; update() then works out the
 * counts, compares them and the appearance with those last drawn, and only on a difference draws
 * every size, stores the icon and emits changed(). setActive() gates the whole path. draw() and
 * countText() are static and use no state of the object, so a picture can be made without a store.
 */
#include "TrayIconState.h"

#include "Store/AppSettings.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "Design/Theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// The wand of the Material Icons font (the screens' own symbol font).
constexpr char32_t wandGlyph = 0xe663;

// An explicit theme decides alone; the system theme, or having no store, falls through to the
// desktop's scheme.
bool darkAppearance(const StoreParts &store)
{
    if (store) {
        switch (store.settings->theme()) {
        case AppTheme::dark: return true;
        case AppTheme::light: return false;
        case AppTheme::system: break;
        }
    }
    // Most panels follow the desktop's colour scheme.
    return Theme::instance()->systemDark();
}

} // namespace

TrayIconState::TrayIconState(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Without a store nothing is connected and update() returns early, so the icon stays empty and
    // the tooltip keeps its fallback.
    if (!store)
        return;
    connect(store.tasks, &TaskRepository::tasksChanged, this, &TrayIconState::schedule, Qt::UniqueConnection);
    connect(store.live, &LiveState::decisionsChanged, this, &TrayIconState::schedule, Qt::UniqueConnection);
    // The ink and the amber follow the appearance: a new theme, or a new
    // desktop scheme under the system theme, draws again.
    connect(store.settings, &AppSettings::themeChanged, this, &TrayIconState::schedule, Qt::UniqueConnection);
    connect(Theme::instance(), &Theme::systemDarkChanged, this, &TrayIconState::schedule, Qt::UniqueConnection);
}

void TrayIconState::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        // Shown again: the first count always draws.
        m_last.reset();
        update();
    }
}

void TrayIconState::schedule()
{
    // A request made while one is pending is dropped: the pending run reads the store when it
    // fires, so it sees the later change too.
    if (!m_active || m_pending)
        return;
    m_pending = true;
    // Passing this as context cancels the call if the object is destroyed first. The flag is
    // cleared before update(), so a change signalled during the drawing can schedule another run.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        update();
    });
}

void TrayIconState::update()
{
    // Checked again here because the item may have been hidden between schedule() and the timer
    // firing.
    if (!m_active || !m_store)
        return;
    const MenuBarStatus status = MenuBarStatus::of(m_store.tasks->tasks(), int(m_store.live->decisions().size()));
    const bool dark = darkAppearance(m_store);
    if (m_last && *m_last == status && m_lastDark == dark)
        return;
    m_last = status;
    m_lastDark = dark;
    QIcon icon;
    // One pixmap per common tray size, so that text and strokes are laid out for that size instead
    // of being scaled.
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(draw(status, size, dark)));
    m_icon = icon;
    ++m_drawings;
    Q_EMIT changed();
}

QString TrayIconState::countText(int count)
{
    if (count <= 0)
        return {};
    // 99 reads "99", 100 reads "99+".
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QImage TrayIconState::draw(const MenuBarStatus &status, int size, bool darkPanel)
{
    // Sizes under 8 are raised to 8, so the returned image can be larger than asked for.
    size = std::max(size, 8);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill they would show around the wand.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = darkPanel ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x1d, 0x1d, 0x1f);
    const QColor amber = darkPanel ? QColor(0xf5, 0xb5, 0x44) : QColor(0xb9, 0x78, 0x00);
    const QColor halo = darkPanel ? QColor(0x1d, 0x1d, 0x1f) : QColor(0xf2, 0xf2, 0xf2);

    // The wand fills the picture while there is nothing to count, and gives
    // room to the numbers when there is.
    const bool counting = status.running > 0 || status.needsYou > 0;
    QFont symbols(QStringLiteral("Material Icons"));
    // At 22 pixels the wand is 17 pixels high beside a count (17.16 cut down) and 20 without one
    // (20.24).
    symbols.setPixelSize(counting ? int(size * 0.78) : int(size * 0.92));
    p.setFont(symbols);
    p.setPen(ink);
    const QRectF wandBox = counting ? QRectF(0, 0, size * 0.8, size * 0.8) : QRectF(0, 0, size, size);
    p.drawText(wandBox, Qt::AlignCenter, QString::fromUcs4(&wandGlyph, 1));

    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setBold(true);
    if (status.running > 0) {
        const QString text = countText(status.running);
        // Three characters get a smaller face to fit the width: at 22 pixels "12" is drawn at 10
        // and "99+" at 7. At 16 pixels "99+" would come to 5 and is raised to 6.
        digits.setPixelSize(std::max(6, int(size * (text.size() > 2 ? 0.36 : 0.46))));
        p.setFont(digits);
        const QRectF box(0, size * 0.48, size, size * 0.52);
        // A halo keeps the digits readable over the wand and any panel.
        QPainterPath path;
        const QFontMetricsF metrics(digits);
        const double w = metrics.horizontalAdvance(text);
        // addText() takes the baseline, not a corner, so the descent is taken off the bottom edge.
        // Subtracting the text's width aligns it to the right with a 2% margin.
        path.addText(box.right() - w - size * 0.02, box.bottom() - metrics.descent() - size * 0.02, digits, text);
        // The outline is stroked first and the ink filled over it; the other way round the halo
        // would eat into the digits.
        p.setPen(QPen(halo, std::max(1.0, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(path);
    }
    if (status.needsYou > 0) {
        const QString text = countText(status.needsYou);
        // The badge takes the upper right quarter: at 32 pixels it is 16 wide, starting at (16,
        // 0). It is drawn after the running count, so it lies on top where the two meet.
        const double d = size * 0.5;
        const QRectF dot(size - d, 0, d, d);
        p.setPen(QPen(halo, std::max(1.0, size / 16.0)));
        p.setBrush(amber);
        p.drawEllipse(dot);
        // In a 16 pixel badge one character is drawn at 12 pixels, two at 9 and "99+" at 8.
        digits.setPixelSize(std::max(5, int(d * (text.size() > 2 ? 0.5 : text.size() > 1 ? 0.62 : 0.78))));
        p.setFont(digits);
        p.setPen(QColor(0x1d, 0x1d, 0x1f));
        p.drawText(dot, Qt::AlignCenter, text);
    }
    // Painting ends before the image is handed out, so no painter is still active on it.
    p.end();
    return image;
}
