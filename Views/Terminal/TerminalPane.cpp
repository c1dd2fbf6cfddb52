#include "Terminal/TerminalPane.h"

#include <QGuiApplication>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <cmath>

// Shared by the pane (main thread) and the main window's render thread.
struct TerminalPane::Backdrop
{
    QMutex lock;
    QRect wanted; // the main window's pixels to read in each frame
    QSize frame;  // the main window's size in pixels
    qreal ratio = 1; // its device pixels per unit
    QRect readFor;
    QImage read;
    QPointer<TerminalPane> pane; // main thread only
};

// Drawn before the terminal's lines, it reads what the frame has drawn so
// far under the terminal: what lies behind it, without it.
class TerminalPane::Reader : public QSGRenderNode
{
public:
    Reader(std::shared_ptr<Backdrop> backdrop, QQuickWindow *main, const QSizeF &size)
        : m_backdrop(std::move(backdrop))
        , m_main(main)
        , m_rect(QPointF(0, 0), size)
    {
    }

    // It reads and draws nothing: no state of the frame changes.
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | DepthAwareRendering; }
    QRectF rect() const override { return m_rect; }
    void setSize(const QSizeF &size) { m_rect = QRectF(QPointF(0, 0), size); }

    void render(const RenderState *) override
    {
        QRect rect;
        QSize frame;
        qreal ratio = 1;
        {
            QMutexLocker hold(&m_backdrop->lock);
            rect = m_backdrop->wanted;
            frame = m_backdrop->frame;
            ratio = m_backdrop->ratio;
        }
        QOpenGLContext *gl = QOpenGLContext::currentContext();
        if (!gl || rect.isEmpty() || !QRect(QPoint(0, 0), frame).contains(rect))
            return;
        QOpenGLFunctions *f = gl->functions();
        // Drawn into a layer, not the window: its pixels are not the
        // window's, and nothing is read.
        GLint bound = 0;
        f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (GLuint(bound) != gl->defaultFramebufferObject())
            return;
        QImage pixels(rect.size(), QImage::Format_RGBA8888_Premultiplied);
        GLint alignment = 4;
        f->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        f->glReadPixels(rect.x(), frame.height() - rect.y() - rect.height(), rect.width(), rect.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.bits());
        f->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        pixels = std::move(pixels).mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        pixels.setDevicePixelRatio(ratio);
        {
            QMutexLocker hold(&m_backdrop->lock);
            m_backdrop->read = pixels;
            m_backdrop->readFor = rect;
        }
        const std::shared_ptr<Backdrop> backdrop = m_backdrop;
        QMetaObject::invokeMethod(
            m_main,
            [backdrop] {
                if (backdrop->pane)
                    backdrop->pane->takeBackdrop();
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Backdrop> m_backdrop;
    QQuickWindow *m_main;
    QRectF m_rect;
};

namespace {

QRect inPixels(const QRect &rect, qreal ratio)
{
    return QRect(int(std::lround(rect.x() * ratio)), int(std::lround(rect.y() * ratio)),
                 int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
}

// How far an outline's line and its rounded corners reach in from its edge.
constexpr qreal kOutlineEdge = 2;
constexpr qreal kOutlineCorner = 24;

// Whether anything of `item`'s tree draws over `rect` (scene coordinates).
bool drawsOver(const QQuickItem *item, const QRectF &rect)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return false;
    const QRectF own = item->mapRectToScene(item->boundingRect());
    const bool meets = own.intersects(rect);
    // An outline draws its edge alone, a line along its sides and rounded
    // corners: a rect inside that keeps off the corners lies under none of it.
    const auto outlineAround = [&] {
        if (!item->property("outlineOnly").toBool()
            || !own.adjusted(kOutlineEdge, kOutlineEdge, -kOutlineEdge, -kOutlineEdge).contains(rect))
            return false;
        const QSizeF corner(kOutlineCorner, kOutlineCorner);
        for (const QPointF at : {own.topLeft(), QPointF(own.right() - kOutlineCorner, own.top()),
                                 QPointF(own.left(), own.bottom() - kOutlineCorner),
                                 QPointF(own.right() - kOutlineCorner, own.bottom() - kOutlineCorner)})
            if (QRectF(at, corner).intersects(rect))
                return false;
        return true;
    }();
    if (meets && !outlineAround && (item->flags() & QQuickItem::ItemHasContents))
        return true;
    if (item->clip() && !meets)
        return false;
    for (const QQuickItem *child : item->childItems())
        if (drawsOver(child, rect))
            return true;
    return false;
}

// Whether an item drawn after `item` (above it) draws over `rect`.
bool coveredAbove(const QQuickItem *item, const QRectF &rect)
{
    for (const QQuickItem *at = item; at->parentItem(); at = at->parentItem()) {
        const QList<QQuickItem *> siblings = at->parentItem()->childItems();
        bool after = false;
        for (const QQuickItem *sibling : siblings) {
            if (sibling == at) {
                after = true;
                continue;
            }
            // Siblings are drawn by their z, then in their order.
            const bool above = sibling->z() > at->z() || (after && sibling->z() == at->z());
            if (above && drawsOver(sibling, rect))
                return true;
        }
    }
    return false;
}

} // namespace

bool TerminalPane::fits(const QQuickItem *item, QRect &shown, QPointF &origin)
{
    QQuickWindow *win = item->window();
    if (!win || !win->isExposed() || !item->isVisible() || QGuiApplication::platformName() != u"xcb")
        return false;
    // Read back from the main window's frames: OpenGL only.
    const QSGRendererInterface *renderer = win->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    qreal opacity = 1;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    if (opacity < 0.999)
        return false;
    // Moved, not scaled or turned, and on whole pixels.
    const QPointF from = item->mapToScene(QPointF(0, 0));
    const QPointF to = item->mapToScene(QPointF(item->width(), item->height()));
    if (std::abs(to.x() - from.x() - item->width()) > 0.01 || std::abs(to.y() - from.y() - item->height()) > 0.01)
        return false;
    if (std::abs(from.x() - std::round(from.x())) > 0.01 || std::abs(from.y() - std::round(from.y())) > 0.01)
        return false;
    // The part of it inside the window and every clip.
    QRectF rect = QRectF(from, item->size()) & QRectF(0, 0, win->width(), win->height());
    for (const QQuickItem *up = item->parentItem(); up && !rect.isEmpty(); up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(up->boundingRect());
    if (rect.isEmpty() || coveredAbove(item, rect))
        return false;
    shown = rect.toAlignedRect();
    origin = from;
    return true;
}

TerminalPane::TerminalPane(QQuickWindow *main, Prepare prepare)
    : QRasterWindow(main)
    , m_main(main)
    , m_prepare(std::move(prepare))
    , m_backdrop(std::make_shared<Backdrop>())
{
    m_backdrop->pane = this;
    m_painter.setMaxThreadCount(1);
    setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    // Clear where the main window is clear, so a see-through window stays so
    // under the pane.
    QSurfaceFormat format = QRasterWindow::format();
    format.setAlphaBufferSize(main->format().alphaBufferSize());
    setFormat(format);
}

TerminalPane::~TerminalPane()
{
    {
        QMutexLocker hold(&m_backdrop->lock);
        m_backdrop->wanted = QRect();
    }
    m_backdrop->pane = nullptr;
    // A picture being painted refers to the pane.
    m_painter.waitForDone();
}

QSGNode *TerminalPane::createReader(const QSizeF &itemSize) const
{
    return new Reader(m_backdrop, m_main, itemSize);
}

void TerminalPane::resizeReader(QSGNode *reader, const QSizeF &itemSize)
{
    static_cast<Reader *>(reader)->setSize(itemSize);
}

void TerminalPane::place(const QRect &shown, QPointF origin)
{
    if (shown == m_shownRect && origin == m_origin)
        return;
    ++m_placing;
    m_shownRect = shown;
    m_origin = origin;
    m_behind = QImage();
    m_shownOnce = false;
    m_paintAgain = false;
    const qreal ratio = m_main->effectiveDevicePixelRatio();
    {
        QMutexLocker hold(&m_backdrop->lock);
        m_backdrop->frame = inPixels(QRect(QPoint(0, 0), m_main->size()), ratio).size();
        m_backdrop->ratio = ratio;
        m_backdrop->wanted = shown.isEmpty() ? QRect() : inPixels(shown, ratio) & QRect(QPoint(0, 0), m_backdrop->frame);
        m_backdrop->read = QImage();
        m_backdrop->readFor = QRect();
    }
    if (shown.isEmpty())
        return;
    // Moved while shown: the picture there is for the old place.
    if (isVisible())
        hide();
    setGeometry(shown);
    // What lies at the new place is read from the main window's next frame.
    m_main->update();
}

void TerminalPane::redraw()
{
    if (!m_behind.isNull())
        paintPicture();
}

void TerminalPane::takeBackdrop()
{
    // The main window's items may have moved in that frame: placed again
    // (or stopped) first, so a read of a place left behind is dropped.
    Q_EMIT mainFrameDone();
    QImage read;
    QRect readFor;
    QRect wanted;
    {
        QMutexLocker hold(&m_backdrop->lock);
        read = m_backdrop->read;
        readFor = m_backdrop->readFor;
        wanted = m_backdrop->wanted;
    }
    if (wanted.isEmpty() || readFor != wanted || read.isNull())
        return;
    if (read == m_behind)
        return;
    m_behind = read;
    paintPicture();
}

void TerminalPane::paintPicture()
{
    if (m_painting) {
        m_paintAgain = true;
        return;
    }
    if (m_behind.isNull() || m_shownRect.isEmpty())
        return;
    Paint paint = m_prepare();
    if (!paint)
        return;
    m_painting = true;
    m_paintAgain = false;
    const QImage behind = m_behind;
    const QPointF shift = m_origin - QPointF(m_shownRect.topLeft());
    const quint64 placing = m_placing;
    m_painter.start([this, behind, shift, paint = std::move(paint), placing] {
        QImage picture = behind.copy();
        {
            QPainter p(&picture);
            p.translate(shift);
            paint(&p);
        }
        QMetaObject::invokeMethod(
            this, [this, picture, placing] { pictureDone(picture, placing); }, Qt::QueuedConnection);
    });
}

void TerminalPane::pictureDone(const QImage &picture, quint64 placing)
{
    m_painting = false;
    if (placing != m_placing || m_shownRect.isEmpty()) {
        // Placed elsewhere meanwhile: a picture for the new place.
        redraw();
        return;
    }
    m_picture = picture;
    if (!isVisible())
        setVisible(true); // shown with its first picture: it paints on being exposed
    else
        update();
    if (m_paintAgain)
        paintPicture();
}

void TerminalPane::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), m_picture);
    p.end();
    ++m_frames;
    if (!m_shownOnce && !m_shownRect.isEmpty()) {
        m_shownOnce = true;
        // Told once the picture has gone to the screen, after this event.
        QMetaObject::invokeMethod(
            this,
            [this, placing = m_placing] {
                if (placing == m_placing && !m_shownRect.isEmpty())
                    Q_EMIT onScreen();
            },
            Qt::QueuedConnection);
    }
}
