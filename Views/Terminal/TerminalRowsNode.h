#pragma once

#include <QHash>
#include <QSGNode>
#include <QSet>
#include <QSizeF>

class QQuickWindow;
class QSGSimpleRectNode;
class QSGSimpleTextureNode;
class TerminalPainter;
struct TerminalScreen;
class TerminalSelection;
struct TerminalPalette;

// The terminal's lines in the scene graph: a texture for each block of a few
// lines, keyed by the lines' own numbers (which stay with a line when the
// screen scrolls). A screen that scrolls only moves the blocks, and a frame
// draws and uploads the blocks whose lines changed, not the whole window.
class TerminalRowsNode : public QSGNode
{
public:
    static constexpr int kBlockLines = 8;

    // Which block holds a line.
    static qint64 blockOf(qint64 line) { return line >= 0 ? line / kBlockLines : (line - kBlockLines + 1) / kBlockLines; }

    struct Frame {
        // What is shown, copied from the engine for this frame.
        const TerminalScreen *screen = nullptr;
        const TerminalPainter *painter = nullptr;
        const TerminalPalette *palette = nullptr;
        const TerminalSelection *selection = nullptr;
        bool focused = false;
        QSizeF size;
        qreal pixelRatio = 1;
        // Blocks to draw again; every block when `all`.
        const QSet<qint64> *dirty = nullptr;
        bool all = false;
    };

    ~TerminalRowsNode() override;

    // Brings the blocks up to date for this frame: those no longer shown go,
    // new and changed ones are drawn, and every block is placed.
    void update(QQuickWindow *window, const Frame &frame);
    // Every block and the background go: the terminal is drawn elsewhere.
    void clear();
    // A node drawn before the lines (one that reads what lies behind them),
    // owned by this one from now on; null takes it away. `key` tells which
    // one it is.
    void setReader(QSGNode *reader, quint64 key);
    QSGNode *reader() const { return m_reader; }
    quint64 readerKey() const { return m_readerKey; }
    // Blocks drawn by the last update, and blocks shown.
    int blocksDrawn() const { return m_drawn; }
    int blocksShown() const { return int(m_blocks.size()); }

private:
    struct Block {
        QSGSimpleTextureNode *node = nullptr;
    };

    void drawBlock(QQuickWindow *window, const Frame &frame, qint64 block, Block &into);
    void dropBlock(Block &block);

    QHash<qint64, Block> m_blocks;
    QSGSimpleRectNode *m_rest = nullptr; // the background below the last row
    QSGNode *m_reader = nullptr;
    quint64 m_readerKey = 0;
    QSizeF m_size;
    qreal m_pixelRatio = 0;
    QSizeF m_cell;
    int m_drawn = 0;
};
