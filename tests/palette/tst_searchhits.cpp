// The palette's rows of the content and code searches: where a passage was
// found, what a line of code shows, where their actions lead, and the real
// palette over a fixture store finding a word of a real Claude Code
// transcript and a line of a real task copy, saying "Procurando…" (never
// "Nada encontrado.") while the searches run.

#include "store/StoreTestEnv.h"
#include "support/BuildPaths.h"
#include "support/ClaudeFolder.h"
#include "support/TempGitRepo.h"

#include "Palette/PaletteModel.h"
#include "Palette/PaletteSearchHits.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;
using ContentSearch::Field;

namespace {

// The three snippet pieces join into "…o login falha…", the title contentRows expects, and the
// score of 72 is checked there too. An empty step stands for a hit that belongs to no step of the
// task.
ContentSearch::Hit hitOn(const TaskItem &task, std::optional<qint64> step, Field field)
{
    ContentSearch::Hit h;
    h.taskID = task.id;
    h.turnIndex = step;
    h.field = field;
    h.snippet = {QStringLiteral("…o "), QStringLiteral("login"), QStringLiteral(" falha…")};
    h.score = 72;
    return h;
}

} // namespace

// Every test, and every data row, gets its own store and project: init builds them and cleanup
// drops the store, so tasks, open tab and selection never carry over from one row to the next.
class SearchHitsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Replaced by init together with the store; the tasks of a test take its id.
    Project project;

    // The store gets a copy, and so does the caller. Set flags, steps and paths before calling
    // this: a change to the returned task does not reach the store.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, ahead of the first store. The palette tests below register no search of their
        // own, so they count on the install call here.
        isolateProcess();
        PaletteSearchHits::install();
    }

    void init()
    {
        // The reset comes before the new store is built, so the store starts from the cleared
        // state.
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
    }

    void cleanup() { store.reset(); }

    void contentRows_data()
    {
        // An int column cannot be empty, so a step of -1 stands for a hit without a step; 0 is a
        // real step and has a row of its own.
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("idEnd");
        QTest::newRow("prompt of step 3") << false << 3 << int(Field::prompt) << u"Checkout · passo 3 · pedido"_s << u"-3"_s;
        QTest::newRow("step 0") << false << 0 << int(Field::tests) << u"Checkout · passo 0 · testes"_s << u"-0"_s;
        // The id ends in a hyphen and the step number, and without a step that number is -1, hence
        // the two hyphens. It stays apart from step 0, which ends in "-0".
        QTest::newRow("last reply") << false << -1 << int(Field::reply) << u"Checkout · última resposta"_s << u"--1"_s;
        QTest::newRow("conversation") << false << -1 << int(Field::transcript) << u"Checkout · conversa"_s << u"--1"_s;
        // With the flag set the location line says "Maestro", although the task's title is still
        // "Checkout".
        QTest::newRow("Maestro") << true << 2 << int(Field::review) << u"Maestro · passo 2 · segunda opinião"_s << u"-2"_s;
        QTest::newRow("title") << false << 1 << int(Field::title) << u"Checkout · passo 1 · título"_s << u"-1"_s;
        QTest::newRow("summary") << false << 1 << int(Field::summary) << u"Checkout · passo 1 · resumo"_s << u"-1"_s;
        QTest::newRow("flows") << false << 1 << int(Field::flows) << u"Checkout · passo 1 · fluxos"_s << u"-1"_s;
    }

    void contentRows()
    {
        QFETCH(bool, maestro);
        QFETCH(int, step);
        QFETCH(int, field);
        QFETCH(QString, subtitle);
        QFETCH(QString, idEnd);
        TaskItem t = makeTask(project.id, u"Checkout"_s);
        if (maestro)
            t.maestroFlag = true;
        // contentItem gets only the hit and the store and finds the task by its id, so the task
        // has to be stored first, flag included.
        add(t);
        const std::optional<qint64> turn = step < 0 ? std::nullopt : std::optional<qint64>(step);
        const std::optional<PaletteItem> item = PaletteSearchHits::contentItem(hitOn(t, turn, Field(field)), *store);
        QVERIFY(item);
        QCOMPARE(item->id, u"s-"_s + IdText::of(t.id) + idEnd);
        QCOMPARE(item->group, PaletteGroup::steps);
        QCOMPARE(item->title, u"…o login falha…"_s);
        QCOMPARE(item->subtitle, std::optional<QString>(subtitle));
        QVERIFY(!item->monoSubtitle);
        QCOMPARE(item->symbol, u"circle"_s);
        QCOMPARE(item->score, 72);
        QVERIFY(item->snippet);
        QCOMPARE(item->snippet->match, u"login"_s);
        QCOMPARE(item->target.kind, PaletteTarget::Kind::hit);
        QCOMPARE(item->target.text, item->title);
        // The hit counts steps in qint64, the target in int. A missing step must stay missing and
        // not turn into 0 or -1.
        QCOMPARE(item->target.turn, step < 0 ? std::nullopt : std::optional<int>(step));
        // A screen reader hears the passage and where it is, task included.
        QCOMPARE(paletteSpokenName(*item), u"…o login falha…, em "_s + subtitle);
    }

    // A found row always says its task, even when its location line does
    // not hold the task's name; any other row is its title.
    void spokenNames()
    {
        // Not added to the store: the spoken name is made from the item alone, with the task it
        // carries.
        const TaskItem t = makeTask(project.id, u"Carrinho com cupom"_s);
        PaletteItem hit;
        hit.group = PaletteGroup::steps;
        hit.title = u"…pagamento recusado…"_s;
        hit.subtitle = u"passo 2 · resumo"_s;
        hit.task = paletteTask(t);
        // The location line lacks the task's name, so the name is put in front of it. In
        // contentRows the line already starts with it, and it must not be said twice.
        QCOMPARE(paletteSpokenName(hit), u"…pagamento recusado…, em Carrinho com cupom · passo 2 · resumo"_s);
        hit.subtitle.reset();
        QCOMPARE(paletteSpokenName(hit), u"…pagamento recusado…, em Carrinho com cupom"_s);
        hit.task.reset();
        QCOMPARE(paletteSpokenName(hit), u"…pagamento recusado…"_s);
        // The item has a subtitle and a task, yet only its title is spoken: the longer form
        // belongs to found rows.
        PaletteItem task;
        task.group = PaletteGroup::tasks;
        task.title = t.title;
        task.subtitle = u"loja · Codex · 2d"_s;
        task.task = paletteTask(t);
        QCOMPARE(paletteSpokenName(task), t.title);
    }

    void hitOfARemovedTaskGivesNoRow()
    {
        // Made but never added, like a task deleted between the search and the drawing of its hit.
        // The result must be empty, not a row that leads nowhere.
        const TaskItem gone = makeTask(project.id, u"Sumiu"_s);
        QVERIFY(!PaletteSearchHits::contentItem(hitOn(gone, 1, Field::prompt), *store));
    }

    void contentActionsOpenTheTask()
    {
        TaskItem t = add(makeTask(project.id, u"Checkout"_s));
        Navigation &nav = store->navigation();
        // Starts on a tab neither action leads to, so each tab compared below was really set by
        // the action.
        nav.setTab(PanelTab::browser);
        PaletteSearchHits::contentItem(hitOn(t, 3, Field::prompt), *store)->action(PaletteContext{*store, nullptr});
        QCOMPARE(nav.selectedTaskID(), std::optional<QUuid>(t.id));
        QCOMPARE(nav.tab(), PanelTab::changes);
        QCOMPARE(nav.selectedTurnIndex(), std::optional<int>(3));
        // Without a step there is no change to show, so the task opens on the agent tab instead of
        // the changes tab.
        PaletteSearchHits::contentItem(hitOn(t, std::nullopt, Field::reply), *store)->action(PaletteContext{*store, nullptr});
        QCOMPARE(nav.tab(), PanelTab::agent);
    }

    void codeRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasLine");
        QTest::newRow("a line") << u"int alvo = 1;"_s << u"12"_s << u"int alvo = 1;"_s << true;
        // A blank line has nothing to show, so the title falls back to the path and line number.
        QTest::newRow("blank line") << QString() << u"7"_s << u"a:b/c.txt:7"_s << true;
        QTest::newRow("long line cut, no ellipsis") << QString(100, u'x') << u"1"_s << QString(90, u'x') << true;
        // Each é is two UTF-16 units, so the text has 95 characters in 190 units. The cut keeps 90
        // characters, which is 180 units; counted in units it would leave only 45.
        QTest::newRow("long accented line cut on characters")
            << QString(u"e\u0301"_s).repeated(95) << u"1"_s << QString(u"e\u0301"_s).repeated(90) << true;
        // The piece is kept as text in the id and the subtitle even when it is no number; only the
        // target goes without a line.
        QTest::newRow("line piece not a number") << u"x: y"_s << u"x1"_s << u"x: y"_s << false;
    }

    void codeRows()
    {
        QFETCH(QString, text);
        QFETCH(QString, piece);
        QFETCH(QString, title);
        QFETCH(bool, hasLine);
        TaskItem t = makeTask(project.id, u"Checkout"_s);
        // The path holds a colon, the same sign that parts path and line in the subtitle. The id
        // and the target's file must keep it whole.
        CodeSearch::Line line{t.id, u"a:b/c.txt"_s, piece, std::nullopt, text};
        bool ok = false;
        // toInt takes the whole text or nothing: "12" gives 12, "x1" clears ok and the line stays
        // empty.
        const int n = piece.toInt(&ok);
        if (ok)
            line.line = n;
        // The task is handed over directly, so unlike in contentRows it does not have to be in the
        // store.
        const PaletteItem item = PaletteSearchHits::codeItem(line, t);
        QCOMPARE(item.id, u"c-"_s + IdText::of(t.id) + u"-a:b/c.txt-"_s + piece);
        QCOMPARE(item.group, PaletteGroup::code);
        QCOMPARE(item.title, title);
        QCOMPARE(item.subtitle, std::optional<QString>(u"a:b/c.txt:"_s + piece + u" · Checkout"_s));
        QVERIFY(item.monoSubtitle);
        QCOMPARE(item.score, 0);
        QCOMPARE(item.target.kind, PaletteTarget::Kind::code);
        QCOMPARE(item.target.file, u"a:b/c.txt"_s);
        QCOMPARE(item.target.line.has_value(), hasLine);
        QCOMPARE(paletteSpokenName(item), title + u", em a:b/c.txt:"_s + piece + u" · Checkout"_s);
    }

    void codeActionOpensTheFileAtTheLastStep()
    {
        TaskItem other = add(makeTask(project.id, u"Outra"_s));
        TaskItem t = makeTask(project.id, u"Checkout"_s);
        // The step numbers have a gap on purpose: the action must select 4, the number of the last
        // step, not its position in the list or the count of steps.
        t.turns = {makeTurn(1, 1, 0), makeTurn(4, 2, 0)};
        add(t);
        Navigation &nav = store->navigation();
        // Another task, another tab and step 1 are set first, so each value compared after the
        // action has to come from it.
        store->open(other.id);
        nav.setTab(PanelTab::browser);
        nav.setSelectedTurnIndex(1);
        PaletteSearchHits::codeItem({t.id, u"src/a.c"_s, u"3"_s, 3, u"x"_s}, t).action(PaletteContext{*store, nullptr});
        QCOMPARE(nav.selectedTaskID(), std::optional<QUuid>(t.id));
        QCOMPARE(nav.tab(), PanelTab::changes);
        QCOMPARE(nav.selectedTurnIndex(), std::optional<int>(4));
        QCOMPARE(nav.focusFile(), std::optional<QString>(u"src/a.c"_s));
        QCOMPARE(nav.focusLine(), std::optional<int>(3));
        // This task has no steps, so the selection must be emptied; the 4 left by the action
        // before would point to a step it does not have.
        TaskItem fresh = add(makeTask(project.id, u"Sem passos"_s));
        PaletteSearchHits::codeItem({fresh.id, u"b.c"_s, u"1"_s, 1, u"x"_s}, fresh).action(PaletteContext{*store, nullptr});
        QCOMPARE(nav.selectedTurnIndex(), std::nullopt);
    }

    void inputLeavesArchivedTasksOut()
    {
        TaskItem live = add(makeTask(project.id, u"Viva"_s));
        TaskItem old = makeTask(project.id, u"Velha"_s);
        old.archived = true;
        add(old);
        // The archived task is in the store like the other one; it is contentInput that drops it,
        // before any search runs.
        const ContentSearchJob::Input in = PaletteSearchHits::contentInput(*store);
        QCOMPARE(in.tasks.size(), 1);
        QCOMPARE(in.tasks.first().id, live.id);
    }

    // Between a keystroke and its search (the pause in typing) the hits
    // are still to come: the palette says it is searching, not that
    // nothing was found.
    void paletteSearchingFromTheKeystroke()
    {
        add(makeTask(project.id, u"Checkout"_s));
        PaletteModel palette(*store, nullptr);
        palette.setQuery(u"zebrafina"_s);
        // Checked with no event loop run since setQuery, so the searching state has to be set
        // inside that call and not when the search starts.
        QCOMPARE(palette.count(), 0);
        QVERIFY(palette.searching());
        QCOMPARE(palette.message(), u"Procurando…"_s);
        // Spins the event loop until the searches are over, for at most ten seconds. The word is
        // in no task, so only then may the message change.
        QTRY_VERIFY_WITH_TIMEOUT(!palette.searching(), 10000);
        QCOMPARE(palette.message(), u"Nada encontrado."_s);
    }

    // The real palette: a word only an agent said and a line only the code
    // holds come as rows of their own sections, and while the searches run
    // the palette says it is searching.
    void paletteFindsConversationsAndCode()
    {
        TempGitRepo repo;
        repo.writeFile(u"src/pagamento.c"_s, "// zebrafina: o token expira\n");
        const QString commit = repo.commitAll(u"codigo"_s);
        QTemporaryDir config;
        // The folder name is derived from the path of the task's copy, under projects in the
        // profile's config folder, so the transcript lies where Claude Code keeps one for that
        // folder.
        const QString log = config.filePath(u"projects/"_s + ClaudeFolder::copyFolderName(repo.path()) + u"/sessao.jsonl"_s);
        // Opening a file for writing does not create its folders, so they are made first.
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        QFile source(BuildPaths::source(u"/tests/chat/fixtures/claude-session.jsonl"_s));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray said = source.readAll();
        // Puts the searched word into a sentence of the fixture. If that sentence changes there,
        // nothing is replaced, the conversation row never comes and the wait below times out.
        said.replace("Agora leio e rodo.", "Agora leio a zebrafina e rodo.");
        QFile out(log);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(said);
        // Closing writes out what is still buffered; the search opens the file by its path and
        // must see all of it.
        out.close();

        AgentProfile profile;
        profile.kind = AgentKind::claude;
        profile.configDir = config.path();
        // The task points to this profile by id, and the profile to the config folder, so the
        // profile has to be in the catalog for the two to be linked.
        store->catalog().setProfiles({profile});
        TaskItem t = makeTask(project.id, u"Checkout"_s);
        t.agent = AgentKind::claude;
        t.profileID = profile.id;
        t.worktree = repo.path();
        // The base is the commit that already holds the searched line, so the code row cannot come
        // from a change made after it.
        t.baseCommit = commit;
        t.transcriptPath = log;
        add(t);

        PaletteModel palette(*store, nullptr);
        // What the list says each time the searching flag or the rows move.
        QStringList whileSearching;
        // Counts the signals that arrive while a search runs. Without the check that it is above
        // zero, the loop over the messages could pass by having nothing to compare.
        int searches = 0;
        // Only collects: a failing QCOMPARE returns from the function it stands in, which here
        // would be the lambda and not the test.
        const auto look = [&] {
            if (palette.searching()) {
                ++searches;
                if (palette.count() == 0)
                    whileSearching.append(palette.message());
            }
        };
        // Connected before the query is set, so that the signals sent from inside setQuery are
        // seen too.
        connect(&palette, &PaletteModel::searchingChanged, this, look);
        connect(&palette, &PaletteModel::resultsChanged, this, look);
        palette.setQuery(u"zebrafina"_s);
        // Waits for both conditions, as one search may deliver its row while the other is still
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(!palette.searching() && palette.count() == 2, 10000);
        QVERIFY(searches > 0);
        for (const QString &m : std::as_const(whileSearching))
            QCOMPARE(m, u"Procurando…"_s);
        const QList<PaletteItem> rows = palette.flat();
        QCOMPARE(rows.at(0).group, PaletteGroup::steps);
        // "conversa" with no step shows that the word was found in the transcript, not in a field
        // of a step.
        QCOMPARE(rows.at(0).subtitle, std::optional<QString>(u"Checkout · conversa"_s));
        QCOMPARE(rows.at(0).snippet->match, u"zebrafina"_s);
        QCOMPARE(rows.at(1).group, PaletteGroup::code);
        QCOMPARE(rows.at(1).title, u"// zebrafina: o token expira"_s);
        QCOMPARE(rows.at(1).subtitle, std::optional<QString>(u"src/pagamento.c:1 · Checkout"_s));

        // A new character drops both at once.
        palette.setQuery(u"zebrafinax"_s);
        // No event loop runs in between, so the old rows have to go inside setQuery, before the
        // new searches can report anything.
        QCOMPARE(palette.count(), 0);
    }
};

// The application object made here supplies the event loop that the waits above spin, through
// which the palette's signals and search results arrive.
QTEST_MAIN(SearchHitsTest)
#include "tst_searchhits.moc"
