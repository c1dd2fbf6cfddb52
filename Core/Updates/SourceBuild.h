#pragma once

// Rebuilding the app from a source folder the person chose, instead of
// downloading a release: the folder's rules, the build's live line and its
// failure text. The folder is never one the agents work in (the data
// folder and the task copies under it): what is built there is installed
// and run.

#include <QByteArray>
#include <QString>

#include <optional>

namespace SourceBuild {

// The settings key the person's chosen folder is kept under.
inline const QString settingKey = QStringLiteral("varnel.atualizacao.codigo");

QString buildScript(const QString &folder); // scripts/build-app.sh
QString builtTree(const QString &folder);   // the app's tree installed into build/Varnel

// Why the folder cannot be rebuilt from; none when it can.
std::optional<QString> folderProblem(const QString &folder, const QString &dataRoot);
// The chosen folder, when there is one and it passes.
std::optional<QString> chosenFolder();

// Whether the folder holds something the running build does not: another
// commit, or the same one with uncommitted changes to tracked files.
bool hasNewVersion(const std::optional<QString> &sourceCommit, const std::optional<QString> &installedCommit,
                   bool dirty);
// The last line of a chunk of output holding more than blanks, cut to 140
// characters; empty when there is none.
QString lastLine(const QByteArray &chunk);
// The log's last 12 non-empty lines, or "O build falhou.".
QString failureText(const QByteArray &log);

} // namespace SourceBuild
