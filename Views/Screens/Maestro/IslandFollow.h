#pragma once

// Keeps the Maestro screen clear of the notch island: whenever the island's
// width, the first pending decision or the screen's top edge changes, the
// island's frame (recorded under "island") is measured about 0, 120 and 600
// milliseconds later, and `inset` becomes the gap the screen opens under its
// top bar so the island covers nothing, and `clearance` the room a screen
// leaves above its top bar when the bar itself has to go below the island.
// A newer change drops the measurements still to come of the one before.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class IslandFollow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The screen's top edge in window coordinates.
    Q_PROPERTY(double top READ top WRITE setTop NOTIFY probeChanged)
    Q_PROPERTY(double islandWidth READ islandWidth WRITE setIslandWidth NOTIFY probeChanged)
    Q_PROPERTY(QString decisionId READ decisionId WRITE setDecisionId NOTIFY probeChanged)
    Q_PROPERTY(double inset READ inset NOTIFY insetChanged)
    Q_PROPERTY(double clearance READ clearance NOTIFY insetChanged)

public:
    explicit IslandFollow(QObject *parent = nullptr);

    // The top bar's height, which the island may hang below.
    static constexpr double barHeight = 58;

    double top() const { return m_top; }
    void setTop(double value);
    double islandWidth() const { return m_width; }
    void setIslandWidth(double value);
    QString decisionId() const { return m_decision; }
    void setDecisionId(const QString &value);
    double inset() const { return m_inset; }
    double clearance() const { return m_clearance; }

    // One measurement now (what each run does three times).
    void measure();

Q_SIGNALS:
    void probeChanged();
    void insetChanged();

private:
    void restart();

    double m_top = 0;
    double m_width = 300;
    QString m_decision;
    double m_inset = 0;
    double m_clearance = 0;
    QList<QTimer *> m_pending;
};
