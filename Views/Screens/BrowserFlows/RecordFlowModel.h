#pragma once

// The recording control of a task's browser toolbar: whether the tab is
// recording a flow, the live count of its steps, and, once the person
// stops, the stopped recording that the save sheet takes. The recording
// itself belongs to the tab (it goes on across page loads and while the
// control is off screen); this model only starts and stops it.

#include "PendingFlow.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrowserTab;

class RecordFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The tab being recorded (a BrowserTab).
    Q_PROPERTY(QObject *tab READ tabObject WRITE setTab NOTIFY tabChanged)
    // The task the tab belongs to; its project receives the flow.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    // The page has an address, so there is something to record on.
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // The stopped recording for the save sheet; pendingId is "" while none waits.
    Q_PROPERTY(QString pendingId READ pendingId NOTIFY pendingChanged)
    Q_PROPERTY(QVariant pending READ pendingValue NOTIFY pendingChanged)
    Q_PROPERTY(QString recordHelp READ recordHelp CONSTANT)
    Q_PROPERTY(QString stopText READ stopText CONSTANT)
    Q_PROPERTY(QString stopHelp READ stopHelp CONSTANT)

public:
    explicit RecordFlowModel(QObject *parent = nullptr); // follows AppStore::shared()

    QObject *tabObject() const;
    BrowserTab *tab() const { return m_tab; }
    void setTab(QObject *tab);
    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    QString projectId() const;

    bool recording() const;
    bool canRecord() const;
    QString countText() const;
    QString pendingId() const;
    QVariant pendingValue() const;
    const std::optional<PendingFlow> &pending() const { return m_pending; }

    // "Gravando · 0 passos", "Gravando · 1 passo", "Gravando · 2 passos".
    static QString countText(qsizetype steps);
    static QString recordHelp() { return QStringLiteral("Gravar um fluxo (seus cliques e o que digitar viram um teste)"); }
    static QString stopText() { return QStringLiteral("Parar"); }
    static QString stopHelp() { return QStringLiteral("Parar de gravar e salvar o fluxo"); }

    // Starts recording on the tab (only while it has an address).
    Q_INVOKABLE void start();
    // Stops and keeps the steps with the address where the recording began,
    // for the save sheet; the sheet opens also when no step was recorded.
    Q_INVOKABLE void stop();
    // The sheet closed, saved or not: the stopped recording is let go.
    Q_INVOKABLE void clearPending();

Q_SIGNALS:
    void tabChanged();
    void taskIdChanged();
    void changed();
    void pendingChanged();

private:
    QPointer<BrowserTab> m_tab;
    FollowedTask *m_followed = new FollowedTask(this);
    std::optional<PendingFlow> m_pending;
    QList<QMetaObject::Connection> m_tabConnections;
};
