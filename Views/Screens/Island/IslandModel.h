#pragma once

// Everything the island shows, worked out from the store on every change:
// the mode, the followed task and the shown decision, and the texts of the
// compact, working, drop and empty contents. The island's QML keeps only the
// pointer and drag flags, which it hands in; the island changes the store
// only by opening its task and by attaching dropped files.

#include "AvatarStackModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class IslandModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY flagsChanged)
    Q_PROPERTY(bool dropping READ dropping WRITE setDropping NOTIFY flagsChanged)
    // "hidden", "empty", "compact", "working", "expanded", "decision", "dropping".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)
    Q_PROPERTY(QString decisionId READ decisionId NOTIFY changed)
    // Pending decisions besides the one shown (all of them while an answer's
    // confirmation shows).
    Q_PROPERTY(int otherDecisions READ otherDecisions NOTIFY changed)
    Q_PROPERTY(bool answerShown READ answerShown NOTIFY changed)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
    // The task's status: "running", "waiting", "review", "idle"; empty without one.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool maestro READ maestro NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // The task's project is closed: the line that says so, shown in place of
    // the phrase or status line, and what reopening it says in full; both
    // empty while the project is open.
    Q_PROPERTY(QString closedNote READ closedNote NOTIFY changed)
    Q_PROPERTY(QString reopenName READ reopenName NOTIFY changed)
    // What a screen reader says for the island.
    Q_PROPERTY(QString spoken READ spoken NOTIFY changed)
    Q_PROPERTY(QDateTime runningSince READ runningSince NOTIFY changed)
    Q_PROPERTY(QDateTime clockSince READ clockSince NOTIFY changed)
    Q_PROPERTY(QString phrase READ phrase NOTIFY changed)
    Q_PROPERTY(QString tokens READ tokens NOTIFY changed)
    Q_PROPERTY(QString tokensTooltip READ tokensTooltip NOTIFY changed)
    Q_PROPERTY(QString workingTooltip READ workingTooltip NOTIFY changed)
    Q_PROPERTY(bool showRing READ showRing NOTIFY changed)
    Q_PROPERTY(double ringFraction READ ringFraction NOTIFY changed)
    Q_PROPERTY(QString ringTooltip READ ringTooltip NOTIFY changed)
    Q_PROPERTY(bool dropRefused READ dropRefused NOTIFY changed)
    Q_PROPERTY(QString dropTitle READ dropTitle NOTIFY changed)
    Q_PROPERTY(QString dropLine READ dropLine NOTIFY changed)
    // The other agents of the compact content, or the crew of the working one.
    Q_PROPERTY(AvatarStackModel *stack READ stack CONSTANT)

public:
    explicit IslandModel(QObject *parent = nullptr); // follows AppStore::shared()
    explicit IslandModel(AppStore *store, QObject *parent = nullptr);

    bool hovering() const { return m_hovering; }
    void setHovering(bool on);
    bool dropping() const { return m_dropping; }
    void setDropping(bool on);

    QString mode() const { return m_mode; }
    QString taskId() const { return m_taskId; }
    QString decisionId() const { return m_decisionId; }
    int otherDecisions() const { return m_otherDecisions; }
    bool answerShown() const { return m_answerShown; }
    QString emptyLine() const { return m_emptyLine; }
    QString status() const { return m_status; }
    bool maestro() const { return m_maestro; }
    QString line() const { return m_line; }
    QString closedNote() const { return m_closedNote; }
    QString reopenName() const { return m_reopenName; }
    QString spoken() const { return m_spoken; }
    QDateTime runningSince() const { return m_runningSince; }
    QDateTime clockSince() const { return m_clockSince; }
    QString phrase() const { return m_phrase; }
    QString tokens() const { return m_tokens; }
    QString tokensTooltip() const { return m_tokensTooltip; }
    QString workingTooltip() const { return m_workingTooltip; }
    bool showRing() const { return m_showRing; }
    double ringFraction() const { return m_ringFraction; }
    QString ringTooltip() const { return m_ringTooltip; }
    bool dropRefused() const { return m_dropRefused; }
    QString dropTitle() const { return m_dropTitle; }
    QString dropLine() const { return m_dropLine; }
    AvatarStackModel *stack() { return &m_stack; }

    // A click on the island: opens its task, unless there is none or it is
    // already the selected one.
    Q_INVOKABLE void click();
    // Reopens the closed project of the island's task and opens the task.
    Q_INVOKABLE void reopen();
    // Whether a drag carries a file: the island takes drops of files only,
    // so a drag of web links alone is refused (one file among links is
    // taken, the links left out).
    Q_INVOKABLE static bool offersFiles(const QList<QUrl> &urls);
    // A drop of these addresses: refused (false) while nothing can take
    // files or none is a file; otherwise accepted at once, the items read on
    // worker threads and their local file paths handed, in drop order, to
    // the store's attach operation.
    Q_INVOKABLE bool drop(const QList<QUrl> &urls);
    // The island is on screen: the keyboard answers to decisions start
    // working (once per run).
    Q_INVOKABLE void cameOnScreen();

Q_SIGNALS:
    void flagsChanged();
    void changed();
    // The dropped paths reached the store's attach operation (tests).
    void attached(const QStringList &paths, bool ok);

private:
    void refresh();

    QPointer<AppStore> m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { refresh(); }};
    AvatarStackModel m_stack;
    bool m_hovering = false;
    bool m_dropping = false;

    QString m_mode = QStringLiteral("empty");
    QString m_taskId;
    QString m_decisionId;
    int m_otherDecisions = 0;
    bool m_answerShown = false;
    QString m_emptyLine;
    QString m_status;
    bool m_maestro = false;
    QString m_line;
    QString m_closedNote;
    QString m_reopenName;
    QString m_spoken;
    QDateTime m_runningSince;
    QDateTime m_clockSince;
    QString m_phrase;
    QString m_tokens;
    QString m_tokensTooltip;
    QString m_workingTooltip;
    bool m_showRing = false;
    double m_ringFraction = 0;
    QString m_ringTooltip;
    bool m_dropRefused = false;
    QString m_dropTitle;
    QString m_dropLine;
};
