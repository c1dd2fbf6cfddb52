#include "Terminal/TerminalPane.h"

#include <QGuiApplication>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cmath>

// Shared by the pane (main thread) and the main window's render thread.
struct TerminalPane::Backdrop
{
    QMutex lock;
    QRect wanted; // the main window's pixels to read after each frame
    QRect readFor;
    QImage read;
    QPointer<TerminalPane> pane; // main thread only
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

TerminalPane::TerminalPane(QQuickWindow *main, Draw draw)
    : QRasterWindow(main)
    , m_main(main)
    , m_draw(std::move(draw))
    , m_backdrop(std::make_shared<Backdrop>())
{
    m_backdrop->pane = this;
    setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    // Clear where the main window is clear, so a see-through window stays so
    // under the pane.
    QSurfaceFormat format = QRasterWindow::format();
    format.setAlphaBufferSize(main->format().alphaBufferSize());
    setFormat(format);
}

TerminalPane::~TerminalPane()
{
    watchFrames(false);
    m_backdrop->pane = nullptr;
}

void TerminalPane::place(const QRect &shown, QPointF origin)
{
    if (shown.isEmpty()) {
        watchFrames(false);
        m_shownRect = QRect();
        m_behind = QImage();
        return;
    }
    if (origin != m_origin) {
        m_origin = origin;
        update();
    }
    if (shown == m_shownRect)
        return;
    m_shownRect = shown;
    setGeometry(shown);
    {
        QMutexLocker hold(&m_backdrop->lock);
        const qreal ratio = m_main->effectiveDevicePixelRatio();
        m_backdrop->wanted = inPixels(shown, ratio) & inPixels(QRect(QPoint(0, 0), m_main->size()), ratio);
    }
    watchFrames(true);
    // What lies at the new place is read from the main window's next frame.
    m_main->update();
}

void TerminalPane::redraw()
{
    if (isVisible())
        update();
}

void TerminalPane::watchFrames(bool on)
{
    if (on == bool(m_mainFrames))
        return;
    if (!on) {
        disconnect(m_mainFrames);
        m_mainFrames = {};
        QMutexLocker hold(&m_backdrop->lock);
        m_backdrop->wanted = QRect();
        return;
    }
    const std::shared_ptr<Backdrop> backdrop = m_backdrop;
    QQuickWindow *main = m_main;
    // On the render thread, after the main window's frame is drawn and before
    // it is shown: the pixels under the terminal read back.
    m_mainFrames = connect(
        m_main, &QQuickWindow::afterRendering, m_main,
        [backdrop, main] {
            QRect rect;
            {
                QMutexLocker hold(&backdrop->lock);
                rect = backdrop->wanted;
            }
            QOpenGLContext *gl = QOpenGLContext::currentContext();
            const qreal ratio = main->effectiveDevicePixelRatio();
            const QRect frame(0, 0, int(std::lround(main->width() * ratio)), int(std::lround(main->height() * ratio)));
            if (!gl || rect.isEmpty() || !frame.contains(rect))
                return;
            QImage pixels(rect.size(), QImage::Format_RGBA8888_Premultiplied);
            main->beginExternalCommands();
            QOpenGLFunctions *f = gl->functions();
            f->glBindFramebuffer(GL_FRAMEBUFFER, gl->defaultFramebufferObject());
            f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            f->glReadPixels(rect.x(), frame.height() - rect.y() - rect.height(), rect.width(), rect.height(), GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels.bits());
            main->endExternalCommands();
            pixels = std::move(pixels).mirrored().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            {
                QMutexLocker hold(&backdrop->lock);
                backdrop->read = pixels;
                backdrop->readFor = rect;
            }
            QMetaObject::invokeMethod(
                main,
                [backdrop] {
                    if (backdrop->pane)
                        backdrop->pane->takeBackdrop();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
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
    if (wanted.isEmpty() || readFor != wanted)
        return;
    if (isVisible() && read == m_behind)
        return;
    m_behind = read;
    m_behind.setDevicePixelRatio(m_main->effectiveDevicePixelRatio());
    setVisible(true);
    update();
}

void TerminalPane::paintEvent(QPaintEvent *)
{
    if (m_behind.isNull())
        return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), m_behind);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(m_origin - QPointF(m_shownRect.topLeft()));
    m_draw(&p);
    ++m_frames;
}
