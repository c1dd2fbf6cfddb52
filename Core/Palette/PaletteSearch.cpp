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
#include "Store/Navigation.h"

#include <algorithm>

namespace PaletteSearch {
namespace {

using PaletteText::Folded;

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool isLineBlank(QChar c)
{
    return c.isSpace();
}

// The menu command, when the menus are there and it can be chosen now.
PaletteRun menuCommand(const char *command)
{
    const QString name = QString::fromLatin1(command);
    return [name](const PaletteContext &c) {
        if (c.menus)
            c.menus->trigger(name);
    };
}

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

QList<PaletteItem> commands(const AppStore &store, const std::optional<Project> &current)
{
    const auto nav = [](const PaletteContext &c) -> Navigation & { return c.store.navigation(); };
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
        const QUuid id = current->id;
        out.append(command(QStringLiteral("a-settings"), QStringLiteral("Ajustes do projeto ") + current->name,
                           QStringLiteral("slider.horizontal.3"),
                           [nav, id](const PaletteContext &c) { nav(c).setEditingProjectID(id); }));
    }
    QList<Project> projects;
    if (current)
        projects.append(*current);
    else
        projects = ProjectLifecycle::openProjects(store);
    for (const Project &p : std::as_const(projects)) {
        if (p.demo.value_or(false))
            continue;
        const QUuid id = p.id;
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

    if (const std::optional<TaskItem> t = store.selectedTask(); t && !t->isMaestro() && !t->isDemo()) {
        const QUuid id = t->id;
        out.append(command(QStringLiteral("a-review"), QStringLiteral("Pedir segunda opinião sobre ") + t->title,
                           QStringLiteral("person.2.wave.2"),
                           [nav, id](const PaletteContext &c) { nav(c).askSecondOpinion(id, false); }));
        out.append(command(QStringLiteral("a-export"), QStringLiteral("Exportar ") + t->title,
                           QStringLiteral("square.and.arrow.up"), menuCommand(MenuCommand::exportTask), std::nullopt,
                           std::nullopt, QStringLiteral("Uma página com os passos, as mudanças e as fotos")));
        out.append(command(QStringLiteral("a-window"), QStringLiteral("Abrir ") + t->title + QStringLiteral(" numa janela separada"),
                           QStringLiteral("macwindow.on.rectangle"),
                           [nav, id](const PaletteContext &c) { nav(c).setDetachRequest(id); }));
    }
    return out;
}

QString projectName(const AppStore &store, const QUuid &id)
{
    const std::optional<Project> p = store.project(id);
    return p ? p->name : QString();
}

} // namespace

Query::Query(const QString &query)
{
    const QStringList pieces = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        words.append(PaletteText::fold(piece));
    if (!words.isEmpty())
        spacedFirst = PaletteText::fold(QStringLiteral(" ") + pieces.first());
}

std::optional<int> score(const QString &text, const QString &query)
{
    return score(text, Query(query));
}

std::optional<int> score(const QString &text, const Query &query)
{
    if (query.isEmpty())
        return 1;
    const Folded folded = PaletteText::fold(text);
    for (const Folded &word : query.words)
        if (PaletteText::find(folded, word) < 0)
            return std::nullopt;
    const Folded &first = query.words.first();
    if (folded.text.startsWith(first.text) && folded.isBound(first.text.size()))
        return 3;
    if (PaletteText::find(folded, query.spacedFirst) >= 0)
        return 2;
    return 1;
}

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

PaletteItem taskItem(const TaskItem &task, const AppStore &store, int score)
{
    const QString project = projectName(store, task.projectID);
    PaletteItem item;
    item.id = QStringLiteral("t-") + idText(task.id);
    item.group = PaletteGroup::tasks;
    item.title = task.isMaestro() ? QStringLiteral("Maestro · ") + project : task.title;
    QStringList parts{project, store.agentName(task)};
    if (!task.isMaestro()) {
        static const QString prefix = QStringLiteral("varnel/");
        parts.append(task.branch.startsWith(prefix) ? task.branch.mid(prefix.size()) : task.branch);
    }
    parts.append(ageText(task.lastActivity().msecsTo(store.now()) / 1000));
    parts.removeAll(QString());
    item.subtitle = parts.join(QStringLiteral(" · "));
    item.monoSubtitle = true;
    item.symbol = QStringLiteral("circle");
    item.task = task;
    item.score = score;
    item.target = PaletteTarget::forTask(task);
    const QUuid id = task.id;
    item.action = [id](const PaletteContext &c) { c.store.open(id); };
    return item;
}

QList<PaletteItem> results(const QString &rawQuery, const AppStore &store)
{
    const QString query = trimmed(rawQuery);
    const std::optional<Project> current = store.currentProject();
    const Query words(query);

    QList<PaletteItem> out;
    const Folded foldedQuery = PaletteText::fold(query);
    for (PaletteItem &c : commands(store, current)) {
        if (c.alias && !query.isEmpty() && PaletteText::fold(*c.alias).text == foldedQuery.text) {
            c.score = 100;
            out.append(std::move(c));
            continue;
        }
        if (const std::optional<int> s = score(c.title, words)) {
            c.score = *s;
            out.append(std::move(c));
        }
    }

    QList<const TaskItem *> live;
    for (const TaskItem &t : store.tasks())
        if (!t.archived)
            live.append(&t);

    if (query.isEmpty()) {
        std::stable_sort(live.begin(), live.end(),
                         [](const TaskItem *a, const TaskItem *b) { return PaletteRanking::recentOrder(*a, *b); });
        for (qsizetype i = 0; i < std::min<qsizetype>(6, live.size()); ++i)
            out.append(taskItem(*live.at(i), store, int(6 - i)));
        return out;
    }

    for (const TaskItem *t : std::as_const(live)) {
        const QString text = t->title + QLatin1Char(' ') + projectName(store, t->projectID) + QLatin1Char(' ')
            + store.agentName(*t) + QLatin1Char(' ') + t->branch;
        if (const std::optional<int> s = score(text, words))
            out.append(taskItem(*t, store, *s));
    }

    const std::optional<QList<SavedPrompt>> projectPrompts = current ? current->savedPrompts : std::nullopt;
    for (const SavedPrompt &p : SavedPrompts::all(projectPrompts, SavedPromptLibrary::shared().global())) {
        const QString preview = p.preview();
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
        item.target = PaletteTarget::forPrompt(p.text);
        const QString promptText = p.text;
        item.action = [promptText](const PaletteContext &c) {
            c.store.goHome();
            c.store.navigation().setHomeDraft(promptText);
        };
        out.append(std::move(item));
    }

    for (const TaskItem *t : std::as_const(live)) {
        for (const PlanNote &note : t->plan.value_or(QList<PlanNote>{})) {
            const std::optional<int> s = score(note.text, words);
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
            item.action = [id](const PaletteContext &c) { c.store.open(id); };
            out.append(std::move(item));
        }
    }
    return out;
}

} // namespace PaletteSearch
