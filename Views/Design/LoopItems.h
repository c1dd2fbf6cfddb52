#pragma once

#include "Design/MotionItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The small looping marks of the design kit, each stepping on the shared
// motion clock (see MotionItem).

// Four bars that bounce like a level meter while `running`, each at its own
// phase of one 0.92 s up-and-down cycle; still at 7 points otherwise.
class BarsItem : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit BarsItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    // Bar `index`'s height `seconds` into the loop.
    static double heightAt(int index, double seconds);

Q_SIGNALS:
    void colorChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;

private:
    QColor m_color = Qt::white;
};

// A disc of diameter `size`, centred, that grows to 2.6 times its size while
// fading out, again every 1.4 s, while `running`; nothing otherwise. The
// item is to be as large as the grown disc.
class PulseItem : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr double growth = 2.6;
    explicit PulseItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    qreal size() const { return m_size; }
    void setSize(qreal size);

Q_SIGNALS:
    void colorChanged();
    void sizeChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;

private:
    QColor m_color = Qt::white;
    qreal m_size = 8;
};

// The controls' busy indicator: a circle whose colour fades out behind a
// short bright head, turning once a second while `running`.
class SpinnerItem : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SpinnerItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);

Q_SIGNALS:
    void colorChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;

private:
    QColor m_color = Qt::black;
};
