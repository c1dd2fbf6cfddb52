#pragma once

// The person's consent before an agent's page opens an address the agent may
// not open alone: a browse question in the store's pending decisions, which
// the agent's command waits on (five minutes at most). "Always" remembers
// the site for that task until the app quits (the store keeps those hosts
// and the waiting commands; this adds the status, the avatar and the
// time-out around them).

#include "Store/LiveRecords.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

class AppStore;
struct TaskItem;

class BrowseApproval : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAnswerWaitMs = 300 * 1000;

    explicit BrowseApproval(AppStore &store, QObject *parent = nullptr);

    // The site an address stands for: its host, or its whole text.
    static QString siteKey(const QUrl &url);
    // A team that acts alone opens web sites without asking; files outside
    // its copy (and any other scheme) still need the person.
    static bool mayActAlone(const AppStore &store, const TaskItem &task, const QUrl &url);
    // True at once when the task was allowed the site "always" or acts
    // alone; otherwise asks and waits: true once the person allows, false
    // on a refusal, after the wait, or when the task is archived.
    QCoro::Task<bool> askToBrowse(TaskItem task, QUrl url);
    // What the store's browse answer adds to its own (dropping the
    // question, remembering the host, waking the command): the task goes
    // back to work when it has nothing else pending, a refusal droops the
    // agent's avatar. Always false: the store then does its part.
    bool answer(const Decision &decision, bool approve, bool always);
    // The task is being archived: its questions are refused without
    // putting it back to work.
    void taskClosed(const QUuid &task);

    int answerWaitMs = kAnswerWaitMs;

private:
    AppStore &m_store;
    QSet<QUuid> m_closed;
    QSet<QUuid> m_timingOut;
};
