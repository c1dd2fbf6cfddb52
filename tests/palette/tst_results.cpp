// What a query finds in a real store (the commands and when they exist,
// the aliases, the recent tasks, task rows and their words, saved prompts,
// plan notes) and the side actions of each kind of row, run against the
// store, the menu's services and the clipboard.

#include "store/StoreTestEnv.h"
#include "support/FakeMenuServices.h"

#include "App/MenuCommands.h"
#include "Model/SavedPromptLibrary.h"
#include "Palette/PaletteActions.h"
#include "Palette/PaletteRanking.h"
#include "Palette/PaletteSearch.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Row ids end in this form of the uuid, upper case and without braces, after a prefix such as "t-"
// or "a-queue-".
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Keeps the order of the items, so comparing the result also checks how the rows are sorted.
// Without a group it returns the ids of all rows.
QStringList ids(const QList<PaletteItem> &items, std::optional<PaletteGroup> group = std::nullopt)
{
    QStringList out;
    for (const PaletteItem &i : items)
        if (!group || i.group == *group)
            out.append(i.id);
    return out;
}

// The pointer leads into the list passed in, so that list must outlive it. Tests that use a row
// over several statements keep the list in a variable first. A null result means the row is not
// listed.
const PaletteItem *find(const QList<PaletteItem> &items, const QString &id)
{
    for (const PaletteItem &i : items)
        if (i.id == id)
            return &i;
    return nullptr;
}

QStringList actionIds(const QList<PaletteAction> &actions)
{
    QStringList out;
    for (const PaletteAction &a : actions)
        out.append(a.id);
    return out;
}

// The commands listed whatever the current project and task are, in the order the palette gives
// them. Project and task commands come after these, so tests append to a copy of this list.
const QStringList fixedCommands{u"a-home"_s,    u"a-agents"_s, u"a-daily"_s,   u"a-browser"_s,
                                u"a-phone"_s,   u"a-sidebar"_s, u"a-project"_s, u"a-demo"_s,
                                u"a-cleanup"_s, u"a-tour"_s,   u"a-routines"_s};

} // namespace

// Each test function, and each data row, gets a new store, menus and two projects from init(). The
// fake services and the prompt library live longer and are reset there instead.
class ResultsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<MenuCommands> menus;
    FakeMenuServices services;
    Project loja, blog;

    // Returns the same task it appended, so the caller has its id. Later changes to the returned
    // value do not reach the store.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }
    // Passes no menus, so only the palette's own commands are among the rows.
    QList<PaletteItem> results(const QString &q) { return PaletteSearch::results(q, *store); }
    // Gives the action both the store and the menus, since some rows act on one and some on the
    // other.
    void run(const PaletteRun &action) { action(PaletteContext{*store, menus.get()}); }

private Q_SLOTS:
    // Runs once, before the first init(), so no store is made before the process is isolated.
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // The library is shared by the whole process, so prompts set by an earlier test would
        // otherwise turn up in this one.
        SavedPromptLibrary::shared().setGlobal({});
        store = std::make_unique<AppStore>();
        // A fixed clock keeps the time text in the subtitles, such as "19h", independent of when
        // the test runs.
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC); };
        menus = std::make_unique<MenuCommands>(*store);
        // The fake is a member that stays alive between tests. Its recorded calls must be cleared,
        // because a later test compares the whole list.
        services.calls.clear();
        services.offerAll();
        menus->setServices(&services);
        loja = makeProject(u"loja"_s);
        blog = makeProject(u"blog"_s);
        // The order matters: project commands are listed in catalog order, loja before blog.
        store->catalog().setProjects({loja, blog});
    }

    void cleanup()
    {
        // The menus were built on a reference to the store, so they have to go first.
        menus.reset();
        store.reset();
    }

    // Without a query: every command, then the six most recent live tasks
    // scored 6 down to 1; no prompts and no plan notes.
    void emptyQueryListsCommandsAndSixRecentTasks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("blanks and line breaks") << u"  \n\t "_s;
    }

    void emptyQueryListsCommandsAndSixRecentTasks()
    {
        QFETCH(QString, query);
        // A current project is what brings in the settings, queue and timeline commands expected
        // below.
        store->catalog().setSelectedProjectID(loja.id);
        QList<TaskItem> tasks;
        for (int i = 0; i < 8; ++i) {
            TaskItem t = makeTask(i % 2 ? loja.id : blog.id, u"tarefa %1"_s.arg(i), i == 5 ? TaskStatus::waiting : TaskStatus::idle);
            // Each task is a minute newer than the one before, so task 7 is the newest. Task 5
            // alone is waiting.
            t.createdAt = t.createdAt.addSecs(i * 60);
            PlanNote note;
            note.text = u"tarefa no plano"_s;
            t.plan = QList<PlanNote>{note};
            tasks.append(add(t));
        }
        // Being the only other waiting task, this one would stand near the top if archived tasks
        // were not left out.
        TaskItem archived = makeTask(loja.id, u"tarefa velha"_s, TaskStatus::waiting);
        archived.archived = true;
        add(archived);
        // A selected ordinary task brings in the review, export and window commands.
        store->navigation().setSelectedTaskID(tasks[0].id);

        const QList<PaletteItem> got = results(query);
        QStringList commands = fixedCommands;
        commands << u"a-settings"_s << u"a-queue-"_s + idText(loja.id) << u"a-timeline-"_s + idText(loja.id) << u"a-review"_s
                 << u"a-export"_s << u"a-window"_s;
        QCOMPARE(ids(got, PaletteGroup::actions), commands);
        for (const PaletteItem &i : got)
            if (i.group == PaletteGroup::actions)
                QCOMPARE(i.score, 1);
        // Waiting first, then the newest idle ones.
        QCOMPARE(ids(got, PaletteGroup::tasks),
                 (QStringList{u"t-"_s + idText(tasks[5].id), u"t-"_s + idText(tasks[7].id), u"t-"_s + idText(tasks[6].id),
                              u"t-"_s + idText(tasks[4].id), u"t-"_s + idText(tasks[3].id), u"t-"_s + idText(tasks[2].id)}));
        QList<int> scores;
        for (const PaletteItem &i : got)
            if (i.group == PaletteGroup::tasks)
                scores.append(i.score);
        // Scores fall with the position. Of the eight live tasks, 5 comes first as waiting, then
        // 7, 6, 4, 3 and 2; tasks 1 and 0 are past the sixth place.
        QCOMPARE(scores, (QList<int>{6, 5, 4, 3, 2, 1}));
        QVERIFY(ids(got, PaletteGroup::plan).isEmpty());
        QVERIFY(ids(got, PaletteGroup::prompts).isEmpty());
    }

    // Making only the rows the ranking can keep ranks exactly as making
    // them all.
    void keepingOnlyRankedRowsRanksTheSame_data()
    {
        QTest::addColumn<QString>("query");
        // The queries take in a blank one, a single letter, words from titles, notes and prompts,
        // a project name and one padded with spaces.
        for (const QString &q : {u""_s, u"t"_s, u"tarefa"_s, u"tarefa 1"_s, u"plano"_s, u"revis"_s, u"  a "_s, u"loja"_s})
            QTest::newRow(qPrintable(q)) << q;
    }

    void keepingOnlyRankedRowsRanksTheSame()
    {
        QFETCH(QString, query);
        QList<SavedPrompt> prompts;
        for (int i = 0; i < 12; ++i) {
            SavedPrompt p;
            p.name = u"revisar %1"_s.arg(i);
            p.text = i % 2 ? u"tarefa de revisão"_s : u"revisão do plano"_s;
            prompts.append(p);
        }
        SavedPromptLibrary::shared().setGlobal(prompts);
        for (int i = 0; i < 30; ++i) {
            // The remainders mix the rows: every third task is in blog, every fourth has the
            // searched word later in its title, and the status cycles through four values.
            TaskItem t = makeTask(i % 3 ? loja.id : blog.id, i % 4 ? u"tarefa %1"_s.arg(i) : u"outra tarefa %1"_s.arg(i),
                                  TaskStatus(i % 4));
            PlanNote note;
            note.text = i % 2 ? u"plano da tarefa %1"_s.arg(i) : u"tarefa no plano %1"_s.arg(i);
            t.plan = QList<PlanNote>{note};
            add(t);
        }
        // Flattens the ranked sections into one list of ids, so the comparison covers the order of
        // the sections and of the rows inside them.
        const auto ranked = [&](int keep) {
            QStringList out;
            for (const PaletteSection &s : PaletteRanking::sections(PaletteSearch::results(query, *store, keep), query))
                out.append(ids(s.items));
            return out;
        };
        // Passing -1 makes every row. The shorter run may leave out only rows that the ranking
        // would have dropped anyway.
        QCOMPARE(ranked(PaletteSearch::rankedPerGroup), ranked(-1));
    }

    void aliases_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("currentProject");
        QTest::addColumn<QString>("expected"); // the command scored 100, or none
        QTest::newRow("n") << u"n"_s << false << u"a-home"_s;
        // Aliases are matched after trimming and folding case, and the next accented row shows
        // that accents are dropped as well.
        QTest::newRow("N with spaces") << u"  N "_s << false << u"a-home"_s;
        QTest::newRow("s") << u"s"_s << false << u"a-sidebar"_s;
        QTest::newRow("a with a grave accent") << u"à"_s << false << u"a-agents"_s;
        QTest::newRow("p is no alias") << u"p"_s << false << QString();
        QTest::newRow("l without a current project") << u"l"_s << false << QString();
        // Only the start of the id is given. The rest is the project's uuid, which init() makes
        // anew after this table has been filled.
        QTest::newRow("l with one") << u"l"_s << true << u"a-timeline-"_s;
    }

    void aliases()
    {
        QFETCH(QString, query);
        QFETCH(bool, currentProject);
        QFETCH(QString, expected);
        if (currentProject)
            store->catalog().setSelectedProjectID(loja.id);
        // A score of 100 marks a hit on an alias. Collecting all such rows shows that one alias
        // never picks two commands.
        QStringList hundred;
        for (const PaletteItem &i : results(query))
            if (i.score == 100)
                hundred.append(i.id);
        if (expected.isEmpty())
            QVERIFY2(hundred.isEmpty(), qPrintable(hundred.join(u' ')));
        else {
            QCOMPARE(hundred.size(), 1);
            QVERIFY2(hundred.first().startsWith(expected), qPrintable(hundred.first()));
        }
    }

    // Every command the menus offer now is found by the words of its name,
    // folded as the palette folds them; the best command comes first.
    void menuCommandsAreFoundByTheirWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected"); // the first command row's id
        QTest::newRow("custos") << u"custos"_s << u"a-menu-costs"_s;
        QTest::newRow("rotina") << u"rotina"_s << u"a-routines"_s;
        QTest::newRow("celular") << u"celular"_s << u"a-phone"_s;
        QTest::newRow("resumo do dia") << u"resumo do dia"_s << u"a-daily"_s;
        // The bare word fits every theme command and the dark one leads. Adding "claro" in the
        // next row is what selects the light one.
        QTest::newRow("tema") << u"tema"_s << u"a-menu-theme-dark"_s;
        QTest::newRow("tema claro") << u"tema claro"_s << u"a-menu-theme-light"_s;
        QTest::newRow("exportar") << u"exportar"_s << u"a-export"_s;
        QTest::newRow("sair") << u"sair"_s << u"a-menu-quit"_s;
        QTest::newRow("atualiza") << u"atualiza"_s << u"a-menu-updateApp"_s;
        // Folding works on both sides, so an upper-case query without its accent still finds the
        // command.
        QTest::newRow("SOLIDO without its accent") << u"SOLIDO"_s << u"a-menu-windowGlass-solid"_s;
        QTest::newRow("icone") << u"icone"_s << u"a-menu-menuBarIcon"_s;
        QTest::newRow("um passo agora") << u"passo agora"_s << u"a-menu-saveSnapshot"_s;
        QTest::newRow("parar todos") << u"parar todos"_s << u"a-menu-stopAllAgents"_s;
        QTest::newRow("ver mudanças") << u"ver mudancas"_s << u"a-menu-showChanges"_s;
        QTest::newRow("fechar") << u"fechar"_s << u"a-menu-closeProject"_s;
        QTest::newRow("nova aba") << u"nova aba"_s << u"a-menu-newBrowserTab"_s;
    }

    void menuCommandsAreFoundByTheirWords()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // Menu commands depend on the state: closing a project needs a current one, and those
        // about a task need a selected one. Both are set so that every expected command is on
        // offer.
        store->catalog().setSelectedProjectID(loja.id);
        const TaskItem task = add(makeTask(loja.id, u"checkout"_s, TaskStatus::review));
        store->navigation().setSelectedTaskID(task.id);
        // All rows are made and the menus are passed in, which is what adds the "a-menu-"
        // commands.
        const QList<PaletteItem> got = PaletteSearch::results(query, *store, -1, menus.get());
        // The expected command has to be first among the commands after ranking. Rows of other
        // groups may stand before it.
        const QList<PaletteItem> ranked = PaletteRanking::flat(PaletteRanking::sections(got, query));
        const QStringList commands = ids(ranked, PaletteGroup::actions);
        // Stops with a message when there is no row, before first() is called on an empty list.
        QVERIFY2(!commands.isEmpty(), "nothing found");
        QCOMPARE(commands.first(), expected);
    }

    // A menu command runs through the menu's own item; one the menu does not
    // offer now is not a row, and the palette's own commands are not twice.
    void menuCommandsRunThroughTheirItem()
    {
        const QList<PaletteItem> got = PaletteSearch::results(u""_s, *store, -1, menus.get());
        const QStringList all = ids(got, PaletteGroup::actions);
        QVERIFY(!all.contains(u"a-menu-search"_s));
        // The palette has its own "a-daily" for this, so the menu's entry is left out.
        QVERIFY(!all.contains(u"a-menu-dailySummary"_s));
        QVERIFY(!all.contains(u"a-menu-closeProject"_s)); // no current project
        QVERIFY(!all.contains(u"a-menu-showAgent"_s));    // no task selected
        QCOMPARE(find(got, u"a-menu-theme-light"_s)->title, u"Tema: Claro"_s);
        // Running the row has to reach the setting itself, which shows that the row is tied to the
        // menu's command and not just a label.
        run(find(got, u"a-menu-theme-light"_s)->action);
        QCOMPARE(store->settings().theme(), AppTheme::light);
        run(find(got, u"a-menu-costs"_s)->action);
        QVERIFY(store->navigation().showingCosts());
        // Without the menus, only the palette's own commands.
        QVERIFY(!ids(results(u""_s), PaletteGroup::actions).contains(u"a-menu-costs"_s));
    }

    void sidebarCommandFollowsTheSidebar()
    {
        QCOMPARE(find(results(u"s"_s), u"a-sidebar"_s)->title, u"Recolher a barra lateral"_s);
        // The title is read from the setting each time the results are made, so the same query now
        // names the opposite move.
        store->settings().setSidebarCollapsed(true);
        QCOMPARE(find(results(u"s"_s), u"a-sidebar"_s)->title, u"Mostrar a barra lateral"_s);
    }

    // Without a current project, one pair per open project that is no demo,
    // without keys; no project settings.
    void projectCommandsWithoutACurrentProject()
    {
        Project demo = makeProject(u"demo"_s);
        demo.demo = true;
        Project closed = makeProject(u"fechado"_s);
        closed.closed = true;
        // The demo and the closed project stand among the others, so leaving them out must not
        // disturb the order of loja and blog.
        store->catalog().setProjects({loja, demo, blog, closed});
        const QList<PaletteItem> got = results(u""_s);
        QStringList expected = fixedCommands;
        expected << u"a-queue-"_s + idText(loja.id) << u"a-timeline-"_s + idText(loja.id) << u"a-queue-"_s + idText(blog.id)
                 << u"a-timeline-"_s + idText(blog.id);
        QCOMPARE(ids(got, PaletteGroup::actions), expected);
        // Skips the fixed commands and looks only at the project pairs. With several projects
        // listed, a key or an alias could not tell which one is meant.
        for (const QString &id : expected.mid(fixedCommands.size())) {
            QVERIFY(!find(got, id)->shortcut);
            QVERIFY(!find(got, id)->alias);
        }
    }

    void demoCurrentProjectGetsSettingsOnly()
    {
        Project demo = makeProject(u"demo"_s);
        demo.demo = true;
        store->catalog().setProjects({demo});
        store->catalog().setSelectedProjectID(demo.id);
        // Settings stay available for a demo project, but it gets neither a queue nor a timeline
        // command.
        QStringList expected = fixedCommands;
        expected << u"a-settings"_s;
        QCOMPARE(ids(results(u""_s), PaletteGroup::actions), expected);
    }

    void taskCommandsOnlyForOrdinaryTasks_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("listed");
        QTest::newRow("ordinary") << false << false << true;
        QTest::newRow("maestro") << true << false << false;
        QTest::newRow("demo") << false << true << false;
    }

    void taskCommandsOnlyForOrdinaryTasks()
    {
        QFETCH(bool, maestro);
        QFETCH(bool, demo);
        QFETCH(bool, listed);
        TaskItem t = makeTask(loja.id, u"login"_s);
        if (maestro)
            t.maestroFlag = true;
        if (demo)
            t.demo = true;
        add(t);
        // No current project is set in this test: these commands depend on the selected task
        // alone.
        store->navigation().setSelectedTaskID(t.id);
        const QList<PaletteItem> got = results(u""_s);
        QCOMPARE(find(got, u"a-review"_s) != nullptr, listed);
        QCOMPARE(find(got, u"a-export"_s) != nullptr, listed);
        QCOMPARE(find(got, u"a-window"_s) != nullptr, listed);
        // The title names the task, so the command tells which one would be opened.
        if (listed)
            QCOMPARE(find(got, u"a-window"_s)->title, u"Abrir login numa janela separada"_s);
    }

    // A task is found by its title, project, agent and branch as stored; its
    // subtitle drops the "varnel/" of the branch.
    void taskRowsAndTheirWords()
    {
        TaskItem t = add(makeTask(blog.id, u"Corrigir o login"_s));
        TaskItem other = add(makeTask(loja.id, u"Carrinho"_s));
        TaskItem archived = makeTask(loja.id, u"Login antigo"_s);
        archived.archived = true;
        add(archived);

        // Each query hits a different source: the title, the project's name, the agent and the
        // stored branch with its prefix.
        for (const QString &q : {u"login"_s, u"blog"_s, u"claude"_s, u"varnel/corrigir"_s}) {
            const QStringList got = ids(results(q), PaletteGroup::tasks);
            QVERIFY2(got.contains(u"t-"_s + idText(t.id)), qPrintable(q));
            QVERIFY2(!got.contains(u"t-"_s + idText(archived.id)), qPrintable(q));
        }
        QVERIFY(ids(results(u"loja"_s), PaletteGroup::tasks).contains(u"t-"_s + idText(other.id)));
        // A query that begins the title scores 3. "login" below begins only a later word of the
        // same title and scores 2.
        QCOMPARE(find(results(u"corrigir"_s), u"t-"_s + idText(t.id))->score, 3);
        const QList<PaletteItem> found = results(u"login"_s);
        const PaletteItem *row = find(found, u"t-"_s + idText(t.id));
        QCOMPARE(row->score, 2);
        QCOMPARE(row->title, u"Corrigir o login"_s);
        // Project, agent, branch and time, in that order. The branch appears here without the
        // prefix it can still be searched by.
        QCOMPARE(*row->subtitle, u"blog · Claude Code · Corrigir o login · 19h"_s);
        QVERIFY(row->monoSubtitle);
        QCOMPARE(row->task->id, t.id);
    }

    void maestroWhoseProjectIsGone()
    {
        // The project id belongs to nothing in the catalog, so looking up the name finds no
        // project.
        TaskItem m = makeTask(QUuid::createUuid(), u"maestro"_s);
        m.maestroFlag = true;
        add(m);
        const QList<PaletteItem> found = results(u""_s);
        const PaletteItem *row = find(found, u"t-"_s + idText(m.id));
        QVERIFY(row);
        // The row is still listed. Its title keeps the separator with no name after it, and the
        // subtitle leaves the project out.
        QCOMPARE(row->title, u"Maestro · "_s);
        QCOMPARE(*row->subtitle, u"Claude Code · 19h"_s);
    }

    void tasksOfEqualRankKeepStoreOrder()
    {
        const TaskItem a = add(makeTask(loja.id, u"a"_s));
        const TaskItem b = add(makeTask(loja.id, u"b"_s));
        // Nothing sets the two tasks apart, so the sort has to be stable and leave them as they
        // were added.
        QCOMPARE(ids(results(u""_s), PaletteGroup::tasks), (QStringList{u"t-"_s + idText(a.id), u"t-"_s + idText(b.id)}));
    }

    void savedPromptPreviews_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("preview");
        QTest::newRow("90 stays whole") << 90 << QString(90, u'x');
        // The cut text is 90 characters long again: 89 letters and the ellipsis.
        QTest::newRow("91 is cut") << 91 << QString(89, u'x') + u"…"_s;
    }

    void savedPromptPreviews()
    {
        QFETCH(int, length);
        QFETCH(QString, preview);
        SavedPrompt p;
        p.name = u"Revisão"_s;
        // The blank start and the second line must not show: the preview is the first line with
        // text, trimmed.
        p.text = u"\n  "_s + QString(length, u'x') + u"\nsegunda"_s;
        SavedPromptLibrary::shared().setGlobal({p});
        const QList<PaletteItem> found = results(u"revisao"_s);
        // The id and the "/" title use the folded name, so "Revisão" becomes "revisao".
        const PaletteItem *row = find(found, u"sp-revisao"_s);
        QVERIFY(row);
        QCOMPARE(row->title, u"/revisao"_s);
        QCOMPARE(*row->subtitle, preview);
        QVERIFY(find(results(u"pedido salvo"_s), u"sp-revisao"_s));
        run(row->action);
        // The draft gets the stored text whole, with its blank start and second line. Only the
        // preview is shortened.
        QCOMPARE(store->navigation().homeDraft().value_or(QString()), p.text);
    }

    void planNotesOpenTheirTask()
    {
        // A maestro task is used on purpose here: its notes are searched like those of other
        // tasks.
        TaskItem m = makeTask(loja.id, u"maestro"_s);
        m.maestroFlag = true;
        PlanNote note;
        note.text = u"Dividir o checkout em duas etapas"_s;
        m.plan = QList<PlanNote>{note};
        add(m);
        // The words stand in the other order in the note, so they are matched one by one and not
        // as a phrase.
        const QList<PaletteItem> found = results(u"etapas checkout"_s);
        const PaletteItem *row = find(found, u"p-"_s + idText(note.id));
        QVERIFY(row);
        QCOMPARE(row->group, PaletteGroup::plan);
        // The row carries no task, so its actions are those of a note, open and copy, and not the
        // longer list of a task row.
        QVERIFY(!row->task);
        QCOMPARE(actionIds(PaletteActions::list(*row)), (QStringList{u"open"_s, u"copy"_s}));
        run(row->action);
        // Opening a note selects the task that holds it.
        QCOMPARE(store->navigation().selectedTaskID(), m.id);
    }

    // Commands that only a service around the store can do go through the
    // menu's own commands.
    void commandsRunThroughTheMenus_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("call");
        QTest::newRow("browser") << u"a-browser"_s << u"browser"_s;
        QTest::newRow("phone") << u"a-phone"_s << u"phone"_s;
        QTest::newRow("project") << u"a-project"_s << u"add project"_s;
        QTest::newRow("demo") << u"a-demo"_s << u"start demo"_s;
    }

    void commandsRunThroughTheMenus()
    {
        QFETCH(QString, id);
        QFETCH(QString, call);
        // These rows are made without the menus. The action gets them only when it runs, through
        // the context.
        const QList<PaletteItem> found = results(u""_s);
        run(find(found, id)->action);
        // Compares the whole list, so the command must make this one call and no other.
        QCOMPARE(services.calls, QStringList{call});
    }

    void commandsSetTheirSheets()
    {
        store->catalog().setSelectedProjectID(loja.id);
        // All the actions below come from this one list. They must keep working while earlier ones
        // change the state it was made from.
        const QList<PaletteItem> got = results(u""_s);
        run(find(got, u"a-daily"_s)->action);
        QVERIFY(store->navigation().showingDaily());
        run(find(got, u"a-routines"_s)->action);
        QVERIFY(store->navigation().showingRoutines());
        run(find(got, u"a-cleanup"_s)->action);
        QVERIFY(store->navigation().showingCleanup());
        run(find(got, u"a-tour"_s)->action);
        QVERIFY(store->navigation().tourOpen());
        run(find(got, u"a-settings"_s)->action);
        QCOMPARE(store->navigation().editingProjectID(), loja.id);
        run(find(got, u"a-timeline-"_s + idText(loja.id))->action);
        QCOMPARE(store->navigation().timelineProjectID(), loja.id);
        run(find(got, u"a-queue-"_s + idText(loja.id))->action);
        QCOMPARE(store->navigation().deliveryQueueProjectID(), loja.id);
        // The sidebar starts out open, as an earlier test shows by its title, so running the
        // command once collapses it.
        run(find(got, u"a-sidebar"_s)->action);
        QVERIFY(store->settings().sidebarCollapsed());
    }

    void taskActions_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ordinary") << false << false << true << u"varnel/x"_s
                                  << QStringList{u"open"_s, u"changes"_s, u"deliver"_s, u"window"_s, u"copy-branch"_s,
                                                 u"reveal"_s, u"archive"_s};
        // Delivery needs at least one step and copying needs a branch, so both entries disappear.
        // The others keep their order.
        QTest::newRow("no steps, no branch") << false << false << false << u""_s
                                             << QStringList{u"open"_s, u"changes"_s, u"window"_s, u"reveal"_s, u"archive"_s};
        // A maestro task loses delivery, window, branch and archive although it has a step and a
        // branch.
        QTest::newRow("maestro") << true << false << true << u"varnel/x"_s
                                 << QStringList{u"open"_s, u"changes"_s, u"reveal"_s};
        QTest::newRow("maestro and demo") << true << true << true << u"varnel/x"_s << QStringList{u"open"_s, u"changes"_s};
        // A demo task can be opened in a window and archived, but it has nothing to deliver and no
        // folder to show.
        QTest::newRow("demo") << false << true << true << u"varnel/x"_s
                              << QStringList{u"open"_s, u"changes"_s, u"window"_s, u"copy-branch"_s, u"archive"_s};
    }

    void taskActions()
    {
        QFETCH(bool, maestro);
        QFETCH(bool, demo);
        QFETCH(bool, steps);
        QFETCH(QString, branch);
        QFETCH(QStringList, expected);
        TaskItem t = makeTask(loja.id, u"t"_s);
        t.maestroFlag = maestro;
        t.demo = demo;
        t.branch = branch;
        // One turn is enough for the task to count as having steps.
        if (steps)
            t.turns = {makeTurn(1, 1, 0)};
        // The task was not added to the store: the row and its actions are built from the value
        // passed in.
        const QList<PaletteAction> actions = PaletteActions::list(PaletteSearch::taskItem(t, *store, 1));
        QCOMPARE(actionIds(actions), expected);
        QCOMPARE(actions.first().shortcut.value_or(QString()), u"↩"_s);
        // Archiving is the only entry marked as destructive. The check runs over the whole list,
        // so a new entry marked that way fails here.
        for (const PaletteAction &a : actions)
            QCOMPARE(a.destructive, a.id == u"archive"_s);
    }

    void otherActions_data()
    {
        QTest::addColumn<int>("kind");
        // Has two uses: for a hit it tells whether a step is known, for code whether a line is
        // known.
        QTest::addColumn<bool>("withTurnOrLine");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("copied");
        using K = PaletteTarget::Kind;
        QTest::newRow("hit in a step") << int(K::hit) << true
                                       << QStringList{u"Abrir no passo"_s, u"Abrir a tarefa"_s, u"Copiar o trecho"_s} << u"…o trecho…"_s;
        QTest::newRow("hit in the whole task") << int(K::hit) << false
                                               << QStringList{u"Abrir a tarefa"_s, u"Copiar o trecho"_s} << u"…o trecho…"_s;
        QTest::newRow("code with a line") << int(K::code) << true
                                          << QStringList{u"Abrir nas mudanças"_s, u"Abrir a tarefa"_s, u"Copiar o caminho"_s}
                                          << u"src/a:b.cpp:12"_s;
        QTest::newRow("code without one") << int(K::code) << false
                                          << QStringList{u"Abrir nas mudanças"_s, u"Abrir a tarefa"_s, u"Copiar o caminho"_s}
                                          << u"src/a:b.cpp"_s;
        // The text is copied exactly as saved, with its leading blanks and final line break.
        QTest::newRow("saved prompt") << int(K::savedPrompt) << false
                                      << QStringList{u"Usar num pedido novo"_s, u"Copiar o texto"_s} << u"  o texto\n"_s;
        // A command has no copy entry, so the last column is never compared for this row.
        QTest::newRow("command") << int(K::command) << false << QStringList{u"Executar"_s} << QString();
    }

    void otherActions()
    {
        QFETCH(int, kind);
        QFETCH(bool, withTurnOrLine);
        QFETCH(QStringList, titles);
        QFETCH(QString, copied);
        const TaskItem t = makeTask(loja.id, u"t"_s);
        PaletteItem item;
        // Only the target is filled in, which shows that the list of actions for these kinds
        // depends on nothing else in the row.
        switch (PaletteTarget::Kind(kind)) {
        case PaletteTarget::Kind::hit:
            item.target = PaletteTarget::forHit(t, withTurnOrLine ? std::optional<int>(2) : std::nullopt, u"…o trecho…"_s);
            break;
        case PaletteTarget::Kind::code:
            item.target = PaletteTarget::forCode(t, u"src/a:b.cpp"_s, withTurnOrLine ? std::optional<int>(12) : std::nullopt);
            break;
        case PaletteTarget::Kind::savedPrompt: item.target = PaletteTarget::forPrompt(u"  o texto\n"_s); break;
        default: item.target = PaletteTarget::forCommand(); break;
        }
        const QList<PaletteAction> actions = PaletteActions::list(item);
        QStringList got;
        for (const PaletteAction &a : actions) {
            got.append(a.title);
            QVERIFY(!a.destructive);
        }
        QCOMPARE(got, titles);
        // The first entry is the one run by Enter, whatever the kind of row.
        QCOMPARE(actions.first().shortcut.value_or(QString()), u"↩"_s);
        for (const PaletteAction &a : actions)
            if (a.id == u"copy"_s) {
                QCOMPARE(a.shortcut.value_or(QString()), u"Ctrl+Shift+C"_s);
                run(a.run);
                QCOMPARE(QGuiApplication::clipboard()->text(), copied);
            }
    }

    // The changes entry opens the task first (on its agent tab), then
    // switches to the changes tab, even when that tab was already shown.
    void changesEndsOnTheChangesTab()
    {
        const TaskItem t = add(makeTask(loja.id, u"t"_s));
        store->navigation().setSelectedTaskID(t.id);
        // Starts on the tab expected at the end. Opening the task moves away from it, so the
        // action has to switch tabs after opening.
        store->navigation().setTab(PanelTab::changes);
        const QList<PaletteAction> actions = PaletteActions::list(PaletteSearch::taskItem(t, *store, 1));
        // Position 1 is the changes entry, as the lists in taskActions_data() show.
        run(actions.at(1).run);
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QCOMPARE(store->navigation().selectedTaskID(), t.id);
    }

    void archiveAndDeliverAndWindow()
    {
        TaskItem t = makeTask(loja.id, u"t"_s);
        // Without a turn there would be no deliver entry to run below.
        t.turns = {makeTurn(1, 1, 0)};
        add(t);
        const QList<PaletteAction> actions = PaletteActions::list(PaletteSearch::taskItem(t, *store, 1));
        // Returns a copy of the action to run, or an empty one when no entry has that id.
        const auto byId = [&](const QString &id) {
            for (const PaletteAction &a : actions)
                if (a.id == id)
                    return a.run;
            return PaletteRun();
        };
        run(byId(u"window"_s));
        // The window is not opened here: the action leaves a request on the navigation, holding
        // the task's id.
        QCOMPARE(store->navigation().detachRequest(), t.id);
        run(byId(u"deliver"_s));
        QCOMPARE(store->navigation().deliverRequest(), t.id);
        // Delivering also selects the task, besides leaving its request.
        QCOMPARE(store->navigation().selectedTaskID(), t.id);
        run(byId(u"copy-branch"_s));
        // The clipboard gets the full branch name, including the prefix that the subtitle drops.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"varnel/t"_s);
        run(byId(u"archive"_s));
        QVERIFY(store->task(t.id)->archived);
        // The folder of a task that is gone: nothing happens.
        store->setTasks({});
        // The action was made while the task existed and runs after the store has been emptied, so
        // it must cope with finding no task.
        run(byId(u"reveal"_s));
    }
};

// Needs the full application object and not the one without a GUI, because the tests read the
// clipboard.
QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
