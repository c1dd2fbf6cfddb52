#pragma once

// Asking the task's agent to redo one changed block: the instruction names
// the file and the block's lines and carries the user's note.

#include <QString>
#include <QUuid>

#include <QCoroTask>

class AppStore;
class DiffDoc;

namespace RedoRequest {

// "Refaça o trecho de <path>, <label>: <note>", the note folded to one
// line; a blank note asks the agent to try another way.
QString redoMessage(const DiffDoc &doc, int block, const QString &note);

// Sends the request for the block to the task's agent as text. True when
// its terminal took it; on failure the store's error alert shows the
// channel's reply unchanged. Main thread.
QCoro::Task<bool> send(AppStore *store, QUuid taskID, DiffDoc doc, int block, QString note);

} // namespace RedoRequest
