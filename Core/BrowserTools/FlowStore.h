#pragma once

// A project's recorded flows on disk: one compact JSON array a project, in
// the data folder's "flows" folder, named by the project's id. The file is
// the only copy (nothing is cached): every reader loads it again, and the
// store's flowsVersion counter tells open lists to do so after a change.
//
// The file is private (0600) and replaced whole or not at all. A file that
// cannot be read as it was written (not JSON, not a list, a damaged flow) is
// copied aside before any change writes over it; when it cannot be copied,
// the change is refused and nothing is written.

#include "Browser/BrowserRecords.h"
#include "Store/StoreParts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace FlowSteps {
// How a step reads in a list of steps: `Digitar "…" em #campo`,
// `Clicar em "Entrar"`, `Clicar em #botao`.
QString label(const FlowStep &step);
} // namespace FlowSteps

namespace FlowJson {
QJsonObject step(const FlowStep &step);
QJsonObject flow(const BrowserFlow &flow);
// None when the value is not a well-formed step or flow: a required key
// missing or of the wrong type, an optional one of the wrong type, an id that
// is not a UUID text, or (for a flow) any one of its steps.
std::optional<FlowStep> readStep(const QJsonValue &value);
std::optional<BrowserFlow> readFlow(const QJsonValue &value);
} // namespace FlowJson

namespace FlowStore {

// What reading a project's file found.
struct Read
{
    QList<BrowserFlow> flows;
    // The file exists but could not be opened, is not JSON or not a list.
    bool unreadable = false;
    // Elements of the list that are no flow (left out of `flows`).
    int dropped = 0;
    bool exists = false;
};

QString folder();
QString file(const QUuid &project);

// The project's flows in file order; empty when the file is missing or
// unreadable, damaged elements left out. Never fails.
QList<BrowserFlow> load(const QUuid &project);
Read read(const QUuid &project);
// Writes the list at once, compact; an empty text on success, else why not.
QString save(const QList<BrowserFlow> &flows, const QUuid &project);
// Where a flow recorded from `address` starts: its path and query, "/" for
// none, a file address, or an empty path.
QString path(const std::optional<QUrl> &address);

// The store's operations on a project's flows. saveFlow replaces every flow
// of the same name (exact text) and puts the new one last; deleteFlow
// removes every flow with the id. Both raise flowsVersion, and return false
// when the file was not written (the reason is in the store's errorMessage).
bool saveFlow(const StoreParts &store, const BrowserFlow &flow, const QUuid &project);
bool deleteFlow(const StoreParts &store, const QUuid &flow, const QUuid &project);

} // namespace FlowStore
