#include "Design/MotionPane.h"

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
struct MotionPane::Backdrop
{
    QMutex lock;
    QRect wanted; // the main window's pixels to read after each frame
    QRect readFor;
    QImage read;
    QPointer<MotionPane> pane; // main thread only
};

namespace {

QRect inPixels(const QRect &rect, qreal ratio)
{
    return QRect(int(std::lround(rect.x() * ratio)), int(std::lround(rect.y() * ratio)),
                 int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
}

} // namespace

bool MotionPane::fits(const QQuickItem *item, QRect &shown, QPointF &origin)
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
    // Moved, not scaled or turned.
    const QPointF from = item->mapToScene(QPointF(0, 0));
    const QPointF to = item->mapToScene(QPointF(item->width(), item->height()));
    if (std::abs(to.x() - from.x() - item->width()) > 0.01 || std::abs(to.y() - from.y() - item->height()) > 0.01)
        return false;
    QRectF rect = QRectF(from, item->size()) & QRectF(0, 0, win->width(), win->height());
    for (const QQuickItem *up = item->parentItem(); up && !rect.isEmpty(); up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(up->boundingRect());
    if (rect.isEmpty())
        return false;
    // An open popup over it would lie under the pane.
    for (const QQuickItem *top : win->contentItem()->childItems()) {
        if (!top->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *popup : top->childItems())
            if (popup->isVisible() && popup->mapRectToScene(popup->boundingRect()).intersects(rect))
                return false;
    }
    shown = rect.toAlignedRect();
    origin = from;
    return true;
}

bool MotionPane::onScreen(const QQuickItem *item)
{
    const QQuickWindow *win = item->window();
    if (!win || !win->isExposed())
        return false;
    const QRectF mine = item->mapRectToScene(item->boundingRect());
    if (!mine.intersects(QRectF(0, 0, win->width(), win->height())))
        return false;
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip() && !mine.intersects(up->mapRectToScene(up->boundingRect())))
            return false;
    return true;
}

MotionPane::MotionPane(QQuickWindow *main, Draw draw)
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

MotionPane::~MotionPane()
{
    watchFrames(false);
    m_backdrop->pane = nullptr;
}

void MotionPane::place(const QRect &shown, QPointF origin, const QRegion &shape)
{
    if (shown.isEmpty()) {
        watchFrames(false);
        m_shownRect = QRect();
        m_behind = QImage();
        // Kept up until the main window has drawn the avatar in its place
        // again, so it never goes missing for a frame.
        if (isVisible() && !m_leaving) {
            m_leaving = true;
            connect(
                m_main, &QQuickWindow::frameSwapped, this,
                [this] {
                    m_leaving = false;
                    if (m_shownRect.isNull())
                        setVisible(false);
                },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        }
        return;
    }
    const bool moved = shown != m_shownRect;
    const bool shifted = origin != m_origin;
    m_origin = origin;
    // The shape in the pane's own coordinates.
    const QRegion mask = shape.isEmpty() ? QRegion() : shape.translated((origin - QPointF(shown.topLeft())).toPoint()) & QRect(QPoint(0, 0), shown.size());
    if (mask != m_shape) {
        m_shape = mask;
        setMask(mask);
    }
    if (moved) {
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
    } else if (shifted && isVisible()) {
        update();
    }
}

void MotionPane::redraw()
{
    if (isVisible())
        update();
}

void MotionPane::watchFrames(bool on)
{
    if (on == bool(m_frames))
        return;
    if (!on) {
        disconnect(m_frames);
        m_frames = {};
        QMutexLocker hold(&m_backdrop->lock);
        m_backdrop->wanted = QRect();
        return;
    }
    const std::shared_ptr<Backdrop> backdrop = m_backdrop;
    QQuickWindow *main = m_main;
    // On the render thread, after the main window's frame is drawn and before
    // it is shown: a few thousand pixels read back.
    m_frames = connect(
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

void MotionPane::takeBackdrop()
{
    // The main window's items may have moved in that frame: placed again
    // first, so a read of a place left behind is dropped.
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

void MotionPane::paintEvent(QPaintEvent *)
{
    if (m_behind.isNull())
        return;
    QImage frame = m_behind;
    {
        QPainter p(&frame);
        p.translate(m_origin - QPointF(m_shownRect.topLeft()));
        m_draw(&p);
    }
    m_shown = frame;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(QPoint(0, 0), size()), frame);
}
