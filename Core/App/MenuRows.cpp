/*
 * Turns a MenuState into the rows of each menu, without reading the store or keeping anything
 * between calls. Submenu rows only point at the models handed in through Menus, whose own rows
 * come from separate functions here. The availability set on a row is more than its look:
 * MenuCommands looks it up before it runs a command. behindASheet() works on finished rows, as the
 * last step before they reach a model.
 */
#include "App/MenuRows.h"

namespace MenuRows {

namespace {

// The labels have accents and ellipses, so they are read as UTF-8.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// The command is read as Latin-1, matching the comparison in MenuCommands::run(). An empty keys
// text means no shortcut.
MenuEntry item(const char *command, const char *label, const char *keys, bool available = true)
{
    return MenuEntry::action(QString::fromLatin1(command), text(label), QString::fromLatin1(keys), available);
}

// The status is filled in only from a selected task, so having one means that a task is selected.
bool taskSelected(const MenuState &state) { return state.selectedStatus.has_value(); }

} // namespace

// Version "2.1" gives "Atualizar o Varnel para a 2.1…"; without a version the title names none.
QString updateTitle(const std::optional<QString> &version)
{
    if (!version)
        return text("Atualizar o Varnel…");
    return text("Atualizar o Varnel para a ") + *version + text("…");
}

QString closeTitle(const std::optional<Project> &project)
{
    if (!project)
        return text("Fechar projeto");
    return text("Fechar o projeto ") + project->name;
}

QString sidebarTitle(bool collapsed)
{
    return collapsed ? text("Mostrar a barra lateral") : text("Recolher a barra lateral");
}

// These rows do not go through behindASheet(), so the top menus themselves stay available while a
// sheet is up and only their items are disabled.
QList<MenuEntry> bar(const Menus &menus)
{
    return {MenuEntry::menu(text("Arquivo"), menus.file), MenuEntry::menu(text("Visualizar"), menus.view),
            MenuEntry::menu(text("Ir"), menus.go), MenuEntry::menu(text("Tarefa"), menus.task),
            MenuEntry::menu(text("Ajuda"), menus.help)};
}

QList<MenuEntry> file(const MenuState &state, const Menus &menus)
{
    // A current project that is already closed keeps its name in the title, but the row cannot be
    // chosen.
    const bool canClose = state.currentProject && !state.currentProject->isClosed();
    return {
        item(MenuCommand::newRequest, "Novo pedido", "Ctrl+Shift+N"),
        item(MenuCommand::addProject, "Adicionar projeto…", "Ctrl+Shift+O", state.canAddProject),
        MenuEntry::separator(),
        MenuEntry::action(QString::fromLatin1(MenuCommand::closeProject), closeTitle(state.currentProject),
                          QString(), canClose),
        MenuEntry::menu(text("Reabrir projeto"), menus.reopen, !state.closedProjects.isEmpty()),
        MenuEntry::separator(),
        item(MenuCommand::exportTask, "Exportar a tarefa…", "Ctrl+Shift+E", state.canExport && taskSelected(state)),
        MenuEntry::separator(),
        item(MenuCommand::quit, "Sair do Varnel", "Ctrl+Shift+Q"),
    };
}

// The rows share one command and differ by their argument, the project's id. Two projects with the
// same name therefore stay separate items for samePlace() and for choosable().
QList<MenuEntry> reopen(const MenuState &state)
{
    QList<MenuEntry> rows;
    for (const Project &p : state.closedProjects) {
        MenuEntry e = MenuEntry::action(QString::fromLatin1(MenuCommand::reopenProject), p.name, QString(), true);
        e.argument = p.idText();
        rows.append(e);
    }
    return rows;
}

QList<MenuEntry> view(const MenuState &state, const Menus &menus)
{
    // Made with action() because choice() takes no availability, so the check mark is added by
    // hand below. A missing host changes only the label: the row can still be chosen, and the
    // setting switched.
    MenuEntry statusItem = MenuEntry::action(QString::fromLatin1(MenuCommand::menuBarIcon),
                                             state.statusItemHostMissing
                                                 ? text("Ícone na área de notificação (indisponível nesta sessão)")
                                                 : text("Ícone na área de notificação"),
                                             QString(),
                                             state.canShowStatusItem);
    statusItem.toggles = true;
    statusItem.marked = state.menuBarShown;
    // The Mac menu ends with a separator before the system's own items;
    // nothing follows here, so the menu ends with the last item.
    return {
        MenuEntry::action(QString::fromLatin1(MenuCommand::toggleSidebar), sidebarTitle(state.sidebarCollapsed),
                          QStringLiteral("Ctrl+Alt+S"), true),
        MenuEntry::menu(text("Tema"), menus.theme),
        MenuEntry::menu(text("Vidro da janela"), menus.glass),
        statusItem,
    };
}

// The argument is the raw text of the value, which MenuCommands::run() reads back with
// fromRawText().
QList<MenuEntry> theme(const MenuState &state)
{
    QList<MenuEntry> rows;
    const std::pair<AppTheme, const char *> choices[] = {
        {AppTheme::dark, "Escuro"}, {AppTheme::light, "Claro"}, {AppTheme::system, "Do sistema"}};
    for (const auto &[value, label] : choices)
        rows.append(MenuEntry::choice(QString::fromLatin1(MenuCommand::theme), rawText(value), text(label),
                                      state.theme == value));
    return rows;
}

// Going from frosted to glass clears the mark on the second row and sets it on the third; the rows
// keep their places, so the menu is not reset.
QList<MenuEntry> glass(const MenuState &state)
{
    QList<MenuEntry> rows;
    const std::pair<WindowGlassLevel, const char *> choices[] = {{WindowGlassLevel::solid, "Sólido"},
                                                                 {WindowGlassLevel::frosted, "Fosco"},
                                                                 {WindowGlassLevel::glass, "Vidro"},
                                                                 {WindowGlassLevel::clear, "Transparente"}};
    for (const auto &[value, label] : choices)
        rows.append(MenuEntry::choice(QString::fromLatin1(MenuCommand::windowGlass), rawText(value), text(label),
                                      state.glass == value));
    return rows;
}

// Moving between tabs needs the browser to be showing already. Opening a new tab does not, since
// that command shows the browser first.
QList<MenuEntry> go(const MenuState &state)
{
    return {
        item(MenuCommand::search, "Procurar…", "Ctrl+Shift+K"),
        item(MenuCommand::dailySummary, "Resumo do dia", "Ctrl+Shift+R"),
        item(MenuCommand::costs, "Custos…", "Ctrl+Shift+U"),
        item(MenuCommand::routines, "Rotinas…", ""),
        item(MenuCommand::projectTimeline, "Linha do tempo do projeto", "Ctrl+Shift+L", state.hasProjects),
        item(MenuCommand::phoneRemote, "Acompanhar pelo celular…", "Ctrl+Shift+P", state.canShowPhone),
        MenuEntry::separator(),
        item(MenuCommand::agents, "Agentes e contas", ""),
        item(MenuCommand::browser, "Navegador", "Ctrl+Shift+B", state.canShowBrowser),
        item(MenuCommand::newBrowserTab, "Nova aba do navegador", "Ctrl+Shift+T",
             state.canShowBrowser && state.canOpenBrowserTab),
        item(MenuCommand::nextBrowserTab, "Aba seguinte do navegador", "Ctrl+Shift+]",
             state.canMoveBrowserTab && state.showingBrowser),
        item(MenuCommand::previousBrowserTab, "Aba anterior do navegador", "Ctrl+Shift+[",
             state.canMoveBrowserTab && state.showingBrowser),
    };
}

// Saving a step is offered for any selected task, and MenuCommands::run() then passes over the
// Maestro and demonstration tasks. Delivering several depends on there being projects, not on a
// selection, because its target falls back to the first project. With no selection the comparison
// with review is false, as an empty optional equals no status.
QList<MenuEntry> task(const MenuState &state)
{
    const bool selected = taskSelected(state);
    return {
        item(MenuCommand::showAgent, "Ver agente", "Ctrl+Shift+1", selected),
        item(MenuCommand::showChanges, "Ver mudanças", "Ctrl+Shift+2", selected),
        item(MenuCommand::showTaskBrowser, "Ver navegador", "Ctrl+Shift+3", selected),
        MenuEntry::separator(),
        item(MenuCommand::markReviewed, "Marcar como revisada", "",
             state.selectedStatus == TaskStatus::review),
        item(MenuCommand::markAllReviewed, "Marcar todas como revisadas", "", state.hasReviewTasks),
        MenuEntry::separator(),
        item(MenuCommand::saveSnapshot, "Salvar um passo agora", "Ctrl+Shift+S", selected),
        item(MenuCommand::deliverSeveral, "Levar várias pro projeto…", "Ctrl+Shift+M", state.hasProjects),
        MenuEntry::separator(),
        item(MenuCommand::cleanUpCopies, "Limpar cópias de tarefas…", ""),
        item(MenuCommand::stopAllAgents, "Parar todos os agentes", ""),
        MenuEntry::separator(),
        item(MenuCommand::startDemo, "Iniciar demonstração", "Ctrl+Shift+Alt+D", state.canStartDemo),
        item(MenuCommand::stopDemo, "Parar demonstração", "", state.canStopDemo),
    };
}

// The update row stays in place when no update was found, with the plain title; whether it can be
// chosen depends on the updater service alone.
QList<MenuEntry> help(const MenuState &state)
{
    // Linux has no application menu: the update item, which a Mac places
    // after "About", closes the Help menu.
    return {
        item(MenuCommand::tour, "Tour do Varnel", ""),
        MenuEntry::separator(),
        MenuEntry::action(QString::fromLatin1(MenuCommand::updateApp), updateTitle(state.updateVersion), QString(),
                          state.canUpdate),
    };
}

// Only search and quit keep their availability behind a sheet. Submenu rows have an empty command,
// so they are disabled as well. Availability is only taken away here: a row that was already
// unavailable stays so. Because MenuCommands checks these same rows, the rule also covers a
// command that reaches trigger() without a click in the menu.
QList<MenuEntry> behindASheet(QList<MenuEntry> rows, bool sheetUp)
{
    if (!sheetUp)
        return rows;
    for (MenuEntry &row : rows) {
        // Separators cannot be chosen anyway; leaving them as they are spares the views a change
        // notice for each.
        if (row.kind == MenuEntry::Kind::separator)
            continue;
        if (row.command != QLatin1String(MenuCommand::search) && row.command != QLatin1String(MenuCommand::quit))
            row.available = false;
    }
    return rows;
}

} // namespace MenuRows
