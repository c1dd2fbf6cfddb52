#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QTextLayout>
#include <QVariant>

// One diff line drawn as a single item: its number columns, its sign, its
// text in the monospaced font and its changed words marked. A long diff
// shows thousands of these, so the line is laid out once in C++ and painted
// in one go instead of being a tree of text items.
//
// The line is the agent's text: it is only ever laid out as plain text.
// Tabs are expanded to the next tab column and the changed-word ranges
// count grapheme clusters, as DiffRowText says, so the item's text
// (`displayText`) is exactly what a plain-text editor with the same font
// shows: a selection overlay laid at `textX` lines up glyph for glyph.
class DiffLineText : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    // inputs
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(QVariant highlights READ highlights WRITE setHighlights NOTIFY inputChanged)
    Q_PROPERTY(int oldNumber READ oldNumber WRITE setOldNumber NOTIFY inputChanged)
    Q_PROPERTY(int newNumber READ newNumber WRITE setNewNumber NOTIFY inputChanged)
    Q_PROPERTY(int gutter READ gutter WRITE setGutter NOTIFY inputChanged)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY inputChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY inputChanged)
    Q_PROPERTY(QFont numberFont READ numberFont WRITE setNumberFont NOTIFY inputChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY inputChanged)
    Q_PROPERTY(QColor numberColor READ numberColor WRITE setNumberColor NOTIFY inputChanged)
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor NOTIFY inputChanged)

    // what the rest of the row needs
    Q_PROPERTY(QString displayText READ displayText NOTIFY laidOut)
    Q_PROPERTY(QString oldNumberText READ oldNumberText NOTIFY laidOut)
    Q_PROPERTY(QString newNumberText READ newNumberText NOTIFY laidOut)
    Q_PROPERTY(QString signText READ signText NOTIFY laidOut)
    Q_PROPERTY(bool marked READ marked NOTIFY laidOut)
    Q_PROPERTY(qreal textX READ textX NOTIFY laidOut)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY laidOut)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    // the number columns' and the sign's baseline: the text's first line's
    Q_PROPERTY(qreal firstBaseline READ firstBaseline NOTIFY laidOut)

public:
    explicit DiffLineText(QQuickItem *parent = nullptr);

    // Spacing between the columns and their widths.
    static qreal columnSpacing(int gutter) { return gutter > 0 ? 6 : 10; }
    // Number columns shown for a gutter: old and new, one, or none.
    static int numberColumns(int gutter) { return gutter >= 2 ? 2 : (gutter == 1 ? 1 : 0); }
    static constexpr qreal numberWidth = 34;
    static constexpr qreal signWidth = 12;

    QString kind() const { return m_kind; }
    void setKind(const QString &v);
    QString text() const { return m_text; }
    void setText(const QString &v);
    QVariant highlights() const { return m_highlights; }
    void setHighlights(const QVariant &v);
    int oldNumber() const { return m_oldNumber; }
    void setOldNumber(int v);
    int newNumber() const { return m_newNumber; }
    void setNewNumber(int v);
    int gutter() const { return m_gutter; }
    void setGutter(int v);
    bool wrap() const { return m_wrap; }
    void setWrap(bool v);
    QFont font() const { return m_font; }
    void setFont(const QFont &v);
    QFont numberFont() const { return m_numberFont; }
    void setNumberFont(const QFont &v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor &v);
    QColor markColor() const { return m_markColor; }
    void setMarkColor(const QColor &v);

    QString displayText() const { return m_display; }
    QString oldNumberText() const { return m_oldNumberText; }
    QString newNumberText() const { return m_newNumberText; }
    QString signText() const { return m_signText; }
    bool marked() const { return !m_markRanges.isEmpty(); }
    qreal textX() const;
    qreal contentHeight() const { return m_contentHeight; }
    int lineCount() const { return m_layout.lineCount(); }
    qreal firstBaseline() const { return m_firstBaseline; }

    // Where the text's character `position` (an index of displayText)
    // starts, in the item's coordinates, on its line.
    Q_INVOKABLE QPointF positionPoint(int position) const;
    // The changed words' backgrounds, in the item's coordinates.
    Q_INVOKABLE QList<QRectF> markRects() const { return m_marks; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void inputChanged();
    void laidOut();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changed();
    void layOut();
    void layOutText();

    QString m_kind = QStringLiteral("ctx");
    QString m_text;
    QVariant m_highlights;
    int m_oldNumber = -1;
    int m_newNumber = -1;
    int m_gutter = 0;
    bool m_wrap = false;
    QFont m_font;
    QFont m_numberFont;
    QColor m_color;
    QColor m_numberColor;
    QColor m_markColor;

    QString m_display;
    QString m_oldNumberText;
    QString m_newNumberText;
    QString m_signText;
    // marked [start, end) ranges of m_display
    QList<std::pair<int, int>> m_markRanges;
    QTextLayout m_layout;
    qreal m_naturalWidth = 0;
    qreal m_contentHeight = 0;
    qreal m_firstBaseline = 0;
    qreal m_laidOutWidth = -1;
    QList<QRectF> m_marks;
};
