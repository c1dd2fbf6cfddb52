#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Draws a text as a seven-row matrix of round dots; when the text changes
// every dot blends from its old intensity to its new one (and, unless
// reduce motion is on, grows or shrinks with it).
class DotMatrix : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal dot READ dot WRITE setDot NOTIFY dotChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int columns READ columns NOTIFY textChanged)
public:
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

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void dotChanged();
    void colorChanged();
    void reduceMotionChanged();

private:
    void updateSize();

    QString m_text;
    qreal m_dot = 3;
    QColor m_color = Qt::white;
    bool m_reduceMotion = false;
    int m_cols = 0;
    QList<double> m_from;
    QList<double> m_to;
    double m_progress = 1;
    QVariantAnimation m_animation;
};
