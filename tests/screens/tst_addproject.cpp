// Adding a project from the window: the folder chosen in the desktop's
// chooser (a stand-in here, so no dialog opens), the question before a
// folder is prepared as the window's sheet asks it, and the real sheet
// driven by clicks over real folders and repositories.

#include "store/StoreTestEnv.h"
#include "support/FakeProjectQuestions.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "AddProject/PrepareSheetModel.h"
#include "Lifecycle/PrepareQuestion.h"
#include "Lifecycle/ProjectSetup.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QCoro::Task<void> run(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// The folder the chooser "returns", and how often it was opened.
std::optional<QString> chosen;
int chooserOpened = 0;

QCoro::Task<std::optional<QString>> fakeChooser()
{
    ++chooserOpened;
    co_return chosen;
}

} // namespace

class AddProjectTest : public QObject
{
    Q_OBJECT

    QTemporaryDir homeDir;
    std::unique_ptr<AppStore> store;
    FakeProjectQuestions questions;

    // Starts "Adicionar projeto…"; the flow may stop at the question.
    void startAdding(bool *done) { run(ProjectSetup::addProjectViaPanel(store.get()), done); }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        // A home folder of the test's own: it is refused as too broad, and
        // has no git identity, so a first commit uses the fallback one.
        QVERIFY(homeDir.isValid());
        qputenv("HOME", homeDir.path().toUtf8());
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
    }

    void init()
    {
        StoreTest::resetCase();
        questions.onChooseFolder = fakeChooser;
        questions.onConfirmPrepare = [](QString folder, bool alreadyRepo, int files) {
            return PrepareQuestion::shared().ask(std::move(folder), alreadyRepo, files);
        };
        chosen.reset();
        chooserOpened = 0;
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // Never leave a question open for the next case.
        PrepareQuestion::shared().answer(false);
        store->waitForWrites();
        AppStore::setShared(nullptr);
        store.reset();
    }

    // What the sheet says for each kind of folder.
    void sheetTexts_data()
    {
        QTest::addColumn<bool>("alreadyRepo");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("longWait");

        QTest::newRow("not a repository") << false << 12 << u"Preparar \"meu app\" pro Varnel?"_s
                                          << u"O Varnel usa o git por baixo: cada tarefa roda numa cópia isolada da "
                                             "pasta e cada passo fica salvo, pra dar pra voltar.\n\nVou criar um "
                                             "repositório git local nesta pasta, adicionar um .gitignore"_s
                                          << u"Preparar pasta"_s << false;
        QTest::newRow("repository without commits")
            << true << 19999 << u"Fazer o primeiro commit em \"meu app\"?"_s
            << u"Essa pasta já usa git, mas ainda não tem nenhum commit. O Varnel precisa de um ponto de partida pra "
               "criar as cópias das tarefas.\n\nVou adicionar um .gitignore"_s
            << u"Fazer o commit"_s << false;
        QTest::newRow("at the counting limit") << true << 20000 << u"Fazer o primeiro commit em \"meu app\"?"_s
                                               << u"Essa pasta já usa git"_s << u"Fazer o commit"_s << true;
    }

    void sheetTexts()
    {
        QFETCH(bool, alreadyRepo);
        QFETCH(int, files);
        QFETCH(QString, title);
        QFETCH(QString, messageStart);
        QFETCH(QString, button);
        QFETCH(bool, longWait);

        PrepareQuestion question;
        PrepareSheetModel model(&question);
        QVERIFY(!model.isOpen());
        QCOMPARE(model.title(), QString());

        QSignalSpy changed(&model, &PrepareSheetModel::changed);
        std::optional<bool> answer;
        auto wait = [&]() -> QCoro::Task<void> {
            answer = co_await question.ask(u"/tmp/x/meu app/"_s, alreadyRepo, files);
        };
        wait();
        QVERIFY(model.isOpen());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.title(), title);
        QVERIFY2(model.message().startsWith(messageStart), qPrintable(model.message()));
        QVERIFY(model.message().contains(u"Seus arquivos não mudam e nada é enviado pra lugar nenhum."_s));
        QCOMPARE(model.message().endsWith(u"\n\nA pasta tem muitos arquivos (mais de 20 mil); pode levar um tempinho."_s),
                 longWait);
        QCOMPARE(model.confirmText(), button);
        QCOMPARE(model.cancelText(), u"Cancelar"_s);
        QVERIFY(!answer);
    }

    // Only the first button is a yes; a second question while one is open
    // is a no at once; an answer with nothing open does nothing.
    void answers()
    {
        PrepareQuestion question;
        PrepareSheetModel model(&question);
        std::optional<bool> first;
        std::optional<bool> second;
        auto ask = [&](std::optional<bool> *into) -> QCoro::Task<void> {
            *into = co_await question.ask(u"/tmp/a"_s, false, 1);
        };
        ask(&first);
        ask(&second);
        QCOMPARE(second, std::optional<bool>(false));
        QVERIFY(!first);
        model.confirm();
        QVERIFY(!model.isOpen());
        QTRY_COMPARE(first, std::optional<bool>(true));
        model.cancel(); // nothing open: nothing happens
        QCOMPARE(first, std::optional<bool>(true));

        first.reset();
        ask(&first);
        QVERIFY(model.isOpen());
        model.cancel();
        QTRY_COMPARE(first, std::optional<bool>(false));
    }

    // The whole road from the chooser over real folders: what is asked, what
    // the answer changes on disk and in the store.
    void addingFromTheChooser_data()
    {
        QTest::addColumn<QString>("kind");   // plain, empty repo, ready repo, home, closed chooser
        QTest::addColumn<bool>("confirm");   // the answer, when asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("alreadyRepo");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("error");  // the start of the error alert; empty: none

        QTest::newRow("plain folder, prepared") << "plain" << true << true << false << true << "";
        QTest::newRow("plain folder, cancelled") << "plain" << false << true << false << false << "";
        QTest::newRow("repository without commits") << "empty repo" << true << true << true << true << "";
        QTest::newRow("repository without commits, cancelled") << "empty repo" << false << true << true << false
                                                               << "";
        QTest::newRow("ready repository: no question") << "ready repo" << false << false << false << true << "";
        QTest::newRow("home folder: too broad")
            << "home" << true << false << false << false
            << u"Essa pasta é ampla demais pra virar um projeto (%1). Escolha a pasta de um projeto específico."_s;
        QTest::newRow("chooser closed") << "closed chooser" << true << false << false << false << "";
    }

    void addingFromTheChooser()
    {
        QFETCH(QString, kind);
        QFETCH(bool, confirm);
        QFETCH(bool, asked);
        QFETCH(bool, alreadyRepo);
        QFETCH(bool, added);
        QFETCH(QString, error);

        QTemporaryDir plain;
        std::unique_ptr<TempGitRepo> repo;
        QString folder;
        if (kind == u"plain"_s) {
            folder = plain.path();
            writeFile(folder + u"/index.html"_s, "<p>oi</p>\n");
            writeFile(folder + u"/node_modules/x/a.js"_s, "1\n");
        } else if (kind == u"empty repo"_s) {
            repo = std::make_unique<TempGitRepo>(TempGitRepo::Start::Empty);
            folder = repo->path();
            writeFile(folder + u"/a.txt"_s, "a\n");
        } else if (kind == u"ready repo"_s) {
            repo = std::make_unique<TempGitRepo>();
            folder = repo->path();
        } else if (kind == u"home"_s) {
            folder = QDir::homePath();
        }
        if (kind != u"closed chooser"_s)
            chosen = folder;
        if (!error.isEmpty())
            error = error.arg(folder);
        const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        PrepareSheetModel sheet;
        QSignalSpy opened(&sheet, &PrepareSheetModel::changed);
        bool done = false;
        startAdding(&done);
        QCOMPARE(chooserOpened, 1);
        if (asked) {
            QVERIFY(QTest::qWaitFor([&] { return sheet.isOpen() || done; }, 60000));
            QVERIFY(sheet.isOpen());
            QCOMPARE(sheet.confirmText(), alreadyRepo ? u"Fazer o commit"_s : u"Preparar pasta"_s);
            // The disk work so far ran off the window's thread: the window
            // could show the sheet while the folder was looked at.
            QVERIFY(!store->live().creating());
            confirm ? sheet.confirm() : sheet.cancel();
        }
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        QCOMPARE(opened.isEmpty(), !asked);
        QVERIFY(!store->live().creating());

        QCOMPARE(store->navigation().errorMessage(), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        QCOMPARE(store->catalog().projects().size(), added ? 1 : 0);
        if (added) {
            const Project &p = store->catalog().projects().first();
            QCOMPARE(p.path, folder);
            QCOMPARE(p.name, QFileInfo(folder).fileName());
            QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(p.id));
            QCOMPARE(ProjectSetup::inspect(folder).kind, ProjectSetup::Kind::ready);
        } else if (!folder.isEmpty() && kind != u"home"_s) {
            // Nothing changed on disk: no repository made, no file written.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
            QVERIFY(ProjectSetup::inspect(folder).kind != ProjectSetup::Kind::ready);
        }
    }

    // The real sheet in a window: shown for the question, every control
    // named, its buttons answering; pictures of both kinds.
    void sheetOnScreen_data()
    {
        QTest::addColumn<bool>("alreadyRepo");
        QTest::addColumn<QString>("how"); // confirm, cancel, escape
        QTest::addColumn<QString>("picture");

        QTest::newRow("prepare a folder") << false << "confirm" << "prepare-folder";
        QTest::newRow("first commit, cancelled") << true << "cancel" << "first-commit";
        QTest::newRow("escape is a no") << false << "escape" << "";
    }

    void sheetOnScreen()
    {
        QFETCH(bool, alreadyRepo);
        QFETCH(QString, how);
        QFETCH(QString, picture);

        QTemporaryDir plain;
        std::unique_ptr<TempGitRepo> repo;
        QString folder = plain.path() + u"/loja-online"_s;
        if (alreadyRepo) {
            repo = std::make_unique<TempGitRepo>(TempGitRepo::Start::Empty);
            folder = repo->path();
        }
        writeFile(folder + u"/README.md"_s, "# Loja\n");
        chosen = folder;

        ScreenTest screen;
        QVERIFY(screen.loadText(R"(import QtQuick
            import Varnel.Screens
            Item { PrepareSheet {} })",
                                {640, 420}));
        ProjectSetup::addProjectViaPanel(store.get());
        QVERIFY(screen.waitUntil([&] { return PrepareQuestion::shared().isOpen(); }, u"the question"_s, 60000));
        QQuickItem *title = screen.item(u"prepareTitle"_s);
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(),
                 alreadyRepo ? u"Fazer o primeiro commit em \"%1\"?"_s.arg(QFileInfo(folder).fileName())
                             : u"Preparar \"loja-online\" pro Varnel?"_s);
        QVERIFY(screen.allControlsNamed());
        QCOMPARE(screen.item(u"prepareCancel"_s)->property("text").toString(), u"Cancelar"_s);
        // The first button holds the keyboard.
        QVERIFY(screen.waitUntil([&] { return screen.item(u"prepareConfirm"_s)->hasActiveFocus(); },
                                 u"the first button's focus"_s));
        if (!picture.isEmpty())
            QVERIFY(screen.render(u"addproject"_s, picture));

        if (how == u"confirm"_s)
            QVERIFY(screen.click(u"prepareConfirm"_s));
        else if (how == u"cancel"_s)
            QVERIFY(screen.click(u"prepareCancel"_s));
        else
            QVERIFY(screen.key(Qt::Key_Escape));
        const bool yes = how == u"confirm"_s;
        QVERIFY(!PrepareQuestion::shared().isOpen());
        QVERIFY(screen.waitUntil([&] { return store->catalog().projects().size() == (yes ? 1 : 0) && !store->live().creating(); },
                                 u"adding to end"_s, 60000));
        QVERIFY(screen.waitUntil([&] { return !screen.rootObject()->findChild<QObject *>(u"prepareSheet"_s)
                                                     ->property("visible").toBool(); },
                                 u"the sheet to close"_s));
        QCOMPARE(chooserOpened, 1);
        QCOMPARE(ProjectSetup::inspect(folder).kind == ProjectSetup::Kind::ready, yes);
    }
};

QTEST_MAIN(AddProjectTest)
#include "tst_addproject.moc"
