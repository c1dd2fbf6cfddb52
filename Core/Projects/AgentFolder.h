#pragma once

// The folder in a task copy where its agent leaves requests for the app
// ("<copy>/.varnel/rpc"), reached only below the copy and without links.

#include <QString>

#include <optional>

namespace AgentFolder {

// Creates the folder and keeps "/.varnel" out of git.
void prepare(const QString &taskCopy);
// Creates the folder only: no git, cheap on any thread.
void make(const QString &taskCopy);

// The folder when it is one, reached without links.
std::optional<QString> rpcDir(const QString &taskCopy);

} // namespace AgentFolder
