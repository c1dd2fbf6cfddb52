#pragma once

// The demonstration's story, played on the real store: a sample project
// and three sample tasks (a Maestro, a Claude task and a Codex task) that
// read, plan, delegate, edit, ask the person two questions, save one step
// each and end reviewed and merged, so every screen that follows the store
// moves on its own. It starts no process, touches no git and writes no file.
//
// The story is a list of steps, each followed by a pause on the given
// clock; the two questions are polled every 0.2 s until they are answered
// or their time is up. Cancelling drops the pending pause: the story never
// changes the store again. It holds the store weakly and stops when the
// store is gone. Main thread only.

#include "Model/AgentKind.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppStore;
class DemoClock;

class DemoScript
{
public:
    // `folder` is every sample task's folder and the sample project's path
    // (made by the caller; the story never reads or writes it).
    DemoScript(AppStore &store, DemoClock &clock, QString folder);
    DemoScript(const DemoScript &) = delete;
    DemoScript &operator=(const DemoScript &) = delete;
    ~DemoScript();

    // Plays the first step now, and the rest after their pauses.
    void start();
    // Ends the story at once; nothing more reaches the store.
    void cancel();
    // The last step has been played.
    bool ended() const { return m_step == Step::ended; }
    bool cancelled() const { return m_cancelled; }

    // The sample records, once made (for the tests' checks).
    std::optional<QUuid> projectID() const { return m_project; }
    std::optional<QUuid> maestroID() const { return m_maestro; }
    std::optional<QUuid> claudeID() const { return m_claude; }
    std::optional<QUuid> codexID() const { return m_codex; }

    // The texts and numbers of the story.
    static constexpr int claudeQuestionPolls = 45;
    static constexpr int codexQuestionPolls = 35;
    static constexpr double pollSeconds = 0.2;

private:
    enum class Step {
        setUp,
        plan,
        subagent,
        claude,
        codex,
        checkout,
        search,
        askClaude,
        pollClaude,
        runTests,
        finishClaude,
        askCodex,
        pollCodex,
        rerunTests,
        finishCodex,
        review,
        reviewCodex,
        report,
        merged,
        ended,
    };
    // What comes after a step: a pause (seconds) before the next one, or
    // the next one at once.
    using Pause = std::optional<double>;

    void resume();
    Pause play();
    void makeProject(AppStore &store);
    void lookUpProfiles(AppStore &store);
    QUuid addTask(AppStore &store, const QString &title, AgentKind agent, std::optional<QUuid> profile, bool maestro);
    void finish(AppStore &store, const QUuid &task, int added, int deleted, int files, const QString &title,
                const QString &message);
    void setActivity(AppStore &store, const QUuid &task, const QString &text);
    void claudeEdit(AppStore &store, int i);

    QPointer<AppStore> m_store;
    DemoClock &m_clock;
    const QString m_folder;
    Step m_step = Step::setUp;
    bool m_cancelled = false;
    int m_polls = 0;

    std::optional<QUuid> m_project;
    std::optional<QUuid> m_maestro;
    std::optional<QUuid> m_claude;
    std::optional<QUuid> m_codex;
    std::optional<QUuid> m_claudeProfile;
    std::optional<QUuid> m_codexProfile;
    AgentKind m_codexAgent = AgentKind::codex;
    QUuid m_codexQuestion;
};
