#pragma once

// The deliver sheet "Levar pro projeto": the user's choices (mode, message,
// archive, screenshots, the warnings' acknowledgement), what they depend on
// (loaded on the store's git queue when the sheet opens: the checkout's
// branch, the origin remote, the change size, the screenshot pairs, the
// delivery warnings), whether the run button may run and why not, the
// delivery itself, and the conflict state with its three ways out. The task
// is taken once, when the sheet opens; the sheet never re-reads it. Main
// thread only.

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryGit.h"
#include "Delivery/DeliveryWarnings.h"
#include "Model/TaskItem.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

class DeliverSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(bool taskFound READ taskFound NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool archiveAfter READ archiveAfter WRITE setArchiveAfter NOTIFY changed)
    Q_PROPERTY(bool includeShots READ includeShots WRITE setIncludeShots NOTIFY changed)
    Q_PROPERTY(bool acknowledged READ acknowledged WRITE setAcknowledged NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString checkingText READ checkingText CONSTANT)
    Q_PROPERTY(bool statKnown READ statKnown NOTIFY changed)
    Q_PROPERTY(QString filesText READ filesText NOTIFY changed)
    Q_PROPERTY(QString addedText READ addedText NOTIFY changed)
    Q_PROPERTY(QString deletedText READ deletedText NOTIFY changed)
    Q_PROPERTY(QString mergeTitle READ mergeTitle NOTIFY changed)
    Q_PROPERTY(QString pullRequestSubtitle READ pullRequestSubtitle NOTIFY changed)
    Q_PROPERTY(bool pullRequestEnabled READ hasRemote NOTIFY changed)
    Q_PROPERTY(QString messageLabel READ messageLabel NOTIFY changed)
    Q_PROPERTY(QVariant warnings READ warningsValue NOTIFY changed)
    Q_PROPERTY(bool blocks READ blocks NOTIFY changed)
    Q_PROPERTY(bool shotsShown READ shotsShown NOTIFY changed)
    Q_PROPERTY(QString shotsText READ shotsText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString runLabel READ runLabel NOTIFY changed)
    Q_PROPERTY(bool canRun READ canRun NOTIFY changed)
    Q_PROPERTY(bool nothingToDeliver READ nothingToDeliver NOTIFY changed)
    Q_PROPERTY(QString runDisabledReason READ runDisabledReason NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(int sheetWidth READ sheetWidth NOTIFY changed)
    Q_PROPERTY(QString conflictTitle READ conflictTitle NOTIFY changed)
    Q_PROPERTY(QString conflictFilesText READ conflictFilesText NOTIFY changed)
    Q_PROPERTY(QStringList conflictFiles READ conflictFiles NOTIFY changed)
    Q_PROPERTY(QString conflictTarget READ conflictTarget NOTIFY changed)
    Q_PROPERTY(QString projectPath READ projectPath NOTIFY changed)

public:
    explicit DeliverSheetModel(QObject *parent = nullptr); // AppStore::shared()
    explicit DeliverSheetModel(AppStore *store, QObject *parent = nullptr);
    // Going away while a conflict is stored undoes that merge.
    ~DeliverSheetModel() override;

    QString taskId() const;
    // Takes the task as the store has it now and starts loading.
    void setTaskId(const QString &id);
    bool taskFound() const { return m_task.has_value(); }
    QString subtitle() const;

    QString message() const { return m_message; }
    void setMessage(const QString &message);
    QString mode() const { return rawText(m_mode); }
    void setMode(const QString &mode);
    bool archiveAfter() const { return m_archiveAfter; }
    void setArchiveAfter(bool on);
    bool includeShots() const { return m_includeShots; }
    void setIncludeShots(bool on);
    bool acknowledged() const { return m_acknowledged; }
    void setAcknowledged(bool on);

    bool working() const { return m_working; }
    bool loading() const { return m_loading; }
    // The warnings scan of the step to deliver has not answered yet: nothing
    // can be delivered until it has.
    bool checking() const { return m_task && !m_task->turns.isEmpty() && !m_scannedCommit; }
    static QString checkingText();
    bool hasRemote() const { return m_hasRemote; }
    std::optional<QString> target() const { return m_target; }
    bool statKnown() const { return m_stat.has_value(); }
    QString filesText() const;
    QString addedText() const;
    QString deletedText() const;
    QString mergeTitle() const;
    QString pullRequestSubtitle() const;
    QString messageLabel() const;
    QList<DeliveryWarning> warnings() const { return m_warnings; }
    QVariant warningsValue() const { return QVariant::fromValue(m_warnings); }
    bool blocks() const;
    int shotCount() const { return m_shotCount; }
    bool onGitHub() const { return m_onGitHub; }
    bool shotsShown() const;
    QString shotsText() const;
    QString failureText() const;
    QString explanation() const;
    // The task's branch holds no change and its copy no unsaved work: there
    // is nothing to merge or to open a pull request for.
    bool nothingToDeliver() const { return m_stat && m_stat->files == 0 && !m_unsaved; }
    QString runLabel() const;
    bool canRun() const { return runDisabledReason().isEmpty(); }
    // Empty when the run button may run; else why not, in words.
    QString runDisabledReason() const;
    // What the run button depends on.
    struct RunGate
    {
        bool taskFound = true;
        bool working = false;
        bool conflicted = false;
        bool hasSteps = true;
        bool mergeMode = true;
        bool hasTarget = true;
        bool loading = false;
        bool checking = false;
        bool blocks = false;
        bool acknowledged = false;
        // The task's branch holds a change, or its copy work not yet saved.
        bool hasChange = true;
    };
    // Empty when the run button may run; else why not.
    static QString disabledReason(const RunGate &gate);
    // "1 arquivo", "2 arquivos".
    static QString filesText(qint64 files);
    // "Antes e depois de 1 passo. ...", "... de 3 passos. ...".
    static QString shotsText(int pairs);

    // "form", "conflict" or "resolving".
    QString state() const;
    int sheetWidth() const { return m_resolving ? 760 : 520; }
    QString conflictTitle() const;
    QString conflictFilesText() const;
    QStringList conflictFiles() const;
    QString conflictTarget() const;
    // The project's folder, empty when the store does not know the project.
    QString projectPath() const;
    std::optional<DeliverOutcome> outcome() const { return m_outcome; }

    // The run button.
    Q_INVOKABLE void run();
    // The conflict view's ways out.
    Q_INVOKABLE void undoMerge();
    Q_INVOKABLE void askAgent();
    Q_INVOKABLE void resolveHere();
    // The embedded resolver ended: true finished, false undone.
    Q_INVOKABLE void resolverDone(bool finished);

Q_SIGNALS:
    void changed();
    void messageChanged();
    // The sheet is to close (delivered, or a way out of the conflict).
    void closeRequested();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> deliver();
    // Scans the task's last step as the store has it now for the warnings.
    QCoro::Task<void> scanWarnings();
    bool conflicted() const { return m_outcome && m_outcome->kind == DeliverOutcome::Kind::conflict; }

    QPointer<AppStore> m_store;
    std::optional<TaskItem> m_task;
    QString m_message;
    DeliverMode m_mode = DeliverMode::merge;
    bool m_archiveAfter = true;
    bool m_working = false;
    bool m_loading = false;
    std::optional<DeliverOutcome> m_outcome;
    std::optional<QString> m_target;
    bool m_hasRemote = false;
    std::optional<Delivery::ChangeSize> m_stat;
    bool m_unsaved = false;
    bool m_resolving = false;
    QList<DeliveryWarning> m_warnings;
    // The step commit the warnings above were read from.
    std::optional<QString> m_scannedCommit;
    bool m_acknowledged = false;
    int m_shotCount = 0;
    bool m_onGitHub = false;
    bool m_includeShots = true;
};
