/*
 * Keeps a texture node for each block of lines that meets the screen. An update drops the blocks
 * that have scrolled out, has drawBlock() paint the new or changed ones into an image and upload
 * it, then sets where each block sits and which part of its texture shows. The textures are
 * deleted by hand here, apart from their nodes. The reader node is kept apart from the blocks and
 * stays first among the children, so it renders before them.
 */
#include "Terminal/TerminalRowsNode.h"

#include "Terminal/TerminalPainter.h"
#include "Terminal/TerminalPalette.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

TerminalRowsNode::~TerminalRowsNode()
{
    // The nodes go with this one (they are its children); their textures
    // are ours.
    for (Block &block : m_blocks)
        delete block.node->texture();
}

// The texture is reached through the node, so it is deleted first. The entry stays in m_blocks:
// the caller erases it.
void TerminalRowsNode::dropBlock(Block &block)
{
    removeChildNode(block.node);
    delete block.node->texture();
    delete block.node;
    block.node = nullptr;
}

// The reader stays. The next update() finds no blocks and so draws each one it shows afresh.
void TerminalRowsNode::clear()
{
    for (Block &block : m_blocks)
        dropBlock(block);
    m_blocks.clear();
    if (m_rest) {
        removeChildNode(m_rest);
        delete m_rest;
        m_rest = nullptr;
    }
    m_drawn = 0;
}

void TerminalRowsNode::setReader(QSGNode *reader, quint64 key)
{
    // The same reader again keeps its old key, even if another is passed.
    if (reader == m_reader)
        return;
    if (m_reader) {
        removeChildNode(m_reader);
        delete m_reader;
    }
    m_reader = reader;
    m_readerKey = reader ? key : 0;
    // Blocks are appended, so a prepended reader comes before them whenever it is set.
    if (m_reader)
        prependChildNode(m_reader);
}

void TerminalRowsNode::update(QQuickWindow *window, const Frame &frame)
{
    const TerminalScreen &screen = *frame.screen;
    const QSizeF cell(frame.painter->cellWidth(), frame.painter->cellHeight());
    // Each texture's pixels depend on these sizes, so a change in one makes them all stale.
    // m_pixelRatio starts at 0, which makes the first update draw everything.
    const bool all = frame.all || frame.size != m_size || frame.pixelRatio != m_pixelRatio || cell != m_cell;
    m_size = frame.size;
    m_pixelRatio = frame.pixelRatio;
    m_cell = cell;

    const int rows = screen.rows;
    const qint64 top = screen.top;
    const qint64 first = blockOf(top);
    const qint64 last = blockOf(top + rows - 1);
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (it.key() < first || it.key() > last) {
            dropBlock(it.value());
            it = m_blocks.erase(it);
        } else {
            ++it;
        }
    }
    m_drawn = 0;
    for (qint64 b = first; b <= last; ++b) {
        // A block not seen before is inserted here with a null node, which forces a draw. `dirty`
        // is read only for a block that has a node when `all` is false.
        Block &block = m_blocks[b];
        if (!block.node || all || frame.dirty->contains(b)) {
            drawBlock(window, frame, b, block);
            ++m_drawn;
        }
        // Only the block's lines that are on the screen show.
        const qint64 shownFrom = std::max(b * kBlockLines, top);
        const qint64 shownTo = std::min((b + 1) * kBlockLines, top + rows);
        const qreal y = qreal(shownFrom - top) * cell.height();
        const qreal h = qreal(shownTo - shownFrom) * cell.height();
        block.node->setRect(QRectF(0, y, frame.size.width(), h));
        // The source rectangle is in texture pixels, not item units. In that example it skips the
        // block's first four lines.
        const qreal sourceY = qreal(shownFrom - b * kBlockLines) * cell.height() * frame.pixelRatio;
        block.node->setSourceRect(
            QRectF(0, sourceY, block.node->texture()->textureSize().width(), h * frame.pixelRatio));
    }

    // Below the last whole row the item shows the background alone.
    const qreal restTop = rows * cell.height();
    const bool rest = frame.palette->background.alpha() > 0 && restTop < frame.size.height();
    if (rest && !m_rest) {
        m_rest = new QSGSimpleRectNode;
        appendChildNode(m_rest);
    } else if (!rest && m_rest) {
        removeChildNode(m_rest);
        delete m_rest;
        m_rest = nullptr;
    }
    if (m_rest) {
        m_rest->setRect(QRectF(0, restTop, frame.size.width(), frame.size.height() - restTop));
        m_rest->setColor(frame.palette->background);
    }
}

void TerminalRowsNode::drawBlock(QQuickWindow *window, const Frame &frame, qint64 block, Block &into)
{
    const qreal cellHeight = frame.painter->cellHeight();
    // Rounded up so a fractional size loses no edge, and at least 1 because an image with no
    // pixels is null.
    const QSize pixels(std::max(1, int(std::ceil(frame.size.width() * frame.pixelRatio))),
                       std::max(1, int(std::ceil(kBlockLines * cellHeight * frame.pixelRatio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(frame.pixelRatio);
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is made into a texture, so painting on it is
        // finished by then.
        QPainter painter(&image);
        // The painter draws screen rows: move the block's first line to the
        // image's top and keep to the block's lines.
        const qint64 top = frame.screen->top;
        const qreal shift = qreal(block * kBlockLines - top) * cellHeight;
        painter.translate(0, -shift);
        painter.setClipRect(QRectF(0, shift, frame.size.width(), kBlockLines * cellHeight));
        frame.painter->paint(&painter, *frame.screen, *frame.palette, *frame.selection, frame.focused, frame.size);
    }
    // The caller owns the new texture, and the call belongs on the scene graph's render thread, so
    // update() does too.
    QSGTexture *texture = window->createTextureFromImage(image);
    texture->setFiltering(QSGTexture::Nearest);
    if (!into.node) {
        // A node joins the tree with its texture: the software renderer
        // looks at it at once.
        into.node = new QSGSimpleTextureNode;
        into.node->setFiltering(QSGTexture::Nearest);
        into.node->setTexture(texture);
        appendChildNode(into.node);
        return;
    }
    // The old texture is deleted only after the node has the new one, so the node never points at
    // a deleted texture.
    QSGTexture *old = into.node->texture();
    into.node->setTexture(texture);
    delete old;
}
