#pragma once

// The delivery queue sheet "Levar várias pro projeto": the set-up (which
// tasks, in which order, merge or pull requests, per-task messages, the
// warnings' acknowledgement) and, once the store holds a queue for the
// project, the running queue with its blocked item and footer. The user's
// choices live here until start() turns them into a queue in the store;
// every git probe runs on the store's git queue, never on the GUI thread.
// Main thread only.

#include "CandidateRowsModel.h"
#include "QueueItemsModel.h"

#include "Delivery/DeliveryGit.h"
#include "Delivery/DeliveryQueue.h"
#include "Delivery/DeliveryWarnings.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class AppStore;

class DeliveryQueueSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool countShown READ countShown NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool archiveAfter READ archiveAfter WRITE setArchiveAfter NOTIFY changed)
    Q_PROPERTY(bool acknowledged READ acknowledged WRITE setAcknowledged NOTIFY changed)
    Q_PROPERTY(bool hasRemote READ hasRemote NOTIFY changed)
    Q_PROPERTY(QString mergeTitle READ mergeTitle NOTIFY changed)
    Q_PROPERTY(QString pullRequestDetail READ pullRequestDetail NOTIFY changed)
    Q_PROPERTY(QString toggleAllLabel READ toggleAllLabel NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString checkingText READ checkingText CONSTANT)
    Q_PROPERTY(QVariant warnings READ warningsValue NOTIFY changed)
    Q_PROPERTY(bool hasQueue READ hasQueue NOTIFY changed)
    Q_PROPERTY(int sheetWidth READ sheetWidth NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QString blockedKind READ blockedKind NOTIFY changed)
    Q_PROPERTY(QString blockedTitle READ blockedTitle NOTIFY changed)
    Q_PROPERTY(QStringList blockedFiles READ blockedFiles NOTIFY changed)
    Q_PROPERTY(QString blockedMessage READ blockedMessage NOTIFY changed)
    Q_PROPERTY(QString blockedTarget READ blockedTarget NOTIFY changed)
    Q_PROPERTY(QString blockedFilesText READ blockedFilesText NOTIFY changed)
    Q_PROPERTY(bool askingAgent READ askingAgent NOTIFY changed)
    Q_PROPERTY(bool resolverShown READ resolverShown NOTIFY changed)
    Q_PROPERTY(QString resolvingTaskId READ resolvingTaskId NOTIFY changed)
    Q_PROPERTY(QString projectPath READ projectPath NOTIFY changed)
    Q_PROPERTY(CandidateRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QueueItemsModel *items READ items CONSTANT)

public:
    explicit DeliveryQueueSheetModel(QObject *parent = nullptr); // AppStore::shared()
    explicit DeliveryQueueSheetModel(AppStore *store, QObject *parent = nullptr);

    QString projectId() const;
    // The store asks for the sheet (its project field is set).
    bool shown() const;
    // Starts from the initial choices and loads.
    void setProjectId(const QString &id);

    // ---- Set-up ----
    QString subtitle() const;
    bool countShown() const { return !hasQueue() && !m_order.isEmpty(); }
    QString countText() const;
    bool loaded() const { return m_loaded; }
    bool emptyShown() const { return m_loaded && m_rows->rowCount() == 0; }
    QString mode() const { return rawText(m_mode); }
    void setMode(const QString &mode);
    bool archiveAfter() const { return m_archiveAfter; }
    void setArchiveAfter(bool on);
    bool acknowledged() const { return m_acknowledged; }
    void setAcknowledged(bool on);
    bool hasRemote() const { return m_hasRemote; }
    std::optional<QString> target() const { return m_target; }
    QString mergeTitle() const;
    QString pullRequestDetail() const;
    QString toggleAllLabel() const;
    QString explanation() const;
    QString startLabel() const;
    bool canStart() const;
    // A ticked task's warnings scan has not answered yet.
    bool checking() const;
    QString checkingText() const;
    QList<DeliveryWarning> warnings() const;
    QVariant warningsValue() const { return QVariant::fromValue(warnings()); }
    QList<QUuid> order() const { return m_order; }
    QSet<QUuid> selected() const { return m_selected; }
    QMap<QUuid, QString> messages() const { return m_messages; }

    Q_INVOKABLE void setTicked(const QString &taskId, bool on);
    Q_INVOKABLE void toggleAll();
    // -1 up, +1 down, within the whole list; nothing at either end.
    Q_INVOKABLE void move(const QString &taskId, int by);
    // A dropped text onto a row: true when it named a task and was taken.
    Q_INVOKABLE bool drop(const QString &dropped, const QString &ontoId);
    Q_INVOKABLE void toggleEditor(const QString &taskId);
    Q_INVOKABLE void setMessage(const QString &taskId, const QString &text);
    Q_INVOKABLE void start();
    // Fills the list, then the branch, remote, sizes and warnings.
    QCoro::Task<void> load();

    // ---- Running ----
    bool hasQueue() const { return queue().has_value(); }
    std::optional<DeliveryQueue> queue() const;
    int sheetWidth() const { return m_resolving ? 780 : 600; }
    QString notice() const;
    QString phase() const;
    QString footerText() const;
    bool canContinue() const;
    QString blockedKind() const;
    QString blockedTitle() const;
    QStringList blockedFiles() const;
    QString blockedMessage() const;
    QString blockedTarget() const;
    // The conflicted files, one a line, at most six.
    QString blockedFilesText() const { return blockedFiles().mid(0, 6).join(u'\n'); }
    bool askingAgent() const { return m_askingAgent; }
    bool resolverShown() const;
    QString resolvingTaskId() const;
    QString projectPath() const;

    Q_INVOKABLE void skipBlocked();
    Q_INVOKABLE void retryBlocked();
    Q_INVOKABLE void askAgent();
    Q_INVOKABLE void resolveHere();
    Q_INVOKABLE void resolverDone(bool finished);
    Q_INVOKABLE void continueQueue();
    Q_INVOKABLE void endQueue();     // "Encerrar a fila" and "Pronto"
    Q_INVOKABLE void buildAnother(); // "Montar outra fila"
    Q_INVOKABLE void openAgent(const QString &taskId);
    // The sheet is going away: a queue stopped at a conflict is paused and
    // the store's request to show the sheet is cleared.
    Q_INVOKABLE void closed();

    CandidateRowsModel *rows() const { return m_rows; }
    QueueItemsModel *items() const { return m_items; }

Q_SIGNALS:
    void changed();
    // The sheet should close.
    void dismissRequested();

private:
    void refresh();
    QString titleOf(const QUuid &id) const;
    void resumeBlocked(const DeliveryQueue::State &state);

    QPointer<AppStore> m_store;
    CandidateRowsModel *m_rows;
    QueueItemsModel *m_items;
    QUuid m_project;
    QList<QUuid> m_order;
    QSet<QUuid> m_selected;
    DeliverMode m_mode = DeliverMode::merge;
    bool m_archiveAfter = true;
    QMap<QUuid, QString> m_messages;
    std::optional<QUuid> m_editing;
    std::optional<QString> m_target;
    bool m_hasRemote = false;
    QMap<QUuid, Delivery::ChangeSize> m_stats;
    QMap<QUuid, QList<DeliveryWarning>> m_warnings;
    bool m_acknowledged = false;
    bool m_loaded = false;
    std::optional<QUuid> m_resolving;
    bool m_askingAgent = false;
    QStringList m_blockingKey;
    std::optional<DeliveryQueue::State> m_blockedState;
    bool m_closed = false;
};
