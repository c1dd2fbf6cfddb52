#pragma once

// The sync popover of one project: its branch and upstream, the sentence for
// its state, the push and pull buttons (which are enabled, their tooltips),
// the button that opens the repository's web page, and the outcome of the
// last action. Push and pull run on the store's git queue, never beside a
// delivery in the same checkout; afterwards the monitor re-reads the
// project's status before the outcome shows.

#include "Delivery/GitSync.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class AppStore;
class GitSyncMonitor;

class GitSyncPopoverModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    Q_PROPERTY(QString projectName READ projectName NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString branchLine READ branchLine NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // "working", "error", "done" or "" (nothing to show).
    Q_PROPERTY(QString activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY activityChanged)
    Q_PROPERTY(bool pushEnabled READ pushEnabled NOTIFY changed)
    Q_PROPERTY(bool pullEnabled READ pullEnabled NOTIFY changed)
    Q_PROPERTY(QString pushHelp READ pushHelp NOTIFY changed)
    Q_PROPERTY(QString pullHelp READ pullHelp NOTIFY changed)
    Q_PROPERTY(bool canOpenPage READ canOpenPage NOTIFY changed)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY changed)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY changed)

public:
    explicit GitSyncPopoverModel(QObject *parent = nullptr); // the shared store and monitor
    GitSyncPopoverModel(AppStore *store, GitSyncMonitor *monitor, QObject *parent = nullptr);

    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &projectId);

    QString projectName() const;
    bool hasStatus() const { return status().has_value(); }
    QString branchLine() const;
    QString explanation() const;
    QString activity() const;
    QString activityText() const;
    bool pushEnabled() const;
    bool pullEnabled() const;
    QString pushHelp() const;
    QString pullHelp() const;
    bool canOpenPage() const { return pageUrl().isValid(); }
    QString openLabel() const;
    QUrl pageUrl() const;

    Q_INVOKABLE void push();
    Q_INVOKABLE void pull();
    Q_INVOKABLE void openPage();
    // A popover opened anew: nothing of an earlier action shows, and an
    // action still running keeps its outcome to itself.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void projectIdChanged();
    void changed();
    void activityChanged();
    // An action ended (its outcome is shown).
    void finished();

private:
    std::optional<GitSync::Status> status() const;
    QCoro::Task<void> act(QString working, QString done, bool pushing);

    QPointer<AppStore> m_store;
    QPointer<GitSyncMonitor> m_monitor;
    QString m_projectId;
    QUuid m_id;
    std::optional<QString> m_working;
    std::optional<QString> m_error;
    std::optional<QString> m_done;
    quint64 m_opening = 0;
};
