/*
 * Turns a group of tool uses into one Portuguese line in two steps: a pass over the tools fills
 * the counts, then every count above zero adds its piece in a fixed order. Nothing is kept between
 * calls.
 */
#include "Chat/ToolGroupRow.h"

#include <QSet>
#include <QStringList>

QString ToolGroupRow::overview(const QList<ChatTool> &tools)
{
    using Kind = ChatTool::Kind;
    // A set of paths, so two edits of one file read "editou 1 arquivo".
    QSet<QString> files;
    qint64 runs = 0;
    qint64 reads = 0;
    qint64 searches = 0;
    qint64 failures = 0;
    qint64 refusals = 0;
    for (const ChatTool &tool : tools) {
        // The dereference below needs changedFile() to hold only for tools that have a path.
        if (tool.changedFile())
            files.insert(*tool.path);
        // Only what happened counts: a refused or waiting command never ran
        // (a failed one did), a failed read or search read nothing.
        if (tool.kind == Kind::run && tool.state == ChatTool::State::done)
            ++runs;
        if (tool.kind == Kind::read && tool.tookEffect())
            ++reads;
        if ((tool.kind == Kind::search || tool.kind == Kind::web) && tool.tookEffect())
            ++searches;
        // Refusal is tested first, so a tool both refused and failed counts once. A command that
        // ran and failed counts under both runs and failures: "rodou 1 comando · 1 falhou".
        if (tool.state == ChatTool::State::refused)
            ++refusals;
        else if (tool.failed)
            ++failures;
    }
    QStringList pieces;
    if (!files.isEmpty())
        pieces.append(QStringLiteral("editou %1 arquivo%2").arg(files.size()).arg(files.size() == 1 ? QString() : QStringLiteral("s")));
    if (runs > 0)
        pieces.append(QStringLiteral("rodou %1 comando%2").arg(runs).arg(runs == 1 ? QString() : QStringLiteral("s")));
    if (reads > 0)
        pieces.append(QStringLiteral("leu %1").arg(reads));
    if (searches > 0)
        pieces.append(QStringLiteral("buscou %1").arg(searches));
    if (failures > 0)
        pieces.append(QStringLiteral("%1 %2").arg(failures).arg(failures == 1 ? QStringLiteral("falhou")
                                                                              : QStringLiteral("falharam")));
    if (refusals > 0)
        pieces.append(QStringLiteral("%1 %2").arg(refusals).arg(refusals == 1 ? QStringLiteral("negado")
                                                                              : QStringLiteral("negados")));
    return pieces.join(QStringLiteral(" \u00b7 "));
}
