#pragma once

// The sync chip of one project: whether it shows, its "↑2 ↓1" label, whether
// the branches diverged (the warning colour) and the sentence of its tooltip,
// all from the sync monitor's latest status. The first chip made starts the
// monitor.

#include "Delivery/GitSync.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class GitSyncMonitor;

class GitSyncChipModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    // The popover is open: the chip then stays, "✓" when in step.
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool diverged READ isDiverged NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)

public:
    explicit GitSyncChipModel(QObject *parent = nullptr); // the shared monitor
    explicit GitSyncChipModel(GitSyncMonitor *monitor, QObject *parent = nullptr);

    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    bool isShown() const;
    QString label() const;
    bool isDiverged() const;
    QString help() const;

Q_SIGNALS:
    void projectIdChanged();
    void openChanged();
    void changed();

private:
    std::optional<GitSync::Status> status() const;

    QPointer<GitSyncMonitor> m_monitor;
    QString m_projectId;
    QUuid m_id;
    bool m_open = false;
};
