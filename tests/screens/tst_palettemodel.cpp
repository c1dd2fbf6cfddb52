// The open palette's state over a real store: rows kept by id as the query
// changes, the current row following its item, the keys (arrows, Escape,
// Return, the chords), the one run path that closes the palette first, the
// destructive entry that asks before it runs from the keyboard, and the
// slower hit sources: appended, ranked, their busy flag, cleared by a new
// query.

#include "store/StoreTestEnv.h"
#include "support/FakeMenuServices.h"

#include "App/MenuCommands.h"

#include "Palette/PaletteHitSource.h"
#include "Palette/PaletteModel.h"
#include "Palette/PaletteActionsModel.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Stands in for a conversation search: the test says when it finishes.
class FakeHits final : public PaletteHitSource
{
public:
    static inline FakeHits *last = nullptr;
    static inline QStringList queries;
    QList<PaletteItem> ready;
    bool running = false;

    FakeHits() { last = this; }
    ~FakeHits() override
    {
        if (last == this)
            last = nullptr;
    }
    void setQuery(const QString &query) override
    {
        queries.append(query);
        ready.clear();
        running = query.trimmed().size() >= 2;
        Q_EMIT changed();
    }
    QList<PaletteItem> hits() const override { return ready; }
    bool searching() const override { return running; }
    void finish(QList<PaletteItem> items)
    {
        ready = std::move(items);
        running = false;
        Q_EMIT changed();
    }
};

PaletteItem hit(const TaskItem &task, const QString &text, int score)
{
    PaletteItem i;
    i.id = u"s-"_s + idText(task.id) + u"-1"_s;
    i.group = PaletteGroup::steps;
    i.title = text;
    i.symbol = u"circle"_s;
    i.snippet = PaletteSnippet{u"<b>antes</b> "_s, u"login"_s, u" & depois"_s};
    i.score = score;
    i.target = PaletteTarget::forHit(task, 1, text);
    const QUuid id = task.id;
    i.action = [id](const PaletteContext &c) { c.store.selectTurn(id, 1); };
    return i;
}

QStringList rowIds(const PaletteModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.data(m.index(r), PaletteModel::ItemIdRole).toString());
    return out;
}

} // namespace

class PaletteModelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project loja;
    QList<TaskItem> tasks;

    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &list) { list.append(task); });
        return task;
    }

    std::unique_ptr<PaletteModel> open()
    {
        store->navigation().setPaletteOpen(true);
        return std::make_unique<PaletteModel>(*store, nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        PaletteHitSources::add(10, [](AppStore &) { return std::make_unique<FakeHits>(); });
    }

    void init()
    {
        resetCase();
        FakeHits::queries.clear();
        store = std::make_unique<AppStore>();
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC); };
        loja = makeProject(u"loja"_s);
        store->catalog().setProjects({loja});
        tasks = {add(makeTask(loja.id, u"Corrigir o login"_s)), add(makeTask(loja.id, u"Login social"_s)),
                 add(makeTask(loja.id, u"Carrinho"_s))};
    }

    void cleanup() { store.reset(); }

    void modelPassesTheTesterWhileTyping()
    {
        auto m = open();
        QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString &q : {u"l"_s, u"lo"_s, u"log"_s, u"login"_s, u"logi"_s, u""_s, u"carr"_s, u"zzz"_s, u""_s})
            m->setQuery(q);
        QVERIFY(m->rowCount() > 0);
    }

    // Rows that stay while the query grows are the same rows (moved, not
    // removed and inserted), so their delegates keep their state.
    void rowsThatStayAreKept()
    {
        auto m = open();
        m->setQuery(u"lo"_s);
        const QString login = u"t-"_s + idText(tasks[0].id);
        QVERIFY(rowIds(*m).contains(login));
        QSignalSpy removed(m.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(m.get(), &QAbstractItemModel::modelReset);
        const QStringList before = rowIds(*m);
        m->setQuery(u"log"_s);
        QCOMPARE(reset.count(), 0);
        // Only rows that no longer match went.
        int gone = 0;
        for (const QString &id : before)
            gone += rowIds(*m).contains(id) ? 0 : 1;
        int removedRows = 0;
        for (const QList<QVariant> &args : removed)
            removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        QCOMPARE(removedRows, gone);
    }

    void headersMessagesAndCounts_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << u""_s << u"Digite a letra da ação e aperte ↩"_s << u"Digite pra procurar."_s;
        QTest::newRow("blanks") << u" \n "_s << u"Digite a letra da ação e aperte ↩"_s << u"Digite pra procurar."_s;
        QTest::newRow("one") << u"carrinho"_s << u"1 resultado"_s << u"Nada encontrado."_s;
        QTest::newRow("two") << u"login"_s << u"2 resultados"_s << u"Nada encontrado."_s;
        QTest::newRow("none") << u"zzzz"_s << u"0 resultados"_s << u"Nada encontrado."_s;
    }

    void headersMessagesAndCounts()
    {
        QFETCH(QString, query);
        QFETCH(QString, status);
        QFETCH(QString, message);
        auto m = open();
        m->setQuery(query);
        if (m->count() == 0 && !m->queryEmpty()) {
            QCOMPARE(m->message(), u"Procurando…"_s);
            FakeHits::last->finish({});
        }
        QCOMPARE(m->statusText(), status);
        if (m->count() == 0)
            QCOMPARE(m->message(), message);
        // Each section's first row carries its header, upper case.
        QString lastHeader;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString header = m->data(m->index(r), PaletteModel::HeaderRole).toString();
            if (r == 0)
                QVERIFY(!header.isEmpty());
            if (!header.isEmpty()) {
                QCOMPARE(header, header.toUpper());
                QCOMPARE(m->data(m->index(r), PaletteModel::FirstSectionRole).toBool(), r == 0);
            }
        }
    }

    // An alias shows as its caps while nothing is typed; the shortcut's
    // caps once something is; a row with neither shows its kind.
    // Typing a word of a menu's item finds that item first among the
    // commands, the palette's own or the menus'.
    void menuWordsFindTheirCommand_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("custos") << u"custos"_s << u"a-menu-costs"_s;
        QTest::newRow("rotina") << u"rotina"_s << u"a-routines"_s;
        QTest::newRow("celular") << u"celular"_s << u"a-phone"_s;
        QTest::newRow("resumo do dia") << u"resumo do dia"_s << u"a-daily"_s;
        QTest::newRow("tema") << u"tema"_s << u"a-menu-theme-dark"_s;
        QTest::newRow("exportar") << u"exportar"_s << u"a-export"_s;
        QTest::newRow("sair") << u"sair"_s << u"a-menu-quit"_s;
        QTest::newRow("atualiza") << u"atualiza"_s << u"a-menu-updateApp"_s;
        QTest::newRow("Vidro with capitals") << u"VIDRO"_s << u"a-menu-windowGlass-solid"_s;
    }

    void menuWordsFindTheirCommand()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        store->navigation().setSelectedTaskID(tasks.first().id);
        FakeMenuServices services;
        services.offerAll();
        MenuCommands menus(*store);
        menus.setServices(&services);
        store->navigation().setPaletteOpen(true);
        PaletteModel m(*store, &menus);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setQuery(query);
        QStringList commands;
        for (const QString &id : rowIds(m))
            if (id.startsWith(u"a-"_s))
                commands.append(id);
        QVERIFY2(!commands.isEmpty(), "nothing found");
        QCOMPARE(commands.first(), expected);
    }

    void trailingKeysAndLabels()
    {
        auto m = open();
        const auto trailing = [&](const QString &id) {
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->data(m->index(r), PaletteModel::ItemIdRole).toString() == id)
                    return m->data(m->index(r), PaletteModel::TrailingKeysRole).toStringList().join(u' ')
                        + u'|' + m->data(m->index(r), PaletteModel::TrailingLabelRole).toString();
            return QString();
        };
        QCOMPARE(trailing(u"a-home"_s), u"N|"_s);
        QCOMPARE(trailing(u"a-cleanup"_s), u"|Ação"_s);
        m->setQuery(u"novo"_s);
        QCOMPARE(trailing(u"a-home"_s), u"Ctrl Shift N|"_s);
    }

    void arrowsMoveWithoutWrapping()
    {
        auto m = open();
        m->setQuery(u"login"_s);
        QCOMPARE(m->currentRow(), 0);
        QSignalSpy moved(m.get(), &PaletteModel::selectionMoved);
        QVERIFY(m->takeKey(Qt::Key_Up, {}, true));
        QCOMPARE(m->currentRow(), 0);
        QVERIFY(m->takeKey(Qt::Key_Down, {}, true));
        QCOMPARE(m->currentRow(), 1);
        QVERIFY(m->takeKey(Qt::Key_Down, {}, true));
        QCOMPARE(m->currentRow(), 1);
        // Up on the first row selects it (nothing was selected), down moves
        // once; down on the last row changes nothing.
        QCOMPARE(moved.count(), 2);
        QCOMPARE(moved.last().first().toInt(), 1);
        // A letter is the field's.
        QVERIFY(!m->takeKey(Qt::Key_A, {}, true));
        QVERIFY(!m->takeKey(Qt::Key_K, Qt::ControlModifier, true));
    }

    // The selection follows its item; when the item leaves, the first row is
    // current, and it is current again when it comes back.
    void selectionFollowsItsItem()
    {
        auto m = open();
        m->setQuery(u"login"_s);
        m->move(1);
        const QString second = *m->selectedID();
        QCOMPARE(m->flat().at(m->currentRow()).id, second);
        // Hits arrive before it: the same item stays current.
        FakeHits::last->finish({hit(tasks[2], u"login"_s, 72)});
        QCOMPARE(m->flat().at(m->currentRow()).id, second);
        const TaskItem gone = *store->task(tasks[1].id);
        store->editTasks([&](QList<TaskItem> &list) { list.removeAt(1); });
        QCOMPARE(m->currentRow(), 0);
        QCOMPARE(*m->selectedID(), second);
        store->editTasks([&](QList<TaskItem> &list) { list.insert(1, gone); });
        QCOMPARE(m->flat().at(m->currentRow()).id, second);
    }

    void panelChordEscapeAndReturn()
    {
        auto m = open();
        m->setQuery(u"carrinho"_s);
        const int cs = int(Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m->takeKey(Qt::Key_K, Qt::KeyboardModifiers(cs), true));
        QVERIFY(m->showingActions());
        QCOMPARE(m->actionIndex(), 0);
        QVERIFY(m->takeKey(Qt::Key_Down, {}, true));
        QVERIFY(m->takeKey(Qt::Key_Down, {}, true));
        QCOMPARE(m->actionIndex(), 2);
        QCOMPARE(m->currentRow(), 0);
        // Closing and opening again starts at the first entry.
        m->takeKey(Qt::Key_K, Qt::KeyboardModifiers(cs), true);
        QVERIFY(!m->showingActions());
        m->takeKey(Qt::Key_K, Qt::KeyboardModifiers(cs), true);
        QCOMPARE(m->actionIndex(), 0);
        // Escape closes the panel, then the palette.
        QVERIFY(m->takeKey(Qt::Key_Escape, {}, true));
        QVERIFY(!m->showingActions());
        QVERIFY(store->navigation().paletteOpen());
        QVERIFY(m->takeKey(Qt::Key_Escape, {}, true));
        QVERIFY(!store->navigation().paletteOpen());
    }

    void panelKeyWithNoResultsDoesNothing()
    {
        auto m = open();
        m->setQuery(u"zzzz"_s);
        QVERIFY(m->takeKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, true));
        QVERIFY(!m->showingActions());
        QVERIFY(m->takeKey(Qt::Key_Return, {}, true));
        QVERIFY(store->navigation().paletteOpen());
    }

    // Return runs the current row's main action; the palette is closed by
    // the time the action runs.
    void returnClosesThenRuns()
    {
        auto m = open();
        m->setQuery(u"carrinho"_s);
        bool openWhenSelected = true;
        connect(&store->navigation(), &Navigation::selectedTaskIDChanged, this,
                [&] { openWhenSelected = store->navigation().paletteOpen(); });
        QVERIFY(m->takeKey(Qt::Key_Return, {}, true));
        QCOMPARE(store->navigation().selectedTaskID(), tasks[2].id);
        QVERIFY(!openWhenSelected);
    }

    void chordRunsTheEntryWithItsKeys()
    {
        auto m = open();
        m->setQuery(u"carrinho"_s);
        store->navigation().setTab(PanelTab::agent);
        QVERIFY(m->takeKey(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, true));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QVERIFY(!store->navigation().paletteOpen());
    }

    // From the keyboard, the destructive entry asks first: one Return shows
    // the question, a second archives; Escape or a move takes the question
    // back. A click runs it at once.
    void archiveAsksFirstFromTheKeyboard()
    {
        auto m = open();
        m->setQuery(u"carrinho"_s);
        m->toggleActions();
        int archive = -1;
        for (int i = 0; i < m->currentActions().size(); ++i)
            if (m->currentActions().at(i).id == u"archive"_s)
                archive = i;
        QVERIFY(archive > 0);
        QVERIFY(m->currentActions().at(archive).destructive);
        for (int i = 0; i < archive; ++i)
            m->move(1);
        m->enter();
        QVERIFY(!store->task(tasks[2].id)->archived);
        QVERIFY(store->navigation().paletteOpen());
        QCOMPARE(m->confirmText(), u"Arquivar? ↩ de novo confirma"_s);
        QVERIFY(m->actionsModel()->data(m->actionsModel()->index(archive), PaletteActionsModel::ConfirmingRole).toBool());
        m->escape();
        QVERIFY(m->confirmText().isEmpty());
        QVERIFY(m->showingActions());
        m->enter();
        m->move(-1);
        QVERIFY(m->confirmText().isEmpty());
        m->move(1);
        m->enter();
        m->enter();
        QVERIFY(store->task(tasks[2].id)->archived);
        QVERIFY(!store->navigation().paletteOpen());
    }

    void clickOnArchiveRunsAtOnce()
    {
        auto m = open();
        m->setQuery(u"carrinho"_s);
        m->toggleActions();
        m->runAction(int(m->currentActions().size()) - 1);
        QVERIFY(store->task(tasks[2].id)->archived);
    }

    void clickOnARowRunsIt()
    {
        auto m = open();
        m->setQuery(u"login"_s);
        // "Login social" starts with the word and comes first.
        m->activate(1);
        QCOMPARE(store->navigation().selectedTaskID(), tasks[0].id);
        QVERIFY(!store->navigation().paletteOpen());
    }

    // Every query reaches the sources; their hits are ranked with the rest
    // and their busy flag is the palette's; a new query drops old hits.
    void hitSourcesPlugIn()
    {
        auto m = open();
        QVERIFY(FakeHits::last);
        QCOMPARE(FakeHits::queries, QStringList{QString()});
        m->setQuery(u"zz login"_s);
        QVERIFY(m->searching());
        QCOMPARE(m->count(), 0);
        QCOMPARE(m->message(), u"Procurando…"_s);
        FakeHits::last->finish({hit(tasks[0], u"antes login & depois"_s, 72)});
        QVERIFY(!m->searching());
        QCOMPARE(rowIds(*m), QStringList{u"s-"_s + idText(tasks[0].id) + u"-1"_s});
        QCOMPARE(m->data(m->index(0), PaletteModel::HeaderRole).toString(), u"NAS CONVERSAS"_s);
        QCOMPARE(m->data(m->index(0), PaletteModel::SnippetRole).toString(),
                 u"&lt;b&gt;antes&lt;/b&gt; <b>login</b> &amp; depois"_s);
        QCOMPARE(m->openTitle(), u"Abrir no passo"_s);
        m->setQuery(u"zz logi"_s);
        QCOMPARE(m->count(), 0);
        QCOMPARE(FakeHits::queries.last(), u"zz logi"_s);
    }

    void sourcesGoWithThePalette()
    {
        {
            auto m = open();
            QVERIFY(FakeHits::last);
        }
        QVERIFY(!FakeHits::last);
    }

    void keysPassWhileClosed()
    {
        auto m = open();
        store->navigation().setPaletteOpen(false);
        // The filter asks the palette only while it is open; the palette
        // itself still answers for its own keys.
        QVERIFY(m->takeKey(Qt::Key_Down, {}, false));
    }
};

QTEST_MAIN(PaletteModelTest)
#include "tst_palettemodel.moc"
