#pragma once

// The command palette's vocabulary: one result row (PaletteItem), the
// section it is shown in (PaletteSection), what it points at (its target)
// and the side actions offered for it (PaletteAction). Plain values; the
// callables in them run on the main thread with the palette's context.
//
// Every source of rows builds these: the commands, tasks, saved prompts and
// plan notes of the store (PaletteSearch::results), and the hit sources
// that search the agents' conversations and the task copies' code
// (PaletteHitSource.h).

#include "Model/TaskItem.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppStore;
class MenuCommands;

// What an action acts on: the store, and the menu commands for what only a
// service around the store can do (the browser, the phone remote, the task
// export, adding a project, the demonstration). `menus` may be null (a test
// without menus): the commands that need it then do nothing.
struct PaletteContext
{
    AppStore &store;
    MenuCommands *menus = nullptr;
};

using PaletteRun = std::function<void(const PaletteContext &)>;

// A copy of a task record as it was when a row was made, shared by the
// row's copies (rows are copied while they are ranked and shown).
using PaletteTask = std::shared_ptr<const TaskItem>;
inline PaletteTask paletteTask(const TaskItem &task) { return std::make_shared<const TaskItem>(task); }

// The kind of a row, and the section it is shown in. The order of the
// enumeration is the sections' base order.
enum class PaletteGroup { tasks = 0, actions = 1, prompts = 2, steps = 3, plan = 4, code = 5 };

namespace PaletteGroups {
// Every group in base order.
const QList<PaletteGroup> &all();
// The group with this raw value; none outside 0 to 5.
std::optional<PaletteGroup> fromRaw(int raw);
// The section's header ("Tarefas", ...) and the row's label ("Tarefa", ...).
QString header(PaletteGroup group);
QString label(PaletteGroup group);
} // namespace PaletteGroups

// The highlighted excerpt of a found passage, as three plain texts: what
// comes before the match, the match, what comes after. Never markup: the
// view escapes each part before it styles the match.
struct PaletteSnippet
{
    QString before;
    QString match;
    QString after;
    QString text() const { return before + match + after; }
};

// What a row points at. One kind per row; the fields a kind does not use
// stay empty.
struct PaletteTarget
{
    enum class Kind { task, savedPrompt, hit, plan, code, command };
    Kind kind = Kind::command;
    PaletteTask task;              // task, hit, plan, code
    QString text;                  // savedPrompt: the prompt; hit: the excerpt; plan: the note
    std::optional<int> turn;       // hit: the step the text was found in (none: the whole task)
    QString file;                  // code: the path in the task copy
    std::optional<int> line;       // code: the line number

    static PaletteTarget forTask(PaletteTask t) { return {Kind::task, std::move(t), {}, {}, {}, {}}; }
    static PaletteTarget forTask(const TaskItem &t) { return forTask(paletteTask(t)); }
    static PaletteTarget forPrompt(const QString &text) { return {Kind::savedPrompt, {}, text, {}, {}, {}}; }
    static PaletteTarget forHit(const TaskItem &t, std::optional<int> turn, const QString &text)
    {
        return {Kind::hit, paletteTask(t), text, turn, {}, {}};
    }
    static PaletteTarget forPlan(const TaskItem &t, const QString &note)
    {
        return {Kind::plan, paletteTask(t), note, {}, {}, {}};
    }
    static PaletteTarget forCode(const TaskItem &t, const QString &file, std::optional<int> line)
    {
        return {Kind::code, paletteTask(t), {}, {}, file, line};
    }
    static PaletteTarget forCommand() { return {}; }
};

// One result row, identified by `id` (unique within one list: "a-..."
// commands, "t-<UUID>" tasks, "sp-<name>" saved prompts, "p-<UUID>" plan
// notes, "s-..." passages found in conversations, "c-..." lines of code).
struct PaletteItem
{
    QString id;
    PaletteGroup group = PaletteGroup::actions;
    QString title;
    std::optional<QString> subtitle;
    bool monoSubtitle = false;
    QString symbol;                  // a symbol name ("circle")
    PaletteTask task;                // the task the row is about, for its icon
    // The key combination of the row's main action as the person types it
    // on this system ("Ctrl+Shift+R"); shown as key caps.
    std::optional<QString> shortcut;
    // A one-letter name that finds the row by itself ("N").
    std::optional<QString> alias;
    std::optional<PaletteSnippet> snippet;
    int score = 0;
    PaletteTarget target;
    PaletteRun action;
    // A task row whose project is closed: the project's name (its actions
    // then offer to reopen it); empty otherwise.
    QString closedProject;
};

// What a screen reader says for a row. A passage found in a conversation
// or a line of code says where it is, its task's name included, since its
// own text alone does not tell one task's hit from another's; every other
// row is its title.
QString paletteSpokenName(const PaletteItem &item);

// One section of the palette: its group and its rows, in display order.
struct PaletteSection
{
    PaletteGroup group = PaletteGroup::actions;
    QList<PaletteItem> items;
    int id() const { return int(group); }
};

// One entry of a row's side panel of actions.
struct PaletteAction
{
    QString id;
    QString title;
    QString symbol;
    std::optional<QString> shortcut; // "↩", "Ctrl+Shift+↩", "Ctrl+Shift+C"
    // Removes or discards something ("Arquivar"): drawn as such, and asked
    // again before it runs from the keyboard.
    bool destructive = false;
    PaletteRun run;
};
