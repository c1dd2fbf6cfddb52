#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws an agent maker's mark (claude, codex, gemini) filled with the
// non-zero rule, fitted into the item and centred.
class BrandMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString agent READ agent WRITE setAgent NOTIFY agentChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool hasMark READ hasMark NOTIFY agentChanged)
public:
    explicit BrandMark(QQuickItem *parent = nullptr);

    QString agent() const { return m_agent; }
    void setAgent(const QString &agent);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool hasMark() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void agentChanged();
    void colorChanged();

private:
    QString m_agent;
    QColor m_color = Qt::white;
};
