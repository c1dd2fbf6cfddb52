#pragma once

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalFramePacer.h"
#include "Terminal/TerminalPainter.h"
#include "Terminal/TerminalPalette.h"
#include "Terminal/TerminalSelection.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

class TerminalPane;

// Draws a terminal engine's screen and history, and turns keys, mouse,
// wheel and pastes into the engine's input. Plain Ctrl keys belong to the
// program in the terminal; Ctrl+Shift keys are left to the application,
// except Ctrl+Shift+C and Ctrl+Shift+V (copy and paste).
//
// The lines are drawn in blocks of a few lines, a texture each, in the scene
// graph (TerminalRowsNode): a frame draws the blocks whose lines changed and
// moves the others, and frames come at most once per frame interval however
// fast the output arrives, and less often while it floods (TerminalFramePacer).
//
// Output that keeps flooding in is drawn in a pane of its own over the
// terminal's area (TerminalPane, on X with OpenGL, when nothing of the scene
// lies over it): its frames then cost the terminal's pixels, not the whole
// window's. Once the output has been quiet a moment, or anything else would
// show over it, the scene draws the terminal again.
class TerminalItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TerminalEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontChanged)
    Q_PROPERTY(qreal fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY paletteChanged)
    Q_PROPERTY(bool darkPalette READ darkPalette WRITE setDarkPalette NOTIFY paletteChanged)
    Q_PROPERTY(int scrollOffset READ scrollOffset WRITE setScrollOffset NOTIFY scrollOffsetChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    explicit TerminalItem(QQuickItem *parent = nullptr);
    ~TerminalItem() override;

    TerminalEngine *engine() const { return m_engine; }
    void setEngine(TerminalEngine *engine);

    // The chosen family first, then its fallbacks (TerminalFonts).
    const QFont &font() const { return m_font; }
    QString fontFamily() const { return m_font.family(); }
    void setFontFamily(const QString &family);
    qreal fontPointSize() const { return m_font.pointSizeF(); }
    void setFontPointSize(qreal size);

    const TerminalPalette &palette() const { return m_palette; }
    void setPalette(const TerminalPalette &palette);
    bool darkPalette() const { return m_dark; }
    void setDarkPalette(bool dark)
    {
        m_dark = dark;
        setPalette(dark ? TerminalPalette::dark() : TerminalPalette::light());
    }
    QColor foregroundColor() const { return m_palette.foreground; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return m_palette.background; }
    void setBackgroundColor(const QColor &color);

    // Whether the terminal shows in its own pane now, and its frames there.
    bool inPane() const;
    int paneFrames() const;

    QSizeF cellSize() const { return {m_painter.cellWidth(), m_painter.cellHeight()}; }

    // Lines scrolled back into the history; 0 shows the live screen.
    int scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(int lines);

    bool hasSelection() const { return m_selection.isSelecting() || !m_selection.isEmpty(); }
    QString selectedText() const;
    void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();

Q_SIGNALS:
    void engineChanged();
    void fontChanged();
    void paletteChanged();
    void scrollOffsetChanged();
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    using Position = TerminalSelection::Position;

    void updateMetrics();
    void fitEngineToSize();
    void onScreenChanged(int firstRow, int lastRow);
    void onScreenScrolled(int rows);
    // Everything drawn afresh, in the next frame: the look, the selection
    // or the lines shown changed in a way the rows' changes do not tell.
    // `output` when the program's output asked for it.
    void repaintAll(bool output = false);
    // Screen rows first..last changed; drawn in a frame to come.
    void markRows(int first, int last);
    void markLine(qint64 line);
    // A frame for the scene or for the pane, whichever shows the terminal.
    void requestFrame(bool output);
    void enterPane();
    void leavePane();
    void paneFrame();
    void paneOnScreen();
    void checkPane();
    Position positionAt(QPointF point) const;
    QPoint cellAt(QPointF point) const;
    bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
    void scrollToBottom();

    QPointer<TerminalEngine> m_engine;
    TerminalPalette m_palette = TerminalPalette::dark();
    bool m_dark = true;
    QFont m_font;
    TerminalPainter m_painter;
    TerminalScreen m_screen; // what the last frame drew, copied from the engine

    int m_scrollOffset = 0;
    qint64 m_lastHistoryEnd = 0;

    TerminalSelection m_selection;
    int m_pressedButton = 0;

    // The blocks of lines to draw again in the next frame (by their lines'
    // numbers, which stay with the lines as the screen scrolls), or all.
    QSet<qint64> m_dirtyBlocks;
    bool m_allDirty = true;
    // The history's end the marks were made against: lines keep their
    // numbers only while it moves with the screen's scrolling.
    qint64 m_markedHistoryEnd = 0;
    qint64 m_drawnCursorLine = -1; // where the cursor was drawn, if anywhere
    TerminalFramePacer m_pacer;

    // The pane a flood is drawn in, while `m_inPane`; the scene leaves the
    // terminal out only once the pane's first picture is on the screen
    // (`m_paneShown`), and the pane hides once the scene has drawn the
    // terminal again (the render thread tells).
    QPointer<TerminalPane> m_pane;
    bool m_inPane = false;
    bool m_paneShown = false;
    std::shared_ptr<const TerminalPainter> m_panePainter; // the pane thread's fonts
    quint64 m_paneSerial = 0; // which pane the scene's reader node reads for
    std::atomic_bool m_sceneDrawn{false};
    QElapsedTimer m_outputRun;  // since output began coming without a pause
    QElapsedTimer m_lastOutput; // since output last came
    QElapsedTimer m_sincePaneFrame;
    QTimer m_paneTimer;
    QTimer m_paneQuiet;
    QMetaObject::Connection m_paneSwaps;
};
