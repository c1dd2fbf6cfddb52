/*
 * Builds the side-action list for one palette row by switching on the kind of its target.
 * Conditions such as maestro, demo or an empty branch are read from the row's task copy while the
 * list is built, and they are not checked again when an entry runs. Each closure holds its own
 * copy of an id, a text or the row's callable and takes the store from the context it is given, so
 * an entry stays usable after the item is gone. The main action is appended first in every case,
 * and the order of the later appends is the order of the list.
 */
#include "Palette/PaletteActions.h"

#include "Attention/DecisionAnswering.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Store/AppStore.h"
#include "Store/ClosedProjects.h"
#include "Store/Navigation.h"

#include <QClipboard>
#include <QGuiApplication>

namespace PaletteActions {
namespace {

// Within one list each of these combinations belongs to at most one entry, so a key press cannot
// match two; keep that when adding entries.
const QString enter = QStringLiteral("↩");
const QString openOther = QStringLiteral("Ctrl+Shift+↩");
const QString copyKeys = QStringLiteral("Ctrl+Shift+C");

PaletteAction entry(const char *id, const QString &title, const char *symbol, std::optional<QString> shortcut,
                    PaletteRun run, bool destructive = false)
{
    // The id and symbol are read as Latin-1, so they must stay within that set; titles arrive as
    // QString because they carry accented text.
    return PaletteAction{QString::fromLatin1(id), title, QString::fromLatin1(symbol), std::move(shortcut),
                         destructive, std::move(run)};
}

PaletteRun copy(const QString &text)
{
    return [text](const PaletteContext &) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
}

PaletteRun openTask(const QUuid &id)
{
    return [id](const PaletteContext &c) { c.store.open(id); };
}

} // namespace

// Tests whether a line is present, not its value: "a.cpp" with 12 gives "a.cpp:12", with 0 gives
// "a.cpp:0", and with none stays "a.cpp".
QString codePath(const QString &file, std::optional<int> line)
{
    return line ? file + QLatin1Char(':') + QString::number(*line) : file;
}

QList<PaletteAction> list(const PaletteItem &item)
{
    const PaletteTarget &t = item.target;
    // An empty std::function throws when called, so a row without an action gets a callable that
    // does nothing.
    const PaletteRun main = item.action ? item.action : PaletteRun([](const PaletteContext &) {});
    QList<PaletteAction> out;
    switch (t.kind) {
    case PaletteTarget::Kind::task: {
        // A target without a task falls back to a default TaskItem, and the conditions below then
        // read that item's default values.
        const TaskItem task = t.task ? *t.task : TaskItem{};
        const QUuid id = task.id;
        const bool maestro = task.isMaestro();
        const bool demo = task.isDemo();
        out.append(entry("open", QStringLiteral("Abrir"), "arrow.up.right.square", enter, main));
        // Its project is closed: the way back into the project lists.
        if (!item.closedProject.isEmpty())
            out.append(entry("reopen", ClosedProjects::reopenName(item.closedProject), "arrow.clockwise", std::nullopt,
                             [id](const PaletteContext &c) { ProjectLifecycle::reopenForTask(c.store, id); }));
        // The task is opened before the tab is looked at, so the test sees the navigation state
        // that opening left behind, and the tab is set only when it differs.
        out.append(entry("changes", QStringLiteral("Mudanças"), "plusminus", openOther, [id](const PaletteContext &c) {
            c.store.open(id);
            if (c.store.navigation().tab() != PanelTab::changes)
                c.store.navigation().setTab(PanelTab::changes);
        }));
        // Needs at least one turn, besides being neither the maestro nor a demonstration task.
        if (!maestro && !demo && !task.turns.isEmpty())
            out.append(entry("deliver", QStringLiteral("Levar pro projeto"), "arrow.triangle.merge", std::nullopt,
                             [id](const PaletteContext &c) {
                                 c.store.open(id);
                                 c.store.navigation().askToDeliver(id, false);
                             }));
        if (!maestro)
            out.append(entry("window", QStringLiteral("Abrir numa janela separada"), "macwindow.on.rectangle",
                             std::nullopt, [id](const PaletteContext &c) { c.store.navigation().setDetachRequest(id); }));
        // Left out for an empty branch, so the copy keys never replace the clipboard's content
        // with nothing.
        if (!maestro && !task.branch.isEmpty())
            out.append(entry("copy-branch", QStringLiteral("Copiar branch"), "doc.on.doc", copyKeys, copy(task.branch)));
        if (!demo)
            out.append(entry("reveal", QStringLiteral("Mostrar no gerenciador de arquivos"), "folder", std::nullopt,
                             [id](const PaletteContext &c) { DecisionAnswering::reveal(c.store, id); }));
        // The trailing true is the destructive flag, which the other entries leave at its default
        // of false.
        if (!maestro)
            out.append(entry("archive", QStringLiteral("Arquivar"), "archivebox", std::nullopt,
                             [id](const PaletteContext &c) { c.store.archive(id); }, true));
        break;
    }
    case PaletteTarget::Kind::savedPrompt:
        out.append(entry("use", QStringLiteral("Usar num pedido novo"), "square.and.pencil", enter, main));
        out.append(entry("copy", QStringLiteral("Copiar o texto"), "doc.on.doc", copyKeys, copy(t.text)));
        break;
    case PaletteTarget::Kind::hit: {
        const QUuid id = t.task ? t.task->id : QUuid();
        out.append(entry("open", t.turn ? QStringLiteral("Abrir no passo") : QStringLiteral("Abrir a tarefa"),
                         "arrow.up.right.square", enter, main));
        // Without a turn the main action is already titled as opening the task, so this second
        // entry would only repeat it.
        if (t.turn)
            out.append(entry("open-task", QStringLiteral("Abrir a tarefa"), "rectangle.stack", openOther, openTask(id)));
        out.append(entry("copy", QStringLiteral("Copiar o trecho"), "doc.on.doc", copyKeys, copy(t.text)));
        break;
    }
    case PaletteTarget::Kind::plan:
        out.append(entry("open", QStringLiteral("Abrir o maestro"), "arrow.up.right.square", enter, main));
        out.append(entry("copy", QStringLiteral("Copiar o texto"), "doc.on.doc", copyKeys, copy(t.text)));
        break;
    case PaletteTarget::Kind::code: {
        const QUuid id = t.task ? t.task->id : QUuid();
        out.append(entry("open", QStringLiteral("Abrir nas mudanças"), "arrow.up.right.square", enter, main));
        out.append(entry("open-task", QStringLiteral("Abrir a tarefa"), "rectangle.stack", openOther, openTask(id)));
        // The path text is put together now, while the list is built; running the entry only
        // copies it.
        out.append(entry("copy", QStringLiteral("Copiar o caminho"), "doc.on.doc", copyKeys, copy(codePath(t.file, t.line))));
        break;
    }
    case PaletteTarget::Kind::command:
        out.append(entry("run", QStringLiteral("Executar"), "return", enter, main));
        break;
    }
    return out;
}

} // namespace PaletteActions
