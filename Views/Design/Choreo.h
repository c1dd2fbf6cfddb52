#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Coordinates the two fly-in movements that cross views knowing nothing of
// each other: a task flying from its sidebar row into the top bar, and a
// sent request flying from the composer into the island. Views publish their
// frames (in window coordinates) under anchor names; the flight layer draws
// the flights and clears them when their movement is over.
class Choreo : public QObject
{
    Q_OBJECT
    // { id, task, avatar, title } while a task flight is in the air, else {}.
    Q_PROPERTY(QVariantMap taskFlight READ taskFlight NOTIFY taskFlightChanged)
    // { id, text, from } while a prompt flight is in the air, else {}.
    Q_PROPERTY(QVariantMap sendFlight READ sendFlight NOTIFY sendFlightChanged)
    // The id of the flight in the air, empty when none.
    Q_PROPERTY(QString taskFlightId READ taskFlightId NOTIFY taskFlightChanged)
    Q_PROPERTY(QString sendFlightId READ sendFlightId NOTIFY sendFlightChanged)
    // The upper-case id of the task whose flight is in the air, empty when
    // none. A binding calling hides() does not follow the flight; bindings
    // read this instead:
    //   opacity: Choreo.hiddenTaskId === Choreo.canonical(task.id) ? 0 : 1
    Q_PROPERTY(QString hiddenTaskId READ hiddenTaskId NOTIFY taskFlightChanged)
    Q_PROPERTY(QString space READ space CONSTANT)
public:
    explicit Choreo(QObject *parent = nullptr);
    static Choreo *shared();

    // Row anchors carry the task id in its upper-case canonical form.
    static QString canonicalId(const QString &id);

    QVariantMap taskFlight() const { return m_taskFlight; }
    QVariantMap sendFlight() const { return m_sendFlight; }
    QString taskFlightId() const { return m_taskFlight.value(QStringLiteral("id")).toString(); }
    QString sendFlightId() const { return m_sendFlight.value(QStringLiteral("id")).toString(); }
    QString hiddenTaskId() const { return m_taskFlight.value(QStringLiteral("taskId")).toString(); }
    QString space() const { return QStringLiteral("root"); }

    // Recording a frame never notifies anything.
    Q_INVOKABLE void setFrame(const QString &name, const QRectF &frame);
    // A live item under a name: a flight reads its frame when it asks, and
    // each frame its window draws keeps a copy, so that when the item goes
    // (with its anchor, which sits inside it) the frame it was last drawn at
    // stays recorded. Nothing is drawn for it.
    void placeAnchor(const QString &name, QQuickItem *item);
    void removeAnchor(const QString &name, QQuickItem *item);
    Q_INVOKABLE bool hasFrame(const QString &name) const;
    Q_INVOKABLE QRectF frame(const QString &name) const;

    // A task id in the form anchors and hiddenTaskId use.
    Q_INVOKABLE QString canonical(const QString &id) const { return canonicalId(id); }
    // Starts a task flight for a task ({ id, title, agent, ... }) from its
    // row anchors; nothing under reduce motion or without both anchors.
    Q_INVOKABLE void fly(const QVariantMap &task);
    // Starts a prompt flight from the composer; nothing under reduce motion,
    // without the anchor or for blank text.
    Q_INVOKABLE void send(const QString &text);
    // True while a task flight for this task is in the air.
    Q_INVOKABLE bool hides(const QString &taskId) const;
    // Clear a flight only while it is still the one with this id.
    Q_INVOKABLE void clearTaskFlight(const QString &flightId);
    Q_INVOKABLE void clearSendFlight(const QString &flightId);

    // For tests: forget every frame and flight.
    void reset();

Q_SIGNALS:
    void taskFlightChanged();
    void sendFlightChanged();

private:
    std::optional<QRectF> liveFrame(const QString &name) const;
    void watch(QQuickWindow *window);
    void keepFrames(QQuickWindow *window);

    QHash<QString, QRectF> m_frames;
    QHash<QString, QPointer<QQuickItem>> m_anchors;
    QList<QPointer<QQuickWindow>> m_windows;
    QVariantMap m_taskFlight;
    QVariantMap m_sendFlight;
};

// Names an item whose frame in window coordinates Choreo.shared() reads
// when a flight starts or lands:
//   ChoreoAnchor { target: avatar; name: "row-avatar-" + task.id }
class ChoreoAnchor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit ChoreoAnchor(QObject *parent = nullptr);
    ~ChoreoAnchor() override;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *item);
    QString name() const { return m_name; }
    void setName(const QString &name);

Q_SIGNALS:
    void targetChanged();
    void nameChanged();

private:
    void place();
    void leave();

    QPointer<QQuickItem> m_target;
    QString m_name;
};
