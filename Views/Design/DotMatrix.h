#pragma once

#include "Design/MotionItem.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

// Draws a text as a seven-row matrix of round dots; when the text changes
// every dot blends from its old intensity to its new one (and, unless
// reduce motion is on, grows or shrinks with it).
//
// The blend steps on the shared motion clock and, where it can, in a window
// of its own (see MotionItem): a clock that changes every second then redraws
// its few dots, not the whole window at the display's rate. It stays in that
// window a while after each blend, so a ticking clock does not leave and come
// back each second (each of which costs a frame of the whole window).
class DotMatrix : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal dot READ dot WRITE setDot NOTIFY dotChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int columns READ columns NOTIFY textChanged)
public:
    // How long it keeps to its window after a blend: over a second, so a
    // clock's next change comes while it is still there.
    static constexpr double lingerSeconds = 1.6;

    explicit DotMatrix(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    qreal dot() const { return m_dot; }
    void setDot(qreal dot);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    int columns() const { return m_cols; }

    // The intensity of each dot right now, row-major.
    QList<double> currentField() const;

Q_SIGNALS:
    void textChanged();
    void dotChanged();
    void colorChanged();
    void reduceMotionChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;
    bool keepsRunning(double seconds) const override;

private:
    void updateSize();
    // The blend's share done `seconds` after it began, eased.
    double progressAt(double seconds) const;
    QList<double> fieldAt(double progress) const;

    QString m_text;
    qreal m_dot = 3;
    QColor m_color = Qt::white;
    bool m_reduceMotion = false;
    int m_cols = 0;
    QList<double> m_from;
    QList<double> m_to;
};
