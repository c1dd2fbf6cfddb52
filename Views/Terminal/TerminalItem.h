#pragma once

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalPainter.h"
#include "Terminal/TerminalPalette.h"
#include "Terminal/TerminalSelection.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws a terminal engine's screen and history, and turns keys, mouse,
// wheel and pastes into the engine's input. Plain Ctrl keys belong to the
// program in the terminal; Ctrl+Shift keys are left to the application,
// except Ctrl+Shift+C and Ctrl+Shift+V (copy and paste).
class TerminalItem : public QQuickPaintedItem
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

    void paint(QPainter *painter) override;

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
    void releaseResources() override;

private:
    using Position = TerminalSelection::Position;

    void updateMetrics();
    void fitEngineToSize();
    void onScreenChanged(int firstRow, int lastRow);
    void onScreenScrolled(int rows);
    // Everything drawn afresh: the look, the selection or the lines shown
    // changed in a way the rows' changes do not tell.
    void repaintAll();
    void updateWhole();
    bool paintFromScreenPicture(QPainter *painter);
    void markPictureRows(int first, int last);
    void dropScreenPicture();
    Position positionAt(QPointF point) const;
    QPoint cellAt(QPointF point) const;
    bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
    void scrollToBottom();

    QPointer<TerminalEngine> m_engine;
    TerminalPalette m_palette = TerminalPalette::dark();
    bool m_dark = true;
    QFont m_font;
    TerminalPainter m_painter;

    int m_scrollOffset = 0;
    qint64 m_lastHistoryEnd = 0;

    TerminalSelection m_selection;
    int m_pressedButton = 0;

    // The live screen as drawn last, kept while the item is shown: a screen
    // that scrolls is moved up in it and only its new and changed rows are
    // drawn, so a flood of output costs a few rows a frame, not the whole
    // screen. It is not used (and goes stale) while the history is shown or
    // text is selected, and goes when the item leaves its window.
    QImage m_picture;
    bool m_pictureValid = false;
    int m_pictureScroll = 0; // rows the screen moved up since it was drawn
    int m_pictureFirst = 0;  // rows to draw again in it
    int m_pictureLast = -1;
    int m_pictureCursorRow = -1; // where the cursor was drawn in it
};
