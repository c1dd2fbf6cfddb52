/*
 * Builds a one-line Portuguese request to redo a changed block and passes it to AgentMessage,
 * whose result is returned as it is.
 */
#include "DiffActions/RedoRequest.h"

#include "DiffActions/AgentMessage.h"
#include "DiffActions/BlockPatch.h"
#include "DiffActions/DiffComments.h"
#include "DiffDoc/DiffDoc.h"

namespace RedoRequest {

QString redoMessage(const DiffDoc &doc, int block, const QString &note)
{
    const QString cleaned = DiffComments::flatten(note);
    // A file name may hold a line break; the request stays one line.
    QString path = doc.path();
    path.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // With path "src/a.c" and a note that flattens to nothing, the text is "Refaça o trecho de
    // src/a.c, ", the range label and ": tente de outro jeito.".
    return QStringLiteral("Refaça o trecho de ") + path + QStringLiteral(", ") + BlockPatch::rangeLabel(doc, block)
        + (cleaned.isEmpty() ? QStringLiteral(": tente de outro jeito.") : QStringLiteral(": ") + cleaned);
}

QCoro::Task<bool> send(AppStore *store, QUuid taskID, DiffDoc doc, int block, QString note)
{
    const QString message = redoMessage(doc, block, note);
    co_return co_await AgentMessage::send(store, taskID, message);
}

} // namespace RedoRequest
