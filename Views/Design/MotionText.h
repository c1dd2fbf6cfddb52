#pragma once

#include "Design/MotionItem.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A one-line plain text that changes while it shows: a running time ("0:15",
// "00:08") that turns over every second. While `running` and where it can
// (see MotionItem), it is drawn in a small window of its own over the main
// one, so each new text redraws its own few pixels instead of a frame of the
// whole window; elsewhere (faded, moved, covered, not running) it is drawn in
// the scene like any text. It sizes itself as a Text of the same font would,
// with room for each digit as wide as the widest (so a new second moves
// nothing beside it), and lays its line out in its box as a Text's alignment
// does.
//
// It does not step on the motion clock: it redraws only when its text, font
// or colour changes.
class MotionText : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Text.AlignLeft, Text.AlignRight or Text.AlignHCenter.
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY alignmentChanged)
    // Text.AlignTop, Text.AlignBottom or Text.AlignVCenter.
    Q_PROPERTY(int verticalAlignment READ verticalAlignment WRITE setVerticalAlignment NOTIFY alignmentChanged)

public:
    explicit MotionText(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int horizontalAlignment() const { return m_horizontal; }
    void setHorizontalAlignment(int alignment);
    int verticalAlignment() const { return m_vertical; }
    void setVerticalAlignment(int alignment);

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void alignmentChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;
    bool stepsOnClock() const override { return false; }

private:
    void updateSize();

    QString m_text;
    QFont m_font;
    // It drawn as the scene draws text (see unhinted()).
    QFont m_drawFont;
    // The same font for the scene's render thread: a font's cached engines
    // are not to be used from two threads.
    QFont m_renderFont;
    QColor m_color = Qt::black;
    int m_horizontal = Qt::AlignLeft;
    int m_vertical = Qt::AlignTop;
    qreal m_advance = 0;
    qreal m_ascent = 0;
    qreal m_lineHeight = 0;
};
