#pragma once

// The browser commands of the agents ("varnel browser <sub> [words]
// [--task <id>]"): which task's page a request drives, the task's activity
// line while it works, and every subcommand, each answering a success flag
// and a Portuguese text written for the agent. Every wait is bounded: a
// load waits 30 s at most, a script ends with its time-out.

#include "Model/CommandReply.h"
#include "Model/TaskItem.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class AppStore;
class BrowseApproval;
class BrowserManager;
class BrowserTab;

namespace BrowserScripts {
// Each is the body of an async function run in the page; its arguments are
// named (s: a selector or a visible text, t: a text to type, c: code).
extern const char click[];
extern const char type[];
extern const char submit[];
extern const char text[];
extern const char html[];
extern const char rect[];
extern const char eval[];
} // namespace BrowserScripts

class BrowserCommands : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLoadWaitMs = 30000;
    static constexpr int kOpenPauseMs = 400;
    static constexpr int kActionPauseMs = 500;
    static constexpr int kReplyMax = 8000;
    static constexpr int kConsoleDefault = 50;

    BrowserCommands(AppStore &store, BrowserManager &manager, BrowseApproval &approval, QObject *parent = nullptr);

    // The request {"sub", "args", "task"} and the task whose terminal sent
    // it (none: not from a task's terminal, which is refused).
    QCoro::Task<CommandReply> run(QJsonObject args, std::optional<TaskItem> caller);

    // The page summary most replies end with.
    static QString pageInfo(const BrowserTab &tab);
    // What a script's value reads as for the agent.
    static QString describe(const std::optional<QJsonValue> &value);

    // The search engine typed text goes to when it is no address.
    QString searchPrefix = QStringLiteral("https://duckduckgo.com/?q=");
    int loadWaitMs = kLoadWaitMs;
    int openPauseMs = kOpenPauseMs;
    int actionPauseMs = kActionPauseMs;

private:
    struct Request;

    QCoro::Task<CommandReply> dispatch(QString sub, QStringList words, TaskItem target, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> open(QStringList words, TaskItem target, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> afterLoad(QPointer<BrowserTab> tab, QString lead);
    QCoro::Task<CommandReply> size(QStringList words, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> shot(QStringList words, TaskItem target, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> read(QString script, QStringList words, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> click(QStringList words, TaskItem target, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> type(QStringList words, TaskItem target, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> submit(QStringList words, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> eval(QStringList words, QPointer<BrowserTab> tab);
    QCoro::Task<CommandReply> audit(TaskItem target, QPointer<BrowserTab> tab);
    CommandReply console(const QStringList &words, const BrowserTab &tab) const;
    // "flows" replays every flow of the project, "flow <name>" one of them.
    QCoro::Task<CommandReply> flows(bool one, QStringList words, TaskItem target);
    QCoro::Task<void> pause(int ms);
    void setActivity(const QUuid &task, const QString &text);
    void clearActivity(const QUuid &task);

    AppStore &m_store;
    BrowserManager &m_manager;
    BrowseApproval &m_approval;
};
