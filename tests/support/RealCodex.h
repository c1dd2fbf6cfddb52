#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The real Codex CLI, run offline against the tests' scripted model (started
// with RealClaude::startModel, which serves Codex's API too): where the
// installed program is, its throw-away home, and one run. Tests that use it
// skip when it is missing, or fail where the CI variable is set.
namespace RealCodex {

// The installed program (scripts/install-codex.sh), or empty.
QString program();
// Why a test cannot run here, or empty when it can.
QString missing();

// Writes `<home>/config.toml` through the scripted model's own set-up: the
// model on `port`, no approvals, no network, `folder` trusted.
bool writeHome(const QString &home, const QString &port, const QString &folder);

// Runs `codex exec` (or `codex exec resume --last` when `resume`) in
// `folder` with the prompt, `home` as CODEX_HOME and `tmp` as TMPDIR; its
// exit code, or -1 when it did not end. `output` gets what it printed.
// `whileRunning`, when given, is called again and again until it ends.
int exec(const QString &home, const QString &tmp, const QString &folder, const QString &prompt, bool resume,
         QByteArray *output = nullptr, const std::function<void()> &whileRunning = nullptr);

} // namespace RealCodex
