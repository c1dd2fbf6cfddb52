#pragma once

#include "Attention/DecisionOwners.h"
#include "Channels/ApprovalDesk.h"
#include "Channels/ApprovalPost.h"
#include "Channels/BridgeCommands.h"
#include "Channels/HookGuard.h"
#include "Channels/RequestBridge.h"

#include "Store/LiveRecords.h"
#include "Store/StoreServices.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AgentTeamChannels;
class AppStore;
class FolderWatch;
class ChannelTeamCommands;
class MaestroAsks;
class MaestroQuestions;
class MaestroWake;
class TeamChannels;

// The agents' three channels into the store: the permission requests of the
// hook script, the request files of the command-line tool and the commands
// they run. install() hooks them into the store's bridge poll.
class AgentChannels : public QObject, public ApprovalHost, public ApprovalOwner, public AgentBridge
{
    Q_OBJECT

public:
    // Where the channel folders are: the shared request folder and the
    // approvals folder of the data folder.
    AgentChannels(AppStore &store, QString rpcFolder, QString approvalsFolder, QObject *parent = nullptr);
    ~AgentChannels() override;

    // Wires the store's 0.25 s poll and hook-script writing to this object,
    // and the tick's delivery and the end of every agent turn to the team;
    // starts watching the folders the poll reads.
    void install();

    // One poll: permission requests first, then the tool's request files.
    // A poll asked for while one runs follows it instead of nesting in it.
    void pollBridge() override;
    // One poll on the next turn of the event loop, however often it is
    // asked for before then.
    void pollSoon();

    // A request or permission file arriving in a watched folder polls at
    // once; the store's timer still polls every folder, watched or not.
    // Off, only the timer polls.
    void watchFolders(bool on);
    bool watching(const QString &folder) const;
    // The tick's delivery: the questions waiting for their Maestro first,
    // then the team updates.
    void deliverWakes() override;
    void writeHookScript() override;

    // Each task's hook script and settings, checked at every poll for the
    // tasks whose agents run and before every start (through the agent
    // settings the app installs with it).
    HookGuard &hookGuard() { return *m_hooks; }

    BridgeCommands &commands() { return *m_commands; }
    RequestBridge &bridge() { return *m_bridge; }

    // The app's own use of the command set ("send" from the composer and the
    // like): no caller, and not limited like an agent.
    QCoro::Task<CommandReply> handleCommand(QString command, QJsonObject args, std::optional<QUuid> caller);

    // The user's answer to a permission question (the store's one answer
    // path calls it for questions of kind approval). The question is taken
    // by value: it is removed from the store's list while it is answered.
    void answerApproval(Decision decision, bool approve, bool always);
    // The same as the owner of permission questions in the one answer path.
    bool answer(const Decision &decision, bool approve, bool always) override;
    void answerPlan(Decision decision, bool approve, std::optional<QString> feedback);

    // How the team reaches these channels; a test may swap in its own
    // (null goes back to these channels).
    TeamChannels &teamChannels();
    void useTeamChannels(TeamChannels *channels);
    // The team's requests put to its Maestro (behind the gate hooks above).
    MaestroAsks &asks() { return *m_asks; }
    // Its subagents' questions, and the team updates that wake it.
    MaestroQuestions &questions() { return *m_questions; }
    MaestroWake &wake() { return *m_wake; }

    // The answer to a plan-mode exit request.
    static QJsonObject planResponse(bool approve, bool autonomous, const std::optional<QString> &feedback);

    // ApprovalHost
    TaskFacts taskFacts(const QUuid &task) const override;
    void requestsPending(const QSet<QString> &pending) override;
    QSet<QString> handledRequests() const override;
    void ruleApplied(const SafetyRules::Verdict &verdict, const QUuid &task) override;
    bool gateTeamRequest(const ApprovalRequest &request, const QUuid &task, const QString &requestPath) override;
    void askUser(const ApprovalRequest &request, const QUuid &task, const QString &requestPath) override;

private:
    // Someone else changed tasks' hooks (now put back): their questions go
    // to the person alone, and the person is told which and what.
    void hooksChanged(const QList<HookGuard::Change> &changes);
    void checkHooks();
    bool hasOtherQuestion(const QUuid &task, const QUuid &except) const;
    void removeDecision(const QUuid &id);
    void setActivity(const QUuid &task, const std::optional<QString> &text);
    void droop(const QUuid &task);
    bool actsAlone(const TaskItem &task) const;

    AppStore &m_store;
    QString m_rpcFolder;
    ApprovalDesk m_desk;
    // Where the waiting hooks collect the answers the desk and the user give.
    ApprovalPost m_post;
    std::unique_ptr<BridgeCommands> m_commands;
    std::unique_ptr<RequestBridge> m_bridge;
    std::unique_ptr<AgentTeamChannels> m_teamChannels;
    std::unique_ptr<MaestroAsks> m_asks;
    std::unique_ptr<MaestroQuestions> m_questions;
    std::unique_ptr<MaestroWake> m_wake;
    // What the command set reaches of the team (goes before what it uses).
    std::unique_ptr<ChannelTeamCommands> m_teamCommands;
    std::unique_ptr<FolderWatch> m_watch;
    std::unique_ptr<HookGuard> m_hooks;
    bool m_polling = false;
    bool m_pollAgain = false;
    bool m_pollQueued = false;
};
