// The project settings draft over a fixture store: each field loads from
// the stored project and saves back by its own rule, the whole project goes
// back in one step or not at all, and "Salvar" reports only once the state
// file holding it is on disk.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include "Channels/SafetyRules.h"
#include "Model/SavedPromptLibrary.h"
#include "SavedPrompts/ProjectSettingsDraft.h"
#include "SavedPrompts/SavedPromptRowsModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

// Runs ProjectSettingsDraft through its whole round: text typed into fields is parsed, a project
// is loaded, edited and saved, and the result is read from the store and once from the state file.
// The parsing rules are tested first as static functions over tables, then the save tests rely on
// them through the fields. Each test gets a new store with one project, and open() ties a draft to
// it; what should count as the loaded value must be in the store before that call. Declaring the
// optional number as a metatype lets the budget table carry "no limit" in a column.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestProjectSettingsDraft : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Needed by the prompt rows model in the full save test.
    std::unique_ptr<SavedPromptLibrary> library;
    Project project;

    // The draft exists before navigation names the project, so it has to pick the project up from
    // that later change. Callers read its fields as soon as this returns.
    std::unique_ptr<ProjectSettingsDraft> open()
    {
        auto draft = std::make_unique<ProjectSettingsDraft>(store.get());
        store->navigation().setEditingProjectID(project.id);
        return draft;
    }

    // Reads the state file itself and not the store, to prove what reached the disk. It finds the
    // project by the name "loja nova", so it works only after a save that gave it that name. A
    // missing file, unreadable JSON or no match all give an empty object.
    QJsonObject storedProject()
    {
        QFile file(statePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &p : QJsonDocument::fromJson(file.readAll()).object().value(u"projects"_s).toArray())
            if (p.toObject().value(u"name"_s).toString() == u"loja nova"_s)
                return p.toObject();
        return {};
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // A new value leaves optional fields such as denyRules unset, which the tests of defaults
        // depend on.
        project = Project{};
        project.name = u"loja"_s;
        project.path = home();
        store->catalog().setProjects({project});
        library = std::make_unique<SavedPromptLibrary>();
    }

    void cleanup()
    {
        library.reset();
        store.reset();
    }

    void budgets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<std::optional<qint64>>("tokens");
        // QTest compares the type of each value with its column, so "no limit" must be an optional
        // qint64 and not a bare std::nullopt.
        const std::optional<qint64> none;
        QTest::newRow("spaces around") << u" 30 "_s << std::optional<qint64>(30) << std::optional<qint64>(30000);
        QTest::newRow("plus sign") << u"+30"_s << std::optional<qint64>(30) << std::optional<qint64>(30000);
        QTest::newRow("two hundred") << u"200"_s << std::optional<qint64>(200) << std::optional<qint64>(200000);
        // Zero is no limit, just like an empty field, and not a budget of nothing.
        QTest::newRow("zero") << u"0"_s << none << none;
        QTest::newRow("negative") << u"-5"_s << none << none;
        // The text has to be a number as a whole once trimmed: the leading 30 is not picked out,
        // and in the next row "3 0" is not joined to 30.
        QTest::newRow("letters after") << u"30x"_s << none << none;
        QTest::newRow("split digits") << u"3 0"_s << none << none;
        QTest::newRow("empty") << QString() << none << none;
        // These digits spell 30 in another script, and they are refused, not converted.
        QTest::newRow("arabic-indic digits") << u"٣٠"_s << none << none;
        // Twenty nines are above the largest qint64, 9223372036854775807, so parsing fails and
        // both budgets stay unset.
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s << none << none;
        // Fits as thousands but not once multiplied: no limit, not a wrapped number.
        QTest::newRow("tokens overflow") << u"9223372036854775"_s << std::optional<qint64>(9223372036854775LL)
                                         << std::optional<qint64>(9223372036854775000LL);
        // 9223372036854776 × 1000 is 9223372036854776000, which is 193 above the largest qint64,
        // while the row before ends 807 below it. The minutes are not multiplied, so they keep the
        // number.
        QTest::newRow("tokens overflow by one") << u"9223372036854776"_s
                                                << std::optional<qint64>(9223372036854776LL) << none;
    }

    void budgets()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(std::optional<qint64>, tokens);
        QCOMPARE(ProjectSettingsDraft::minutes(typed), minutes);
        QCOMPARE(ProjectSettingsDraft::tokens(typed), tokens);
    }

    void ruleLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rules");
        // Only the ends of a line are trimmed: the space inside "sudo *" is part of the rule.
        QTest::newRow("trimmed, blanks dropped")
            << u"  sudo *  \n\n   \ngit push -f*\n"_s << QStringList{u"sudo *"_s, u"git push -f*"_s};
        // Lines are neither sorted nor merged, so b, a, b stays three rules.
        QTest::newRow("order and duplicates stay")
            << u"b\na\nb"_s << QStringList{u"b"_s, u"a"_s, u"b"_s};
        QTest::newRow("comments are rules too") << u"# nota\nWebFetch"_s << QStringList{u"# nota"_s, u"WebFetch"_s};
        // An empty text gives an empty list, not a list with one empty rule.
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void ruleLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rules);
        QCOMPARE(ProjectSettingsDraft::lines(text), rules);
    }

    void flowsLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        // With no flows the line explains how to record one instead of counting to zero. The next
        // two rows pin the singular and the plural, where both the noun and the participle change.
        QTest::newRow("none") << 0 << u"Grave um fluxo pelo botão ● na aba Navegador de uma tarefa (ex.: adicionar ao carrinho → aplicar cupom). Ele vira um teste."_s;
        QTest::newRow("one") << 1 << u"1 fluxo gravado. Se quebrar, aparece no passo e a ilha avisa."_s;
        QTest::newRow("two") << 2 << u"2 fluxos gravados. Se quebrar, aparece no passo e a ilha avisa."_s;
    }

    void flowsLine()
    {
        QFETCH(int, count);
        QFETCH(QString, line);
        QCOMPARE(ProjectSettingsDraft::flowsLine(count), line);
    }

    // What an untouched project shows: the defaults the lifecycle applies.
    void loadingAnUntouchedProject()
    {
        auto draft = open();
        QCOMPARE(draft->name(), u"loja"_s);
        QCOMPARE(draft->path(), home());
        // The rules are shown one per line, the same form lines() splits again, so saving the text
        // unchanged gives the same list.
        QCOMPARE(draft->deny(), SafetyRules::defaultDeny().join(u'\n'));
        QCOMPARE(draft->allow(), QString());
        // The three switches are unset in the project, yet they do not share a default: sharing
        // dependencies is on, tests and flows are off.
        QVERIFY(draft->shareDeps());
        QVERIFY(!draft->runTests());
        QVERIFY(!draft->runFlows());
        QCOMPARE(draft->budgetMinutes(), QString());
        // With no reviewers to offer, the list still has its first row, which stands for nobody.
        QCOMPARE(draft->reviewers()->rowCount(), 1);
        QCOMPARE(draft->reviewers()->data(draft->reviewers()->index(0), ReviewerChoicesModel::NameRole).toString(),
                 u"Ninguém (só quando eu pedir)"_s);
        QCOMPARE(draft->testPlaceholder(), u"Comando de teste, ex.: npm test"_s);
    }

    void loadingShowsTokensInThousands()
    {
        // 1500 divided by 1000 is shown as "1", without the remainder. Saving turns that back into
        // 1 × 1000, so the store ends with 1000 and not 1500, though the field was not edited.
        store->catalog().editProjects([](QList<Project> &all) { all[0].budgetTokens = 1500; });
        auto draft = open();
        QCOMPARE(draft->budgetTokens(), u"1"_s);
        QVERIFY(draft->save());
        QCOMPARE(store->project(project.id)->budgetTokens, std::optional<qint64>(1000));
    }

    // Every edited field saved by its rule, in one step, confirmed on disk.
    void savingWritesEveryFieldAndConfirmsOnDisk()
    {
        const QUuid gone = QUuid::createUuid(); // a reviewer no longer offered
        // Stored before open(), so the draft loads an id it has no row for. The save must hand it
        // back and not replace it with nobody.
        store->catalog().editProjects([&](QList<Project> &all) { all[0].autoReviewer = gone; });
        SavedPromptRowsModel rows(store.get(), library.get());
        rows.setProjectId(project.id.toString(QUuid::WithoutBraces));
        auto draft = open();
        draft->setPrompts(&rows);
        draft->setName(u"  loja nova "_s);
        draft->setRunTests(true);
        draft->setTestCommand(u"  npm test  "_s);
        // A field with only spaces is saved as unset, not as an empty command. This matters
        // because an empty command would still count as one for the preview button.
        draft->setPreviewCommand(u"   "_s);
        draft->setShareDeps(false);
        draft->setDeny(QString());
        draft->setAllow(u"WebFetch\n"_s);
        draft->setBudgetMinutes(u"45"_s);
        draft->setBudgetTokens(u"200"_s);
        // The block is trimmed as a whole and not line by line: the outer line breaks go, but the
        // two spaces before DATABASE_URL stay. The names in braces are stored as typed.
        draft->setEnvLines(u"\nPORT={porta}\n  DATABASE_URL=x_{id}\n"_s);
        draft->setEnvFile(u" .env.local "_s);
        draft->setCopyFiles(u".env\n"_s);
        draft->setRunFlows(true);
        draft->setMemory(u" \n"_s);

        // The spy is in place before save(), so the signal cannot be missed.
        QSignalSpy saved(draft.get(), &ProjectSettingsDraft::saved);
        // A true result means that the save was accepted, not that it is on disk. saving() stays
        // true until the saved signal, whose first argument tells whether the write worked.
        QVERIFY(draft->save());
        QVERIFY(draft->saving());
        // The wait runs the event loop, so the report can be delivered, and gives up after ten
        // seconds.
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().first().toBool(), true);
        QVERIFY(!draft->saving());
        QCOMPARE(draft->saveError(), QString());

        const Project p = *store->project(project.id);
        QCOMPARE(p.name, u"loja nova"_s);
        QCOMPARE(p.runTests, std::optional<bool>(true));
        QCOMPARE(p.testCommand, std::optional<QString>(u"npm test"_s));
        QVERIFY(!p.previewCommand);
        QCOMPARE(p.shareDeps, std::optional<bool>(false));
        QCOMPARE(p.denyRules, std::optional<QStringList>(QStringList{})); // empty, not the defaults
        QCOMPARE(p.allowRules, std::optional<QStringList>(QStringList{u"WebFetch"_s}));
        QCOMPARE(p.autoReviewer, std::optional<QUuid>(gone));
        QVERIFY(!p.memory);
        QCOMPARE(p.budgetMinutes, std::optional<qint64>(45));
        QCOMPARE(p.budgetTokens, std::optional<qint64>(200000));
        QCOMPARE(p.envLines, std::optional<QString>(u"PORT={porta}\n  DATABASE_URL=x_{id}"_s));
        QCOMPARE(p.envFile, std::optional<QString>(u".env.local"_s));
        QCOMPARE(p.copyFiles, std::optional<QString>(u".env"_s));
        QCOMPARE(p.runFlows, std::optional<bool>(true));
        // The draft shows the folder, but saving the other fields must leave it as it was.
        QCOMPARE(p.path, project.path);

        // What "saved" promised is in the file.
        const QJsonObject onDisk = storedProject();
        // Checked first, because the lookups below would read 0 and an empty text from an empty
        // object and hide the real cause.
        QVERIFY(!onDisk.isEmpty());
        // The file holds the full number of tokens, 200 × 1000, not the thousands typed in the
        // field.
        QCOMPARE(onDisk.value(u"budgetTokens"_s).toInteger(), 200000);
        QCOMPARE(onDisk.value(u"envFile"_s).toString(), u".env.local"_s);
    }

    // An agent's `varnel memory add` and a change of the tests' command made
    // elsewhere while the sheet is open survive its save; what the person
    // changed in the sheet is written, also over a newer value.
    void aSaveKeepsWhatChangedElsewhereMeanwhile()
    {
        // These values are what the draft starts from; a later edit is told from an untouched
        // field by comparison with them.
        store->catalog().editProjects([&](QList<Project> &all) {
            all[0].memory = u"usa pnpm"_s;
            all[0].envFile = u".env.a"_s;
        });
        auto draft = open();
        QCOMPARE(draft->memory(), u"usa pnpm"_s);
        // Memory and test command change only here, while envFile changes both here and in the
        // draft, so both outcomes of a save are covered.
        store->catalog().editProjects([&](QList<Project> &all) {
            all[0].memory = u"usa pnpm\nos testes ficam em spec/"_s;
            all[0].testCommand = u"make check"_s;
            all[0].envFile = u".env.b"_s;
        });
        draft->setBudgetMinutes(u"30"_s);
        draft->setEnvFile(u".env.c"_s);
        QVERIFY(draft->save());
        // Read without waiting for the disk: the store must hold the merged project as soon as
        // save() returns.
        const Project p = *store->project(project.id);
        QCOMPARE(p.memory, std::optional<QString>(u"usa pnpm\nos testes ficam em spec/"_s));
        QCOMPARE(p.testCommand, std::optional<QString>(u"make check"_s));
        QCOMPARE(p.budgetMinutes, std::optional<qint64>(30));
        // The field went from .env.a to .env.b in the store and to .env.c in the sheet, and the
        // sheet wins because the person edited it.
        QCOMPARE(p.envFile, std::optional<QString>(u".env.c"_s));
    }

    void anEmptyNameKeepsTheOldOne()
    {
        auto draft = open();
        // Only spaces and a line break, so nothing is left after trimming. The save still
        // succeeds, and just the name is left alone.
        draft->setName(u"  \n"_s);
        QVERIFY(draft->save());
        QCOMPARE(store->project(project.id)->name, u"loja"_s);
    }

    // Unchanged defaults are stored as the project's own fifteen rules;
    // "Voltar às regras padrão" brings them back without touching the store.
    void defaultRules()
    {
        auto draft = open();
        // Both lists are moved away from their defaults, so that restoring has something to undo
        // in each: the allow list goes back to empty.
        draft->setDeny(u"sudo *"_s);
        draft->setAllow(u"WebFetch"_s);
        draft->restoreDefaultRules();
        QCOMPARE(draft->allow(), QString());
        // The store still has no rules of its own here, so restoring changed only the draft. The
        // save below is what writes them.
        QVERIFY(!store->project(project.id)->denyRules);
        QVERIFY(draft->save());
        QCOMPARE(store->project(project.id)->denyRules, std::optional<QStringList>(SafetyRules::defaultDeny()));
    }

    void aProjectGoneWritesNothing()
    {
        library->setGlobal({});
        auto draft = open();
        draft->setBudgetMinutes(u"10"_s);
        // The project disappears while its draft is open with an unsaved change. save() must
        // refuse and leave saving() false, so nobody waits for a report.
        store->catalog().setProjects({});
        QVERIFY(!draft->save());
        QVERIFY(!draft->saving());
        // Queued writes are finished first; otherwise a file still on its way would look like no
        // file at all.
        store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
    }

    // A test command guessed from the folder shows only as the placeholder.
    void detectionChangesOnlyThePlaceholder()
    {
        // Written and closed before open(), so the text has left the buffer when the draft looks
        // at the folder. It has both a "test" and a "dev" script, one for each placeholder checked
        // below.
        QFile package(QDir(home()).filePath(u"package.json"_s));
        QVERIFY(package.open(QIODevice::WriteOnly));
        package.write(R"({"scripts":{"test":"vitest","dev":"vite"}})");
        package.close();
        auto draft = open();
        // Set before the detection has answered, so its result arrives over a command already
        // typed and must not replace it.
        draft->setTestCommand(u"make check"_s);
        QSignalSpy detected(draft.get(), &ProjectSettingsDraft::detectedChanged);
        // Detection answers later, so this keeps the event loop running until the placeholder
        // changes or the time is up.
        QTRY_VERIFY(draft->testPlaceholder().startsWith(u"Comando (detectado: "_s));
        QCOMPARE(draft->testCommand(), u"make check"_s);
        // Checked once without waiting: both guesses have to arrive together.
        QVERIFY(draft->previewPlaceholder().startsWith(u"Comando (detectado: "_s));
    }
};

// The draft and its models are tested without a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestProjectSettingsDraft)
#include "tst_projectsettingsdraft.moc"
