#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// What the app itself decided for each waiting permission request, kept in
// its memory only. The waiting hook is handed its answer from here, never
// from a file in the approvals folder: every process of a task can write
// there, none can write here. Main thread only.
namespace ApprovalLedger {

// The request's bytes as the app read and judged them: an answer goes out
// only for a request that still holds exactly these.
void judged(const QString &requestPath, const QByteArray &requestBytes);

// The answer the app wrote for the request (empty: no decision).
void answered(const QString &requestPath, const QByteArray &answer);

// The answer for the hook that sent the request whose SHA-256 (lower-case
// hex) is `digest`: nothing while the app has not answered; an empty answer
// (no decision) when the app never judged those very bytes.
std::optional<QByteArray> answerFor(const QString &requestPath, const QByteArray &digest);

// Forgets the requests of this folder that are no longer waiting.
void keepOnly(const QString &folder, const QSet<QString> &pending);

} // namespace ApprovalLedger
