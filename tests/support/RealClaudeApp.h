#pragma once

#include "Model/AgentKind.h"
#include "support/RealClaude.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

class AppServices;
class AppStore;
class QProcess;
class TerminalManager;

// The app's own pieces around the real Claude Code, the way the running app
// has them: the store, its services, the session server, the hook script and
// the terminals. Only the model is scripted. Everything the app and the agent
// read or write stays in one temporary folder: the data folder, the settings,
// and the home the login shell and Claude Code start from.
class RealClaudeApp
{
public:
    // `rootTemplate` is a QTemporaryDir template: keep it short, so the
    // session sockets' paths stay within the system's limit.
    explicit RealClaudeApp(const QString &rootTemplate);
    ~RealClaudeApp();

    // In initTestCase, once RealClaude::missing() said nothing: points the
    // process at the temporary folder under `applicationName`. Answers false
    // when the folder could not be set up.
    bool prepare(const QString &applicationName);
    // Starts the scripted model with `rules` (JSON); it logs every request to
    // "model/requests.jsonl". Answers false when it did not come up.
    bool startModel(const QByteArray &rules);

    // Writes the state the app finds at start, one project "Loja" at
    // `projectPath` and the Claude Code account with the model's address in
    // its extra environment, then starts the app's pieces on it. Answers false
    // when the state could not be written.
    bool start(const QString &projectPath, Autonomy autonomy = Autonomy::ask);

    // Hands a request to the project's Claude Code the way any terminal does,
    // with the varnel tool served by the app's own bridge. Answers true once the
    // tool has ended, or false when it did not end within a minute.
    bool request(QProcess &tool, const QString &prompt);

    // In cleanupTestCase: closes the tasks' terminals, ends the pieces and the
    // model, and removes the folder once no process works in it any more.
    void finish();

    QString path(const QString &name) const;
    // The last lines of the task's terminal.
    QString screen(const QUuid &task) const;

    AppStore &store() const { return *m_store; }
    TerminalManager &terminals() const { return *m_terminals; }

private:
    QTemporaryDir m_root;
    RealClaude m_claude;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<TerminalManager> m_terminals;
    std::unique_ptr<AppServices> m_services;
};
