#pragma once

// What the task screen and its top bar show for one task, followed by id:
// which layer is on top for the store's tab and the agent view mode, where
// the terminal lives, the title block, the meta line and the state of the
// actions menu. QML only lays these out.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TaskScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool isDetachedWindow READ isDetachedWindow WRITE setDetachedWindow NOTIFY changed)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString agent READ agent NOTIFY changed)
    Q_PROPERTY(QString worktree READ worktree NOTIFY changed)
    Q_PROPERTY(bool hasChatLog READ hasChatLog NOTIFY changed)
    Q_PROPERTY(QString tab READ tab NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString terminalContent READ terminalContent NOTIFY changed)
    Q_PROPERTY(QString terminalIdentity READ terminalIdentity NOTIFY changed)
    Q_PROPERTY(bool terminalShown READ terminalShown NOTIFY changed)
    Q_PROPERTY(QString overLayer READ overLayer NOTIFY changed)
    Q_PROPERTY(bool branchBarShown READ branchBarShown NOTIFY changed)
    Q_PROPERTY(bool modeChoiceShown READ modeChoiceShown NOTIFY changed)
    Q_PROPERTY(int bottomSpace READ bottomSpace NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    Q_PROPERTY(QVariantList metaParts READ metaParts NOTIFY changed)
    Q_PROPERTY(QString metaTooltip READ metaTooltip NOTIFY changed)
    Q_PROPERTY(QVariantList metaCandidates READ metaCandidates NOTIFY changed)
    Q_PROPERTY(bool canDeliverSheet READ canDeliverSheet NOTIFY changed)
    Q_PROPERTY(bool canDetach READ notDemo NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(bool inReview READ inReview NOTIFY changed)
    Q_PROPERTY(bool parentFound READ parentFound NOTIFY changed)
    Q_PROPERTY(bool originFound READ originFound NOTIFY changed)
    Q_PROPERTY(QString originText READ originText NOTIFY changed)
    Q_PROPERTY(QString issueText READ issueText NOTIFY changed)
    Q_PROPERTY(bool canAskSecondOpinion READ canAskSecondOpinion NOTIFY changed)
    Q_PROPERTY(bool menuSeparatorShown READ menuSeparatorShown NOTIFY menuChanged)
    // The first pending question of any task ("" when none): the island
    // shows it at its full size while it is there.
    Q_PROPERTY(QString firstDecisionId READ firstDecisionId NOTIFY decisionChanged)

public:
    explicit TaskScreenModel(QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);
    bool isDetachedWindow() const { return m_detachedWindow; }
    void setDetachedWindow(bool on);

    bool exists() const { return m_task.has_value(); }
    QString title() const;
    QString status() const;
    QString agent() const;
    QString worktree() const;
    bool hasChatLog() const;
    QString tab() const;
    QString mode() const;
    QString terminalContent() const;
    QString terminalIdentity() const;
    bool terminalShown() const;
    QString overLayer() const;
    bool branchBarShown() const { return tab() != QLatin1String("browser"); }
    bool modeChoiceShown() const { return tab() == QLatin1String("agent") && hasChatLog(); }
    int bottomSpace() const { return tab() == QLatin1String("browser") ? 74 : 68; }
    QVariantList tabs() const;
    QVariantList modes() const;
    QVariantList metaParts() const;
    QString metaTooltip() const;
    bool hasSteps() const { return m_task && !m_task->turns.isEmpty(); }
    bool notDemo() const { return m_task && !m_task->isDemo(); }
    // A demonstration task's steps are in no repository: nothing to deliver.
    bool canDeliverSheet() const { return hasSteps() && notDemo(); }
    bool inReview() const { return m_task && m_task->status == TaskStatus::review; }

    bool parentFound() const;
    bool originFound() const;
    QString originText() const;
    // "Abrir a issue #N" when the issue's address is a web address, else "".
    QString issueText() const;
    // Steps to review and someone to review them.
    bool canAskSecondOpinion() const;
    // The tasks this one can be compared with (the store's list).
    int compareCandidateCount() const;
    bool menuSeparatorShown() const;
    QString firstDecisionId() const;

    // The top bar's width budget for the title block and the tab slot.
    Q_INVOKABLE static double titleWidth(double barWidth, double islandWidth);
    Q_INVOKABLE static double tabWidth(double barWidth, double islandWidth);
    // Whether the title and the tabs (`tabsWidth` wide at the least) stand
    // beside an island `islandWidth` wide, clear of it, on a bar this wide;
    // when not, the bar has to go below the island.
    Q_INVOKABLE static bool besideIsland(double barWidth, double islandWidth, double tabsWidth);
    // The forms of the tabs and of the preview button (0 wide when it is
    // absent) in `room`, the width left of the actions button: "full" (both
    // with their titles), "tabs" (titled tabs, the preview's symbol alone)
    // or "compact" (both with symbols alone), the first that fits; "compact"
    // when none does.
    Q_INVOKABLE static QString trailingForms(double room, double fullTabs, double fullPreview,
                                             double compactPreview);
    // The meta line's candidates, most facts first (the bar shows the first
    // that fits; only the last may be cut).
    QVariantList metaCandidates() const;
    // A model's name made short for the meta line: without a leading
    // "claude-" and without a trailing release date ("-" and eight digits).
    static QString shortModel(const QString &model);

    // Writes the tab ("agent", "changes", "browser"); the tab already held
    // is left untouched.
    Q_INVOKABLE void chooseTab(const QString &tab);
    // Writes the agent view mode ("summary", "normal", "raw") for every
    // task screen.
    Q_INVOKABLE void chooseMode(const QString &mode);
    // Actions of the menu.
    Q_INVOKABLE void openMaestro();
    Q_INVOKABLE void openOriginal();
    // The comparison of the task it was forked from (first) with this one.
    Q_INVOKABLE void compareWithOriginal();
    Q_INVOKABLE void openIssue();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void saveSnapshot();
    Q_INVOKABLE void markReviewed();
    Q_INVOKABLE void detach();
    // Saves this task as one HTML file (the app asks where).
    Q_INVOKABLE void exportTask();
    bool canExport() const;
    // The second-opinion sheet, in the window this screen is in.
    Q_INVOKABLE void askSecondOpinion();
    Q_INVOKABLE void editProject();
    Q_INVOKABLE void restartAgent();
    Q_INVOKABLE void archive();

Q_SIGNALS:
    void taskIdChanged();
    void changed();
    void decisionChanged();
    // The menu's rows that follow other tasks too.
    void menuChanged();

private:
    void follow();
    void refresh();
    StoreParts store() const;

    FollowedTask *m_followed = new FollowedTask(this);
    bool m_detachedWindow = false;
    std::optional<TaskItem> m_task;
};
