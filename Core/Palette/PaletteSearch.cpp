/*
 * Builds the palette's rows from a query and the store. A trimmed query is parsed once into folded
 * words, and the same word rule then filters and scores the commands, the tasks, the saved prompts
 * and the plan notes, in that order. Commands come from a built-in list joined with what the menus
 * offer; an empty query stops after the recent tasks. Rows are made against a const store and
 * change nothing: each carries an action that captures ids or text by value and reaches the store
 * and menus through the PaletteContext it is run with. Apart from constant lookup tables, nothing
 * is kept between calls.
 */
#include "Palette/PaletteSearch.h"

#include "Palette/PaletteRanking.h"

#include "App/MenuCommands.h"
#include "App/MenuRows.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Model/AgeText.h"
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/ClosedProjects.h"
#include "Store/Navigation.h"

#include <QHash>

#include <algorithm>

namespace PaletteSearch {
namespace {

using PaletteText::Folded;

// Row ids are built on this text, so its form has to stay the same from call to call for a row to
// keep its id.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Wider than the split in Query, which knows the plain space only: tabs, line breaks and no-break
// spaces count here too.
bool isLineBlank(QChar c)
{
    return c.isSpace();
}

// The menu command, when the menus are there and it can be chosen now.
PaletteRun menuCommand(const char *command)
{
    // The action runs after this call has returned, so it holds its own string and not the
    // caller's pointer.
    const QString name = QString::fromLatin1(command);
    return [name](const PaletteContext &c) {
        // A context without menus is allowed; the row then does nothing when run.
        if (c.menus)
            c.menus->trigger(name);
    };
}

// Leaves the score at its default: results() sets it once the title or alias has matched. A
// shortcut, alias or subtitle that is not given stays unset, which is not the same as an empty
// text.
PaletteItem command(const QString &id, const QString &title, const QString &symbol, PaletteRun action,
                    std::optional<QString> shortcut = std::nullopt, std::optional<QString> alias = std::nullopt,
                    std::optional<QString> subtitle = std::nullopt)
{
    PaletteItem item;
    item.id = id;
    item.group = PaletteGroup::actions;
    item.title = title;
    item.subtitle = std::move(subtitle);
    item.symbol = symbol;
    item.shortcut = std::move(shortcut);
    item.alias = std::move(alias);
    item.target = PaletteTarget::forCommand();
    item.action = std::move(action);
    return item;
}

// Makes the commands without looking at the query; results() drops those that don't match. The
// store given here only decides which rows exist and how they are titled, while the actions use
// the store of their context.
QList<PaletteItem> commands(const AppStore &store, const std::optional<Project> &current)
{
    // The return type is spelled out because a deduced one would drop the reference. The lambda
    // captures nothing, so the actions can copy it and keep it.
    const auto nav = [](const PaletteContext &c) -> Navigation & { return c.store.navigation(); };
    // These rows are offered whatever the project or selection. The sidebar title is chosen when
    // the list is made, so it shows the state of that moment, while its action toggles whatever
    // state it finds later.
    QList<PaletteItem> out{
        command(QStringLiteral("a-home"), QStringLiteral("Novo pedido"), QStringLiteral("square.and.pencil"),
                [](const PaletteContext &c) { c.store.goHome(); }, QStringLiteral("Ctrl+Shift+N"),
                QStringLiteral("N")),
        command(QStringLiteral("a-agents"), QStringLiteral("Agentes e contas"), QStringLiteral("person.2"),
                [](const PaletteContext &c) { c.store.showAgents(); }, std::nullopt, QStringLiteral("A")),
        command(QStringLiteral("a-daily"), QStringLiteral("Resumo do dia"), QStringLiteral("calendar"),
                [nav](const PaletteContext &c) { nav(c).setShowingDaily(true); }, QStringLiteral("Ctrl+Shift+R"),
                QStringLiteral("R")),
        command(QStringLiteral("a-browser"), QStringLiteral("Abrir o navegador"), QStringLiteral("globe"),
                menuCommand(MenuCommand::browser), QStringLiteral("Ctrl+Shift+B"), QStringLiteral("B")),
        command(QStringLiteral("a-phone"), QStringLiteral("Acompanhar pelo celular"), QStringLiteral("iphone"),
                menuCommand(MenuCommand::phoneRemote), QStringLiteral("Ctrl+Shift+P"), std::nullopt,
                QStringLiteral("QR code pra ver os agentes e aprovar pedidos no iPhone")),
        command(QStringLiteral("a-sidebar"),
                store.settings().sidebarCollapsed() ? QStringLiteral("Mostrar a barra lateral")
                                                    : QStringLiteral("Recolher a barra lateral"),
                QStringLiteral("sidebar.left"), [](const PaletteContext &c) { c.store.toggleSidebar(); },
                QStringLiteral("Ctrl+Alt+S"), QStringLiteral("S")),
        command(QStringLiteral("a-project"), QStringLiteral("Adicionar projeto…"), QStringLiteral("folder.badge.plus"),
                menuCommand(MenuCommand::addProject), QStringLiteral("Ctrl+Shift+O")),
        command(QStringLiteral("a-demo"), QStringLiteral("Iniciar demonstração"), QStringLiteral("theatermasks"),
                menuCommand(MenuCommand::startDemo), QStringLiteral("Ctrl+Shift+Alt+D")),
        command(QStringLiteral("a-cleanup"), QStringLiteral("Limpar cópias de tarefas"), QStringLiteral("trash"),
                [nav](const PaletteContext &c) { nav(c).setShowingCleanup(true); }),
        command(QStringLiteral("a-tour"), QStringLiteral("Ver o tour do Varnel"), QStringLiteral("sparkles"),
                [nav](const PaletteContext &c) { nav(c).setTourOpen(true); }),
        command(QStringLiteral("a-routines"), QStringLiteral("Rotinas"), QStringLiteral("repeat"),
                [nav](const PaletteContext &c) { nav(c).setShowingRoutines(true); }, std::nullopt, std::nullopt,
                QStringLiteral("Pedidos que repetem sozinhos")),
    };

    if (current) {
        // A copy of the id, since the action outlives `current`.
        const QUuid id = current->id;
        out.append(command(QStringLiteral("a-settings"), QStringLiteral("Ajustes do projeto ") + current->name,
                           QStringLiteral("slider.horizontal.3"),
                           [nav, id](const PaletteContext &c) { nav(c).setEditingProjectID(id); }));
    }
    // With a current project the rows below are for that one; without, each open project gets its
    // own pair, told apart by the project id in the row id.
    QList<Project> projects;
    if (current)
        projects.append(*current);
    else
        projects = ProjectLifecycle::openProjects(store);
    for (const Project &p : std::as_const(projects)) {
        // An unset demo flag counts as a normal project.
        if (p.demo.value_or(false))
            continue;
        const QUuid id = p.id;
        // Shortcut and alias are given only when a current project narrows the list to one. With
        // three open projects and none current, three timeline rows would otherwise all claim "L"
        // and Ctrl+Shift+L.
        const auto keys = [&](const char *k) { return current ? std::optional<QString>(QString::fromUtf8(k)) : std::nullopt; };
        out.append(command(QStringLiteral("a-queue-") + idText(id), QStringLiteral("Levar várias pro projeto ") + p.name,
                           QStringLiteral("square.stack.3d.up"),
                           [nav, id](const PaletteContext &c) { nav(c).setDeliveryQueueProjectID(id); },
                           keys("Ctrl+Shift+M"), std::nullopt,
                           QStringLiteral("Escolher as tarefas prontas e juntar uma depois da outra")));
        out.append(command(QStringLiteral("a-timeline-") + idText(id), QStringLiteral("Linha do tempo de ") + p.name,
                           QStringLiteral("clock.arrow.circlepath"),
                           [nav, id](const PaletteContext &c) { nav(c).setTimelineProjectID(id); },
                           keys("Ctrl+Shift+L"), keys("L"),
                           QStringLiteral("Todos os passos de todas as tarefas, por dia")));
    }

    // No selection, a Maestro task or a demo task gives none of the three rows. Their ids carry no
    // task id, as one selected task at most can be behind them.
    if (const std::optional<TaskItem> t = store.selectedTask(); t && !t->isMaestro() && !t->isDemo()) {
        const QUuid id = t->id;
        out.append(command(QStringLiteral("a-review"), QStringLiteral("Pedir segunda opinião sobre ") + t->title,
                           QStringLiteral("person.2.wave.2"),
                           [nav, id](const PaletteContext &c) { nav(c).askSecondOpinion(id, false); }));
        // paletteHasItsOwn looks for this id to keep the menus' export item from being listed
        // twice, so the two must change together. Unlike its neighbours, this action passes no
        // task id: the menu command decides what it exports.
        out.append(command(QStringLiteral("a-export"), QStringLiteral("Exportar ") + t->title,
                           QStringLiteral("square.and.arrow.up"), menuCommand(MenuCommand::exportTask), std::nullopt,
                           std::nullopt, QStringLiteral("Uma página com os passos, as mudanças e as fotos")));
        out.append(command(QStringLiteral("a-window"), QStringLiteral("Abrir ") + t->title + QStringLiteral(" numa janela separada"),
                           QStringLiteral("macwindow.on.rectangle"),
                           [nav, id](const PaletteContext &c) { nav(c).setDetachRequest(id); }));
    }
    return out;
}

// The menus' symbols, by command; a plain circle for the others.
QString menuSymbol(const QString &command)
{
    // Built on the first call and then shared. Several commands may have the same symbol; it plays
    // no part in matching.
    static const QHash<QString, QString> symbols{
        {QString::fromLatin1(MenuCommand::costs), QStringLiteral("dollarsign.circle")},
        {QString::fromLatin1(MenuCommand::theme), QStringLiteral("paintbrush.fill")},
        {QString::fromLatin1(MenuCommand::windowGlass), QStringLiteral("paintbrush.fill")},
        {QString::fromLatin1(MenuCommand::menuBarIcon), QStringLiteral("eye")},
        {QString::fromLatin1(MenuCommand::quit), QStringLiteral("xmark.circle.fill")},
        {QString::fromLatin1(MenuCommand::updateApp), QStringLiteral("arrow.down.circle.fill")},
        {QString::fromLatin1(MenuCommand::closeProject), QStringLiteral("xmark")},
        {QString::fromLatin1(MenuCommand::reopenProject), QStringLiteral("arrow.clockwise")},
        {QString::fromLatin1(MenuCommand::exportTask), QStringLiteral("square.and.arrow.up")},
        {QString::fromLatin1(MenuCommand::newBrowserTab), QStringLiteral("globe")},
        {QString::fromLatin1(MenuCommand::nextBrowserTab), QStringLiteral("globe")},
        {QString::fromLatin1(MenuCommand::previousBrowserTab), QStringLiteral("globe")},
        {QString::fromLatin1(MenuCommand::showAgent), QStringLiteral("eye")},
        {QString::fromLatin1(MenuCommand::showChanges), QStringLiteral("eye")},
        {QString::fromLatin1(MenuCommand::showTaskBrowser), QStringLiteral("globe")},
        {QString::fromLatin1(MenuCommand::markReviewed), QStringLiteral("checkmark.circle")},
        {QString::fromLatin1(MenuCommand::markAllReviewed), QStringLiteral("checkmark.circle")},
        {QString::fromLatin1(MenuCommand::saveSnapshot), QStringLiteral("camera")},
        {QString::fromLatin1(MenuCommand::stopAllAgents), QStringLiteral("stop.fill")},
        {QString::fromLatin1(MenuCommand::stopDemo), QStringLiteral("stop")},
    };
    return symbols.value(command, QStringLiteral("circle"));
}

// The menus' items that the palette's own commands already stand for (the
// palette itself among them).
bool paletteHasItsOwn(const QString &command, const QList<PaletteItem> &own)
{
    // Commands listed here are left out whatever rows `own` holds at the moment; the export
    // command below is the one that depends on them. A palette command added above that also
    // stands in a menu belongs in this list, or it shows up twice.
    static const QStringList covered{
        QString::fromLatin1(MenuCommand::search),         QString::fromLatin1(MenuCommand::newRequest),
        QString::fromLatin1(MenuCommand::addProject),     QString::fromLatin1(MenuCommand::dailySummary),
        QString::fromLatin1(MenuCommand::routines),       QString::fromLatin1(MenuCommand::phoneRemote),
        QString::fromLatin1(MenuCommand::agents),         QString::fromLatin1(MenuCommand::browser),
        QString::fromLatin1(MenuCommand::toggleSidebar),  QString::fromLatin1(MenuCommand::tour),
        QString::fromLatin1(MenuCommand::cleanUpCopies),  QString::fromLatin1(MenuCommand::startDemo),
        QString::fromLatin1(MenuCommand::projectTimeline), QString::fromLatin1(MenuCommand::deliverSeveral),
    };
    if (covered.contains(command))
        return true;
    // The selected task's own export row, when the palette has one.
    if (command == QLatin1String(MenuCommand::exportTask))
        return std::any_of(own.cbegin(), own.cend(), [](const PaletteItem &i) { return i.id == QLatin1String("a-export"); });
    return false;
}

// Walks one menu and, by recursion, its submenus, adding a row for each item that can be chosen
// now. `within` is the name of the nearest submenu only: an item two levels down is titled with
// the inner submenu's name, not with both.
void addMenuCommands(const MenuItemsModel *menu, const QString &within, const QList<PaletteItem> &own,
                     QList<PaletteItem> &out)
{
    // A submenu entry without a model ends the walk here.
    if (!menu)
        return;
    for (const MenuEntry &e : menu->entries()) {
        if (e.kind == MenuEntry::Kind::submenu) {
            // A submenu that is not available hides everything under it, even items that are
            // available themselves.
            if (e.available)
                addMenuCommands(e.submenu, e.label, own, out);
            continue;
        }
        if (e.kind != MenuEntry::Kind::action || !e.available || paletteHasItsOwn(e.command, own))
            continue;
        // The argument keeps apart entries that share a command: command "x" with arguments "1"
        // and "2" gives "a-menu-x-1" and "a-menu-x-2".
        QString id = QStringLiteral("a-menu-") + e.command;
        if (!e.argument.isEmpty())
            id += QLatin1Char('-') + e.argument;
        const QString title = within.isEmpty() ? e.label : within + QStringLiteral(": ") + e.label;
        // Copied out of the entry, because the action may run when the menu's entries have been
        // rebuilt.
        const QString name = e.command;
        const QString argument = e.argument;
        out.append(command(id, title, menuSymbol(name),
                           [name, argument](const PaletteContext &c) {
                               if (c.menus)
                                   c.menus->trigger(name, argument);
                           },
                           e.keys.isEmpty() ? std::nullopt : std::optional<QString>(e.keys)));
    }
}

// An unknown project gives an empty name, which taskItemIn then leaves out of the subtitle.
QString projectName(const AppStore &store, const QUuid &id)
{
    const std::optional<Project> p = store.project(id);
    return p ? p->name : QString();
}

// Declared ahead because the public taskItem() calls it before its body appears; the unnamed
// namespace opened again below is the same one.
PaletteItem taskItemIn(const TaskItem &task, const AppStore &store, int score, const QString &project);

} // namespace

// "fix  login" with two spaces gives two words, as empty pieces are skipped. A tab between words
// does not split them. For a query of spaces alone, both `words` and `spacedFirst` stay empty.
Query::Query(const QString &query)
{
    const QStringList pieces = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        words.append(PaletteText::fold(piece));
    if (!words.isEmpty())
        spacedFirst = PaletteText::fold(QStringLiteral(" ") + pieces.first());
}

// Parses the query on each call; for many texts, build the Query once and use an overload below.
std::optional<int> score(const QString &text, const QString &query)
{
    return score(text, Query(query));
}

// Folds into a buffer of its own that is thrown away, which suits single texts; loops over many
// should pass a scratch.
std::optional<int> score(const QString &text, const Query &query)
{
    Folded scratch;
    return score(QStringView(text), query, scratch);
}

// The words may stand anywhere and in any order, but the first one sets the score. For the text
// "Corrigir login", the query "corrigir login" gives 3 and "login corrigir" gives 2, since a space
// precedes "login". For "feat/login", "login" gives 1.
std::optional<int> score(QStringView text, const Query &query, Folded &folded)
{
    // Has to come before words.first() below, which needs at least one word. The scratch is left
    // as it was in this case.
    if (query.isEmpty())
        return 1;
    // Overwrites what the scratch held, so one buffer can serve text after text but not two at the
    // same time.
    PaletteText::foldInto(text, folded);
    for (const Folded &word : query.words)
        if (PaletteText::find(folded, word) < 0)
            return std::nullopt;
    const Folded &first = query.words.first();
    // Beginning with the same characters is not enough: the place where the word ends must also be
    // a bound of the folded text. Failing that, the text can still get 2 or 1.
    if (folded.text.startsWith(first.text) && folded.isBound(first.text.size()))
        return 3;
    if (PaletteText::find(folded, query.spacedFirst) >= 0)
        return 2;
    return 1;
}

// For " \tlogin\n" the start moves to 2 and the end to 7, leaving the five characters of "login".
// A text of blanks only ends with start equal to end and gives an empty string; the start < end
// tests keep both loops inside the text.
QString trimmed(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isLineBlank(query.at(start)))
        ++start;
    while (end > start && isLineBlank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

// Looks the project's name up for a single task. results() calls taskItemIn directly with names it
// has already gathered.
PaletteItem taskItem(const TaskItem &task, const AppStore &store, int score)
{
    return taskItemIn(task, store, score, projectName(store, task.projectID));
}

namespace {
PaletteItem taskItemIn(const TaskItem &task, const AppStore &store, int score, const QString &project)
{
    PaletteItem item;
    item.id = QStringLiteral("t-") + idText(task.id);
    item.group = PaletteGroup::tasks;
    // A Maestro row is named after its project and its own title is not shown, so for project
    // "Loja" it reads "Maestro · Loja".
    item.title = task.isMaestro() ? QStringLiteral("Maestro · ") + project : task.title;
    // Has to be settled before the subtitle, which shows the closed note in place of the plain
    // project name when this is set.
    if (const std::optional<Project> closed = ClosedProjects::of(store.catalog(), task))
        item.closedProject = closed->name;
    QStringList parts{item.closedProject.isEmpty() ? project : ClosedProjects::note(project), store.agentName(task)};
    if (!task.isMaestro()) {
        // Only a leading prefix is cut: "varnel/login" shows as "login", while "feat/varnel/x"
        // stays whole. The search text in results() keeps the full branch name.
        static const QString prefix = QStringLiteral("varnel/");
        parts.append(task.branch.startsWith(prefix) ? task.branch.mid(prefix.size()) : task.branch);
    }
    // Milliseconds to whole seconds, the fraction dropped: 90,500 ms counts as 90 s.
    parts.append(ageText(task.lastActivity().msecsTo(store.now()) / 1000));
    // Without this, a missing project name or branch would leave a separator with nothing beside
    // it.
    parts.removeAll(QString());
    item.subtitle = parts.join(QStringLiteral(" · "));
    item.monoSubtitle = true;
    item.symbol = QStringLiteral("circle");
    item.task = paletteTask(task);
    item.score = score;
    // Built from item.task, so that has to be filled first.
    item.target = PaletteTarget::forTask(item.task);
    const QUuid id = task.id;
    item.action = [id](const PaletteContext &c) { c.store.open(id); };
    return item;
}
} // namespace

namespace {
// The positions of the best `keep` of these scores (all when keep < 0), in
// their own order; ties go to the earlier.
QList<qsizetype> best(const QList<int> &scores, int keep)
{
    // Works on positions and not on rows, so the caller can pick the winners before it makes any
    // row.
    QList<qsizetype> order(scores.size());
    for (qsizetype i = 0; i < scores.size(); ++i)
        order[i] = i;
    // Nothing to drop, so the positions go back untouched and no sorting is done.
    if (keep < 0 || scores.size() <= keep)
        return order;
    // Stable, so that among equal scores the earlier position survives the cut. With scores 1, 3,
    // 2, 3 and keep 3, the order becomes 1, 3, 2, 0 and position 0 falls away.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return scores.at(a) > scores.at(b); });
    order.resize(keep);
    // Back to input order, here 1, 2, 3. The ranking breaks ties by input order, so handing the
    // rows over sorted by score could change nothing for the better and would lose the store's
    // order.
    std::sort(order.begin(), order.end());
    return order;
}
// For groups whose rows are already made; the tasks call best() themselves, before making theirs.
void appendBest(QList<PaletteItem> &out, const QList<PaletteItem> &items, int keep)
{
    QList<int> scores;
    scores.reserve(items.size());
    for (const PaletteItem &i : items)
        scores.append(i.score);
    for (const qsizetype i : best(scores, keep))
        out.append(items.at(i));
}
} // namespace

// `keepPerGroup` limits tasks, prompts and notes when there is a query. Commands are never cut
// here, and the list for an empty query has its own limit.
QList<PaletteItem> results(const QString &rawQuery, const AppStore &store, int keepPerGroup, const MenuCommands *menus)
{
    const QString query = trimmed(rawQuery);
    const std::optional<Project> current = store.currentProject();
    const Query words(query);

    QList<PaletteItem> out;
    // The whole query folded as one text, for comparing with aliases; `words` holds it split for
    // the word rule.
    const Folded foldedQuery = PaletteText::fold(query);
    QList<PaletteItem> all = commands(store, current);
    if (menus) {
        // Gathered apart from `all`, which is being passed as the palette's own rows: the check
        // for an export row must see those alone, and the list must not grow while it is read.
        QList<PaletteItem> fromMenus;
        // The names of the menus on the bar are not passed on, so a direct item is titled with its
        // label alone; only a submenu's name goes in front.
        for (const MenuEntry &bar : menus->menuBar()->entries())
            if (bar.kind == MenuEntry::Kind::submenu && bar.available)
                addMenuCommands(bar.submenu, QString(), all, fromMenus);
        all.append(fromMenus);
    }
    for (PaletteItem &c : all) {
        // An alias must equal the whole query, not just begin it: "n" or "N" hits "Novo pedido",
        // while "no" goes on to the word rule.
        if (c.alias && !query.isEmpty() && PaletteText::fold(*c.alias).text == foldedQuery.text) {
            // Far above 3, the most the word rule gives, so a typed alias wins over any title
            // match.
            c.score = 100;
            out.append(std::move(c));
            // The row has been moved from, so the title test below must not touch it.
            continue;
        }
        // With an empty query this gives 1 for each title, so all commands are kept.
        if (const std::optional<int> s = score(c.title, words)) {
            c.score = *s;
            out.append(std::move(c));
        }
    }

    // Pointers, so that tasks which don't match are never copied. They hold only as long as the
    // list they point into is unchanged, and must not leave this function.
    QList<const TaskItem *> live;
    live.reserve(store.tasks().size());
    for (const TaskItem &t : store.tasks())
        if (!t.archived)
            live.append(&t);
    // One pass over the projects in place of a lookup per task. For a repeated id the first
    // project's name stands; a task whose project is missing gets an empty name.
    QHash<QUuid, QString> projectNames;
    for (const Project &p : store.catalog().projects())
        if (!projectNames.contains(p.id))
            projectNames.insert(p.id, p.name);
    Folded scratch;

    if (query.isEmpty()) {
        // Sorts the pointers, not the store's tasks; equal tasks keep their store order.
        std::stable_sort(live.begin(), live.end(),
                         [](const TaskItem *a, const TaskItem *b) { return PaletteRanking::recentOrder(*a, *b); });
        // The scores fall from 6 so that ranking by score gives back this same order: three tasks
        // get 6, 5 and 4. Prompts and plan notes are not offered without a query.
        for (qsizetype i = 0; i < std::min<qsizetype>(6, live.size()); ++i)
            out.append(taskItemIn(*live.at(i), store, int(6 - i), projectNames.value(live.at(i)->projectID)));
        return out;
    }

    QString text;
    QList<const TaskItem *> matched;
    QList<int> scores;
    for (const TaskItem *t : std::as_const(live)) {
        // Keeps the buffer for the next task, which clear() would give up.
        text.resize(0);
        text += t->title;
        // The fields are joined into one text so that the words of a query may be spread over
        // them, such as one from the title and one from the agent's name. The spaces let the start
        // of each later field score 2, like the start of a word in the title.
        text += QLatin1Char(' ');
        text += projectNames.value(t->projectID);
        text += QLatin1Char(' ');
        text += store.agentName(*t);
        text += QLatin1Char(' ');
        text += t->branch;
        if (const std::optional<int> s = score(text, words, scratch)) {
            // `matched` and `scores` grow together: the positions best() returns index both.
            matched.append(t);
            scores.append(*s);
        }
    }
    // Rows are made here, for the survivors only, as each one costs a subtitle, an age and several
    // lookups.
    for (const qsizetype i : best(scores, keepPerGroup))
        out.append(taskItemIn(*matched.at(i), store, scores.at(i), projectNames.value(matched.at(i)->projectID)));

    QList<PaletteItem> prompts;
    // Without a current project, only the shared library's prompts are passed on.
    const std::optional<QList<SavedPrompt>> projectPrompts = current ? current->savedPrompts : std::nullopt;
    for (const SavedPrompt &p : SavedPrompts::all(projectPrompts, SavedPromptLibrary::shared().global())) {
        const QString preview = p.preview();
        // The fixed words let a query such as "pedido salvo" list the prompts. Since the space
        // stands before the slash, "/revisar" scores 2 on a prompt of that name, while "revisar"
        // without the slash scores 1 unless it also follows a space in the preview.
        const QString text = QStringLiteral("Pedido salvo /") + p.name + QLatin1Char(' ') + preview;
        const std::optional<int> s = score(text, words);
        if (!s)
            continue;
        PaletteItem item;
        item.id = QStringLiteral("sp-") + p.name;
        item.group = PaletteGroup::prompts;
        item.title = QStringLiteral("/") + p.name;
        item.subtitle = preview;
        item.symbol = QStringLiteral("text.badge.star");
        item.score = *s;
        // The target and the action carry the full text; the preview is for showing and matching.
        item.target = PaletteTarget::forPrompt(p.text);
        // The list being looped over is a temporary, so the action needs a text of its own.
        const QString promptText = p.text;
        item.action = [promptText](const PaletteContext &c) {
            c.store.goHome();
            c.store.navigation().setHomeDraft(promptText);
        };
        prompts.append(std::move(item));
    }
    appendBest(out, prompts, keepPerGroup);

    QList<PaletteItem> notes;

    // With a query `live` was not sorted, so the notes come in store order and ties are settled by
    // it.
    for (const TaskItem *t : std::as_const(live)) {
        // A task without a plan counts as one with an empty plan. The list is a temporary copy
        // that lasts for this loop, so whatever the row keeps of a note must be copied.
        for (const PlanNote &note : t->plan.value_or(QList<PlanNote>{})) {
            const std::optional<int> s = score(note.text, words, scratch);
            if (!s)
                continue;
            PaletteItem item;
            item.id = QStringLiteral("p-") + idText(note.id);
            item.group = PaletteGroup::plan;
            item.title = note.text;
            item.symbol = QStringLiteral("list.bullet.clipboard");
            item.score = *s;
            item.target = PaletteTarget::forPlan(*t, note.text);
            const QUuid id = t->id;
            // Opens the task the note belongs to; the note itself is not passed on.
            item.action = [id](const PaletteContext &c) { c.store.open(id); };
            notes.append(std::move(item));
        }
    }
    // The cap is over the notes of all tasks together, not per task.
    appendBest(out, notes, keepPerGroup);
    return out;
}

} // namespace PaletteSearch
