// The project settings sheet over a fixture store: the saved-prompt rows
// come from the project and the global library, edits find their row by id,
// saving splits them back into the two stores; the project memory loads
// fresh at each opening and is saved with the rest; and the real editor and
// sheet driven by clicks and typing.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeStoreServices.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Model/SavedPromptLibrary.h"
#include "SavedPrompts/ProjectSettingsDraft.h"
#include "SavedPrompts/SavedPromptRowsModel.h"
#include "Team/ProjectMemory.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// The id is left as the SavedPrompt default. The tests tell prompts apart by it, so they rely on
// two prompts not sharing one.
SavedPrompt prompt(const QString &name, const QString &text)
{
    SavedPrompt p;
    p.name = name;
    p.text = text;
    return p;
}

// Row ids are compared as text, so the form matters: no braces and upper case, where
// QUuid::toString() gives lower case.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Names are read through the model's role, as a view would read them. A row not yet named gives an
// empty string.
QStringList names(const SavedPromptRowsModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.data(m.index(r), SavedPromptRowsModel::NameRole).toString());
    return out;
}

// The items of that name, top to bottom.
QList<QQuickItem *> namedItems(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    // Tree order need not match the order on screen, so the items are sorted by scene position.
    // That lets the tests take first() as the top row and last() as the bottom one.
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({}).y() < b->mapToScene({}).y();
    });
    return out;
}

// Ids are looked up at the moment of use, because a row's position shifts when one above it is
// removed.
QString rowId(const SavedPromptRowsModel &m, int row)
{
    return m.data(m.index(row), SavedPromptRowsModel::DraftIdRole).toString();
}

} // namespace

// Qt Test uses one object for the whole run, so `own` and `shared` are built once and keep their
// ids, while init() puts them into a new store and library before each test and data row.
class TestSavedPrompts : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<SavedPromptLibrary> library;
    Project project;
    SavedPrompt own = prompt(u"deploy"_s, u"Faça o deploy."_s);
    SavedPrompt shared = prompt(u"revisar-tudo"_s, u"Revise tudo."_s);

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // The reset comes before the store is built, so the store starts from the cleared state.
        resetCase();
        store = std::make_unique<AppStore>();
        project = Project{};
        project.name = u"loja"_s;
        project.path = home();
        project.savedPrompts = QList<SavedPrompt>{own};
        store->catalog().setProjects({project});
        library = std::make_unique<SavedPromptLibrary>();
        library->setGlobal({shared});
        // The QML tests pass no store to the sheet, so it is this shared pointer that leads it to
        // the fixture. It is set last, once the project is in place.
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so that it does not point
        // at a dead object between tests.
        AppStore::setShared(nullptr);
        library.reset();
        store.reset();
    }

    // A Maestro of the project whose instruction file shows the memory, so
    // a test sees whether saving rewrote it.
    void addMaestro(const QString &folder)
    {
        TaskItem maestro = makeTask(project.id, u"maestro"_s, TaskStatus::idle);
        maestro.maestroFlag = true;
        maestro.worktree = folder;
        store->setTasks({maestro});
        fakeAccounts(*store).maestroBrief = [](const Project &p, const QList<AgentProfile> &,
                                            const std::optional<AgentProfile> &) {
            return u"# Maestro\n"_s + p.memory.value_or(u"(vazia)"_s);
        };
    }

    // Qt Test runs only private slots that take no arguments and return nothing, so this helper
    // and addMaestro() are not run as tests. A file that cannot be opened reads as empty, which
    // fails a comparison with expected text.
    static QString readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void rowsAreTheProjectsThenTheGlobalPrompts()
    {
        SavedPromptRowsModel rows(store.get(), library.get());
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setProjectId(idText(project.id));
        QCOMPARE(names(rows), (QStringList{u"deploy"_s, u"revisar-tudo"_s}));
        QCOMPARE(rowId(rows, 0), idText(own.id));
        QCOMPARE(rows.data(rows.index(0), SavedPromptRowsModel::GlobalRole).toBool(), false);
        QCOMPARE(rows.data(rows.index(1), SavedPromptRowsModel::GlobalRole).toBool(), true);
    }

    // Edits reach only the row they name; a row that has gone takes none.
    void editsFindTheirRowById()
    {
        SavedPromptRowsModel rows(store.get(), library.get());
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setProjectId(idText(project.id));
        rows.add();
        rows.add();
        QCOMPARE(rows.count(), 4);
        const QString third = rowId(rows, 2), fourth = rowId(rows, 3);
        QVERIFY(third != fourth);
        // A new row belongs to the project until it is marked global.
        QCOMPARE(rows.data(rows.index(3), SavedPromptRowsModel::GlobalRole).toBool(), false);

        // The late edit to the removed row has to vanish. If rows were found by position, it would
        // land on the fourth one, which has just moved up to index 2.
        rows.remove(third);
        QCOMPARE(rows.count(), 3);
        rows.setName(third, u"perdido"_s);            // its field was still being edited
        QCOMPARE(names(rows), (QStringList{u"deploy"_s, u"revisar-tudo"_s, QString()}));
        rows.setName(fourth, u"Novo Nome"_s);
        QCOMPARE(names(rows), (QStringList{u"deploy"_s, u"revisar-tudo"_s, u"Novo Nome"_s}));
    }

    void savingSplitsTheRowsIntoTheTwoStores()
    {
        // Four rows go in and three come out: `own` moves to the library, `shared` moves to the
        // project, the blank row is dropped and the named one is added to the project.
        SavedPromptRowsModel rows(store.get(), library.get());
        rows.setProjectId(idText(project.id));
        rows.setGlobal(rowId(rows, 0), true);       // the project's prompt goes global
        rows.setGlobal(rowId(rows, 1), false);      // the global one comes to the project
        rows.add();                                 // a blank row stores nothing
        rows.add();
        // Saving turns the name into a command-like form: the slash goes, accents are stripped,
        // letters become lower case and the space becomes a hyphen, giving "revisao-rapida". The
        // text below loses just its outer blank space.
        rows.setName(rowId(rows, 3), u"/Revisão Rápida"_s);
        rows.setText(rowId(rows, 3), u"\n  Revise rápido.\n\n"_s);
        QVERIFY(rows.save());

        const Project saved = *store->project(project.id);
        QVERIFY(saved.savedPrompts);
        QCOMPARE(saved.savedPrompts->size(), 2);
        // A prompt keeps its id when it changes store, and the project list follows row order, so
        // `shared` comes before the new prompt.
        QCOMPARE(saved.savedPrompts->at(0).id, shared.id);
        QCOMPARE(saved.savedPrompts->at(1).name, u"revisao-rapida"_s);
        QCOMPARE(saved.savedPrompts->at(1).text, u"Revise rápido."_s);
        QCOMPARE(library->global().size(), 1);
        QCOMPARE(library->global().at(0).id, own.id);
    }

    void savingNoRowsLeavesTheProjectWithoutPrompts()
    {
        SavedPromptRowsModel rows(store.get(), library.get());
        rows.setProjectId(idText(project.id));
        // Row 0 is removed twice because the global prompt moves up into its place after the first
        // removal.
        rows.remove(rowId(rows, 0));
        rows.remove(rowId(rows, 0));
        QCOMPARE(rows.count(), 0);
        QVERIFY(rows.save());
        // An empty result is stored as no value at all, not as an empty list.
        QVERIFY(!store->project(project.id)->savedPrompts.has_value());
        QVERIFY(library->global().isEmpty());
    }

    void savingForAProjectThatIsGoneChangesNothing()
    {
        SavedPromptRowsModel rows(store.get(), library.get());
        rows.setProjectId(idText(project.id));
        // The global row is removed first so that a half-done save would be noticed: if the
        // library were written before the project was looked up, `shared` would be gone.
        rows.remove(rowId(rows, 1));
        store->catalog().setProjects({});
        QVERIFY(!rows.save());
        QCOMPARE(library->global(), QList<SavedPrompt>{shared});
    }

    // Each opening shows the memory as stored then, lines an agent added
    // since included; saving stores it trimmed, a blank one as none.
    void memoryLoadsAtEachOpeningAndSavesTrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("edited") << u"- usamos pnpm\n\nescrito à mão\n"_s << QVariant(u"- usamos pnpm\n\nescrito à mão"_s);
        // Text made of blank space alone counts as no memory, which the invalid QVariant stands
        // for.
        QTest::newRow("all removed") << u" \n\t"_s << QVariant();
    }

    void memoryLoadsAtEachOpeningAndSavesTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QTemporaryDir maestroFolder;
        addMaestro(maestroFolder.path());
        // The memory is stored with line breaks around it, so the check after opening also shows
        // that the draft trims what it loads.
        store->catalog().editProjects([](QList<Project> &all) { all[0].memory = u"\n- usamos pnpm\n"_s; });
        SavedPromptRowsModel rows(store.get(), library.get());
        // The rows are given no project id here. They take it from the project being edited, so
        // one navigation change loads both the prompts and the memory.
        rows.setFollowsEditing(true);
        ProjectSettingsDraft draft(store.get());
        draft.setPrompts(&rows);
        QVERIFY(draft.memory().isEmpty());

        store->navigation().setEditingProjectID(project.id);
        QCOMPARE(draft.memory(), u"- usamos pnpm"_s);
        // This draft is abandoned by the cancel below. The next opening must show the stored
        // memory plus the line added in between, with no trace of "rascunho".
        draft.setMemory(u"rascunho"_s);
        store->navigation().setEditingProjectID(std::nullopt);               // "Cancelar"
        ProjectMemory::addMemory(*store, project.id, u"nada de any"_s);
        store->navigation().setEditingProjectID(project.id);
        QCOMPARE(draft.memory(), u"- usamos pnpm\n- nada de any"_s);

        draft.setMemory(typed);
        // Row 0 is the project's one prompt, so its removal shows that draft.save() saves the
        // attached rows along with the memory.
        rows.remove(rowId(rows, 0));
        QVERIFY(draft.save());
        const Project saved = *store->project(project.id);
        QCOMPARE(saved.memory.has_value(), stored.isValid());
        if (stored.isValid())
            QCOMPARE(*saved.memory, stored.toString());
        QVERIFY(!saved.savedPrompts.has_value());                // the prompts went in the same pass
        // Writes may still be pending when save() returns, so the files are looked at after they
        // have finished.
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));
        QCOMPARE(readAll(maestroFolder.filePath(u"CLAUDE.md"_s)),
                 u"# Maestro\n"_s + (stored.isValid() ? stored.toString() : u"(vazia)"_s));
    }

    void savingMemoryForAProjectThatIsGoneWritesNothing()
    {
        ProjectSettingsDraft draft(store.get());
        store->navigation().setEditingProjectID(project.id);
        draft.setMemory(u"- usamos pnpm"_s);
        store->catalog().setProjects({});
        QVERIFY(!draft.save());
        // Without this wait the file could be missing simply because a write was still pending,
        // and the check would prove nothing.
        store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
    }

    // The real sheet: the memory an agent wrote is there to read, a line is
    // taken out by hand, and "Salvar" stores it and closes the sheet.
    void theSheetShowsAndSavesTheMemory()
    {
        store->catalog().editProjects([](QList<Project> &all) { all[0].memory = u"- usamos pnpm\n- apague isto"_s; });
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n SavedPromptsSheet {} }\n",
                                {760, 760}));
        // The sheet is already loaded but opens when a project is being edited, so the memory has
        // to be stored before this line.
        store->navigation().setEditingProjectID(project.id);
        QQuickItem *editor = nullptr;
        QVERIFY(screen.waitUntil([&] {
            const QList<QQuickItem *> found = namedItems(screen, u"projectMemoryEditor"_s);
            editor = found.isEmpty() ? nullptr : found.first();
            return editor != nullptr;
        }, u"the sheet"_s));
        QVERIFY(screen.nextFrame());
        QCOMPARE(editor->property("text").toString(), u"- usamos pnpm\n- apague isto"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projectsettings"_s, u"memory"_s));

        QVERIFY(screen.click(editor));
        // Ctrl+End goes to the end of the text and Shift+Home selects the last line. The first
        // Backspace deletes "- apague isto", the second the line break before it, and Return then
        // opens a new line for the typed text.
        QVERIFY(screen.key(Qt::Key_End, Qt::ControlModifier));
        QVERIFY(screen.key(Qt::Key_Home, Qt::ShiftModifier));
        QVERIFY(screen.key(Qt::Key_Backspace));
        QVERIFY(screen.key(Qt::Key_Backspace));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.type(u"- testes com vitest"_s));
        QVERIFY(screen.click(u"savedPromptsSave"_s));
        // Closing is seen from the store side: the sheet clears the edited project, and the memory
        // is compared after that.
        QVERIFY(screen.waitUntil([&] { return !store->navigation().editingProjectID().has_value(); }, u"the sheet closed"_s));
        QCOMPARE(store->project(project.id)->memory, std::optional<QString>(u"- usamos pnpm\n- testes com vitest"_s));
    }

    void theEditorAddsEditsAndRemovesRows()
    {
        ScreenTest screen;
        // The project id is known only at run time, so it is put into the QML text in place of the
        // PROJECT marker.
        const QByteArray qml = QByteArray(
            "import QtQuick\n"
            "import Varnel.Design\n"
            "import Varnel.Screens\n"
            "Rectangle {\n"
            "    color: Theme.panel\n"
            "    property SavedPromptRowsModel rows: SavedPromptRowsModel { projectId: \"PROJECT\" }\n"
            "    SavedPromptsEditor { x: 16; y: 16; width: parent.width - 32; rows: parent.rows }\n"
            "}\n").replace("PROJECT", idText(project.id).toUtf8());
        QVERIFY(screen.loadText(qml, {520, 420}));
        auto *rows = screen.rootObject()->property("rows").value<SavedPromptRowsModel *>();
        QVERIFY(rows);
        QCOMPARE(rows->count(), 1 + 1);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"savedprompts"_s, u"two-rows"_s));

        QVERIFY(screen.click(u"savedPromptAdd"_s));
        QVERIFY(screen.waitUntil([&] { return rows->count() == 3; }, u"a new row"_s));
        // The model has its third row at once, but the field for it must be created and laid out
        // before it can be found and sorted by position.
        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> fields = namedItems(screen, u"savedPromptName"_s);
        QCOMPARE(fields.size(), 3);
        QVERIFY(screen.click(fields.last()));
        QVERIFY(screen.type(u"<b>novo</b>"_s));
        // While editing, the model holds the name exactly as typed, markup included; it is not put
        // into its stored form until the rows are saved.
        QCOMPARE(rows->rows().last().name, u"<b>novo</b>"_s);
        QVERIFY(screen.render(u"savedprompts"_s, u"new-row"_s));

        // The bin of the first row takes exactly that row.
        const QList<QQuickItem *> bins = namedItems(screen, u"savedPromptDelete"_s);
        QVERIFY(screen.click(bins.first()));
        QVERIFY(screen.waitUntil([&] { return rows->count() == 2; }, u"the row to go"_s));
        // The project's prompt was on top, so the global one now leads, and the new row keeps the
        // name typed into it.
        QCOMPARE(rows->rows().at(0).id, shared.id);
        QCOMPARE(rows->rows().at(1).name, u"<b>novo</b>"_s);
    }
};

QTEST_MAIN(TestSavedPrompts)
#include "tst_savedpromptseditor.moc"
