/*
 * Decides whether an agent kind is shown by a symbol or by a drawn mark, and renders and caches
 * the marks. The symbol lookup rules: a kind with a non-empty symbol gets a null image, so the two
 * never both apply. The item paints the cached mark centred, tinting a copy first when the kind is
 * a template.
 */
#include "MenuLogo.h"

#include "Design/BrandPaths.h"

#include <QHash>
#include <QPainter>

namespace {

constexpr qreal logoPoints = 14;
constexpr qreal padPoints = 1;
constexpr qreal scale = 2;

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}

int &renders()
{
    static int count = 0;
    return count;
}

bool drawn(const QString &kind)
{
    return kind == u"claude" || kind == u"codex" || kind == u"gemini";
}

QColor brandColour(const QString &kind)
{
    if (kind == u"claude")
        return QColor::fromRgbF(0.851f, 0.467f, 0.341f);
    if (kind == u"gemini")
        return QColor::fromRgbF(0.37f, 0.56f, 0.98f);
    // Codex ends up here; its colour does not matter in the item, where tinting keeps only the
    // mark's alpha.
    return Qt::black;
}

QString fallbackSymbol(const QString &kind)
{
    if (kind == u"claude")
        return QStringLiteral("sparkle");
    if (kind == u"codex")
        return QStringLiteral("hexagon");
    return QStringLiteral("diamond");
}

} // namespace

QString MenuLogo::symbol(const QString &kind)
{
    if (kind == u"opencode")
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    if (kind == u"custom")
        return QStringLiteral("puzzlepiece");
    if (!drawn(kind))
        return QStringLiteral("terminal");
    // A kind that should be drawn but has no path data falls back to a symbol, which also keeps
    // image from rendering an empty mark.
    if (BrandPaths::forKind(kind).isEmpty())
        return fallbackSymbol(kind);
    return QString();
}

QImage MenuLogo::image(const QString &kind)
{
    if (!symbol(kind).isEmpty())
        return QImage();
    const auto found = cache().constFind(kind);
    if (found != cache().constEnd())
        return *found;

    // (14 + 2 * 1) * 2 gives 32 pixels a side.
    const qreal side = (logoPoints + 2 * padPoints) * scale;
    const int pixels = qRound(side);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    // Must be set before the painter opens, so that it draws in points: the mark fills 14 points
    // from (1, 1), leaving a margin of 2 pixels on each side.
    image.setDevicePixelRatio(scale);
    {
        // The enclosing block ends this painter before the image is shared with the cache.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brandColour(kind));
        painter.drawPath(
            BrandPaths::fitted(BrandPaths::forKind(kind), QRectF(padPoints, padPoints, logoPoints, logoPoints)));
    }
    ++renders();
    cache().insert(kind, image);
    return image;
}

bool MenuLogo::isTemplate(const QString &kind)
{
    return kind == u"codex";
}

int MenuLogo::renderCount()
{
    return renders();
}

MenuLogoItem::MenuLogoItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(logoPoints + 2 * padPoints, logoPoints + 2 * padPoints);
}

void MenuLogoItem::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
    update();
}

void MenuLogoItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void MenuLogoItem::paint(QPainter *painter)
{
    // A local copy that shares its pixels with the cache until it is written to. Painting the tint
    // detaches it, so the cached mark keeps its own colour.
    QImage image = MenuLogo::image(m_kind);
    if (image.isNull())
        return;
    if (MenuLogo::isTemplate(m_kind)) {
        // A template keeps its shape and takes the menu's text colour.
        QPainter tint(&image);
        // SourceIn replaces the colour but multiplies by the alpha already there, so transparent
        // pixels stay transparent and edges stay smooth.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The size is in pixels while the painter counts in points, so the 32 by 32 rectangle
        // overshoots the 16-point image and is clipped to it.
        tint.fillRect(QRectF(0, 0, image.width(), image.height()), m_color);
    }
    // The largest centred square: an item 20 wide and 16 high draws a side of 16, starting 2 from
    // the left.
    const qreal side = qMin(width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), image);
}
