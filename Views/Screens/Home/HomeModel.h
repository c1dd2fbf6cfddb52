#pragma once

// The home composer's logic: the state of the home screen (the request, the
// compose mode and the choices of each mode, the attached recipe and issue,
// the pop-up highlight, the sheets), what follows from it (the target
// project, the chosen agent, whether a race or a team is ready, the text
// that leaves the composer, the hint line, whether it may be sent) and the
// operations behind the composer (send, run later, routines, drafts and
// attachments). Views bind to it; nothing here is persisted, and a new home
// screen starts from the defaults. One model serves one home screen: the
// screen makes it (`HomeModel { }`, over the app's store) and hands it to
// its parts; when made it takes a draft or attachment left in the store.
// Changing `prompt` or `mode` runs the reactions the composer needs (the
// pop-up highlight back to the top, the mode's defaults, the mentions'
// choices), so views only assign. Main thread only.
//
// A request is never lost: when the store refuses the work (a race whose
// agents went away, a team whose first agent is gone, no project), the text
// stays in the composer and `sendError` says why and what to do.

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/Recipe.h"
#include "Model/RepeatRule.h"
#include "Model/Schedule.h"
#include "Model/TaskSideRecords.h"
#include "Store/StoreParts.h"
#include "Team/TeamRecipe.h"

#include "AgentListModels.h"
#include "ComposeMode.h"
#include "LinkDraftQuestion.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;
class ComposerPopups;
class PlusMenuModel;

class HomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ComposerPopups.h")
    Q_MOC_INCLUDE("PlusMenuModel.h")

    // ---- State (defaults of a new home screen) ----
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    // "maestro", "single", "race" or "team"; other texts are ignored.
    Q_PROPERTY(QString mode READ modeText WRITE setModeText NOTIFY modeChanged)
    Q_PROPERTY(bool planFirst READ planFirst WRITE setPlanFirst NOTIFY planFirstChanged)
    // Upper-case id text; empty for none.
    Q_PROPERTY(QString profileID READ profileIDText WRITE setProfileIDText NOTIFY profileIDChanged)
    // The attached how-to recipe's id; empty for none.
    Q_PROPERTY(QString recipe READ recipeID WRITE setRecipeID NOTIFY recipeChanged)
    Q_PROPERTY(QString recipeTitle READ recipeTitle NOTIFY recipeChanged)
    // The attached issue (number, title, url), or null.
    Q_PROPERTY(QVariant issue READ issueValue NOTIFY issueChanged)
    Q_PROPERTY(bool showingIssues READ showingIssues WRITE setShowingIssues NOTIFY showingIssuesChanged)
    Q_PROPERTY(bool hasGitHub READ hasGitHub WRITE setHasGitHub NOTIFY hasGitHubChanged)
    // The project checkout's branch; empty for none.
    Q_PROPERTY(QString branch READ branch WRITE setBranch NOTIFY branchChanged)
    // The run-later or routine confirmation; empty for none.
    Q_PROPERTY(QString scheduledNote READ scheduledNote NOTIFY scheduledNoteChanged)
    Q_PROPERTY(QStringList raceIDs READ raceIDTexts WRITE setRaceIDTexts NOTIFY raceIDsChanged)
    // The chosen team recipe's id; empty for none.
    Q_PROPERTY(QString team READ teamID WRITE setTeamID NOTIFY teamChanged)
    Q_PROPERTY(QString teamTitle READ teamTitle NOTIFY teamChanged)
    Q_PROPERTY(QStringList teamProfiles READ teamProfileTexts WRITE setTeamProfileTexts NOTIFY
                   teamProfilesChanged)
    Q_PROPERTY(QString promptBeforeDictation READ promptBeforeDictation WRITE setPromptBeforeDictation NOTIFY
                   promptBeforeDictationChanged)
    Q_PROPERTY(int popupIndex READ popupIndex WRITE setPopupIndex NOTIFY popupIndexChanged)
    // The text for which the user closed the pop-up, or null.
    Q_PROPERTY(QVariant popupClosedFor READ popupClosedForValue WRITE setPopupClosedForValue NOTIFY
                   popupClosedForChanged)
    Q_PROPERTY(bool showingRoutineSetup READ showingRoutineSetup WRITE setShowingRoutineSetup NOTIFY
                   showingRoutineSetupChanged)
    Q_PROPERTY(int introShown READ introShown WRITE setIntroShown NOTIFY introShownChanged)
    // Whether dictation is listening: the view binds it to the dictation
    // service; while true neither pop-up shows.
    Q_PROPERTY(bool dictating READ dictating WRITE setDictating NOTIFY dictatingChanged)

    // ---- What follows from the state and the store ----
    Q_PROPERTY(QVariant project READ projectValue NOTIFY derivedChanged)
    Q_PROPERTY(QString projectID READ projectIDText NOTIFY derivedChanged)
    Q_PROPERTY(QString projectName READ projectName NOTIFY derivedChanged)
    Q_PROPERTY(QVariant directProfile READ directProfileValue NOTIFY derivedChanged)
    Q_PROPERTY(QString directProfileID READ directProfileIDText NOTIFY derivedChanged)
    Q_PROPERTY(bool racing READ racing NOTIFY derivedChanged)
    Q_PROPERTY(QString expandedPrompt READ expandedPrompt NOTIFY derivedChanged)
    Q_PROPERTY(QString outgoing READ outgoing NOTIFY derivedChanged)
    // Empty for none.
    Q_PROPERTY(QString teamSummary READ teamSummaryText NOTIFY derivedChanged)
    // Empty for none.
    Q_PROPERTY(QString modeLine READ modeLineText NOTIFY derivedChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY derivedChanged)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY derivedChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY derivedChanged)
    // Why the last send was refused; empty when it was not (cleared by the
    // next edit of the request or the next send).
    Q_PROPERTY(QString sendError READ sendError NOTIFY sendErrorChanged)

    // ---- Lists and helpers ----
    Q_PROPERTY(RaceAgentsModel *raceAgents READ raceAgents CONSTANT)
    Q_PROPERTY(TeamStagesModel *teamStages READ teamStages CONSTANT)
    // The agents a race or a team stage may use.
    Q_PROPERTY(AgentChoicesModel *agentChoices READ agentChoices CONSTANT)
    // The race chip's text: the chosen agents' names joined by " × " while
    // racing, else "Escolher agentes".
    Q_PROPERTY(QString raceText READ raceText NOTIFY derivedChanged)
    // Whether the plan-first toggle shows (not for a plain terminal agent).
    Q_PROPERTY(bool planToggleShown READ planToggleShown NOTIFY derivedChanged)
    // The plan-first toggle's tooltip, for the chosen agent's kind.
    Q_PROPERTY(QString planFirstHelp READ planFirstHelp NOTIFY derivedChanged)
    Q_PROPERTY(ComposerPopups *popups READ popups CONSTANT)
    Q_PROPERTY(PlusMenuModel *plusMenu READ plusMenu CONSTANT)
    // Asks before a link's request replaces the person's own text.
    Q_PROPERTY(LinkDraftQuestion *linkQuestion READ linkQuestion CONSTANT)

public:
    HomeModel(); // AppStore::shared()
    explicit HomeModel(const StoreParts &store, QObject *parent = nullptr);
    ~HomeModel() override;

    StoreParts store() const { return m_store; }

    // Stops dictation when a request is sent (installed by whoever owns the
    // dictation service; the view also hears dictationStopRequested).
    std::function<void()> stopDictation;
    // The current time (tests replace it); defaults to the store's clock.
    std::function<QDateTime()> clock;

    // ---- State ----
    QString prompt() const { return m_prompt; }
    // A change of the request resets the pop-up highlight and lets the
    // mentions in it change the mode's chosen agents.
    void setPrompt(const QString &value);
    ComposeMode mode() const { return m_mode; }
    // A change of mode prepares the new mode's defaults, then applies the
    // request's mentions.
    void setMode(ComposeMode value);
    QString modeText() const { return ComposeModes::raw(m_mode); }
    void setModeText(const QString &raw);
    bool planFirst() const { return m_planFirst; }
    void setPlanFirst(bool value);
    std::optional<QUuid> profileID() const { return m_profileID; }
    void setProfileID(const std::optional<QUuid> &value);
    QString profileIDText() const;
    void setProfileIDText(const QString &value);
    std::optional<Recipe> recipe() const { return m_recipe; }
    void setRecipe(const std::optional<Recipe> &value);
    QString recipeID() const { return m_recipe ? m_recipe->id : QString(); }
    void setRecipeID(const QString &id);
    QString recipeTitle() const { return m_recipe ? m_recipe->title : QString(); }
    std::optional<IssueRef> issue() const { return m_issue; }
    void setIssue(const std::optional<IssueRef> &value);
    QVariant issueValue() const;
    bool showingIssues() const { return m_showingIssues; }
    void setShowingIssues(bool value);
    bool hasGitHub() const { return m_hasGitHub; }
    void setHasGitHub(bool value);
    QString branch() const { return m_branch; }
    void setBranch(const QString &value);
    QString scheduledNote() const { return m_scheduledNote; }
    QList<QUuid> raceIDs() const { return m_raceIDs; }
    void setRaceIDs(const QList<QUuid> &value);
    QStringList raceIDTexts() const;
    void setRaceIDTexts(const QStringList &value);
    std::optional<TeamRecipe> team() const { return m_team; }
    void setTeam(const std::optional<TeamRecipe> &value);
    QString teamID() const;
    void setTeamID(const QString &id);
    QString teamTitle() const;
    QList<QUuid> teamProfiles() const { return m_teamProfiles; }
    void setTeamProfiles(const QList<QUuid> &value);
    QStringList teamProfileTexts() const;
    void setTeamProfileTexts(const QStringList &value);
    QString promptBeforeDictation() const { return m_promptBeforeDictation; }
    void setPromptBeforeDictation(const QString &value);
    int popupIndex() const { return m_popupIndex; }
    void setPopupIndex(int value);
    std::optional<QString> popupClosedFor() const { return m_popupClosedFor; }
    void setPopupClosedFor(const std::optional<QString> &value);
    QVariant popupClosedForValue() const;
    void setPopupClosedForValue(const QVariant &value);
    bool showingRoutineSetup() const { return m_showingRoutineSetup; }
    void setShowingRoutineSetup(bool value);
    int introShown() const { return m_introShown; }
    void setIntroShown(int value);
    bool dictating() const { return m_dictating; }
    void setDictating(bool value);

    // ---- Derived ----
    std::optional<Project> project() const;
    QVariant projectValue() const;
    QString projectIDText() const;
    QString projectName() const;
    std::optional<AgentProfile> directProfile() const;
    QVariant directProfileValue() const;
    QString directProfileIDText() const;
    bool racing() const;
    QString expandedPrompt() const;
    QString outgoing() const;
    std::optional<QString> teamSummary() const;
    QString teamSummaryText() const { return teamSummary().value_or(QString()); }
    std::optional<QString> modeLine() const;
    QString modeLineText() const { return modeLine().value_or(QString()); }
    bool canSend() const;
    bool canSchedule() const;
    QString placeholder() const;
    QString sendError() const { return m_sendError; }
    // The profile whose plan limit the run-later choices consider.
    std::optional<AgentProfile> scheduleProfile() const;

    RaceAgentsModel *raceAgents() const { return m_raceAgents; }
    TeamStagesModel *teamStages() const { return m_teamStages; }
    AgentChoicesModel *agentChoices() const { return m_agentChoices; }
    QString raceText() const;
    bool planToggleShown() const;
    QString planFirstHelp() const;
    ComposerPopups *popups() const { return m_popups; }
    PlusMenuModel *plusMenu() const { return m_plusMenu; }
    LinkDraftQuestion *linkQuestion() const { return m_linkQuestion; }

    // ---- Operations ----
    // Fills in the defaults of a mode entered with nothing chosen.
    void prepare(ComposeMode next);
    Q_INVOKABLE void prepare(const QString &raw);
    // Lets the request's mentions choose the race's or the single agent.
    Q_INVOKABLE void applyMentions();
    // Hands the request to the store; true when the store took it (the
    // composer is then emptied). Nothing happens while canSend is false.
    Q_INVOKABLE bool send();
    // Records the request to run once at the option's time.
    void scheduleSend(const Schedule::Option &option);
    // Records the request as a routine; false when the rule gives no next
    // run (nothing recorded, the request stays).
    bool createRoutine(const RepeatRule &rule);
    // The same with the rule as the routine sheet gives it: a RepeatRule
    // value, or an object with kind, hour, minute, weekdays and everyHours.
    Q_INVOKABLE bool createRoutine(const QVariant &rule);
    // Shows a confirmation as scheduledNote for three seconds.
    Q_INVOKABLE void flash(const QString &text);
    // Appends an at-sign (after a blank when needed) to start a mention.
    Q_INVOKABLE void insertAt();
    // Takes the store's draft (a link's request) out of the store: into an
    // empty composer at once, with the project and agent the link chose;
    // while the composer holds text, into `linkQuestion`, which asks first.
    Q_INVOKABLE void takeDraft();
    // Appends the store's attachment to the composer's text.
    Q_INVOKABLE void takeAttach();
    // Whether the request field is to take the keyboard now ("Novo
    // pedido" asked for it); the request is cleared as it is taken.
    Q_INVOKABLE bool takeFocusRequest();
    // Attaches a picked issue and puts its request text in the composer.
    Q_INVOKABLE void attachIssue(qint64 number, const QString &title, const QString &url, const QString &body);
    Q_INVOKABLE void clearIssue();
    // Puts a suggestion's text in the composer.
    Q_INVOKABLE void pickSuggestion(const QString &text);
    // Chooses a team recipe and fills its stages with the default agents
    // (also when the same recipe is chosen again).
    Q_INVOKABLE void chooseTeam(const QString &recipeID);
    // Sets the agent of one team stage (by position); only while there is
    // one agent per stage.
    Q_INVOKABLE void setTeamProfile(int stage, const QString &profileID);
    // Adds a profile at the end of the race (at most three race), or takes
    // every occurrence of it out.
    Q_INVOKABLE void toggleRaceProfile(const QString &profileID);

Q_SIGNALS:
    void promptChanged();
    void modeChanged();
    void planFirstChanged();
    void profileIDChanged();
    void recipeChanged();
    void issueChanged();
    void showingIssuesChanged();
    void hasGitHubChanged();
    void branchChanged();
    void scheduledNoteChanged();
    void raceIDsChanged();
    void teamChanged();
    void teamProfilesChanged();
    void promptBeforeDictationChanged();
    void popupIndexChanged();
    void popupClosedForChanged();
    void showingRoutineSetupChanged();
    void introShownChanged();
    void dictatingChanged();
    void sendErrorChanged();
    // Anything a derived value reads changed (state or store).
    void derivedChanged();
    // A request left the composer (the model has started the send
    // animation itself).
    void sent(const QString &text);
    // Sending asks a listening dictation to stop.
    void dictationStopRequested();
    // The request field is to take the keyboard (asked for while shown).
    void focusRequested();

private:
    void connectStore();
    // Puts a link's request in the composer, replacing its text, and goes
    // to the project and agent the link chose.
    void useLinkDraft(const LinkDraftQuestion::Draft &draft);
    // Starts the single agent's task; when it could not be made, puts the
    // request back into an empty composer with the reason.
    QCoro::Task<void> startSingle(QUuid projectID, QString title, std::optional<AgentProfile> profile, QString text,
                                  std::optional<IssueRef> issue, bool planFirst, QString typed,
                                  std::optional<Recipe> recipe);
    void refreshLists();
    void setScheduledNote(const QString &value);
    void setSendError(const QString &value);
    QDateTime now() const;

    StoreParts m_store;
    QString m_prompt;
    ComposeMode m_mode = ComposeMode::maestro;
    bool m_planFirst = false;
    std::optional<QUuid> m_profileID;
    std::optional<Recipe> m_recipe;
    std::optional<IssueRef> m_issue;
    bool m_showingIssues = false;
    bool m_hasGitHub = false;
    QString m_branch;
    QString m_scheduledNote;
    QList<QUuid> m_raceIDs;
    std::optional<TeamRecipe> m_team;
    QList<QUuid> m_teamProfiles;
    QString m_promptBeforeDictation;
    int m_popupIndex = 0;
    std::optional<QString> m_popupClosedFor;
    bool m_showingRoutineSetup = false;
    int m_introShown = 3;
    bool m_dictating = false;
    QString m_sendError;

    RaceAgentsModel *m_raceAgents = nullptr;
    TeamStagesModel *m_teamStages = nullptr;
    AgentChoicesModel *m_agentChoices = nullptr;
    ComposerPopups *m_popups = nullptr;
    PlusMenuModel *m_plusMenu = nullptr;
    LinkDraftQuestion *m_linkQuestion = nullptr;
};
