// The real palette finding what agents said and what the code holds: typed
// into, offscreen, over a fixture store whose tasks have real task copies
// (git repositories) and a real Claude Code transcript in the agent's own
// session folder. Passages from the conversation and the steps, and lines of
// code, come as rows of their own sections; markup an agent wrote shows as
// text; Return on a passage opens its task at that step. Pictures dark and
// light.

#include "store/StoreTestEnv.h"
#include "support/BuildPaths.h"
#include "support/ClaudeFolder.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Palette/PaletteModel.h"
#include "Palette/PaletteSearchHits.h"
#include "Store/Navigation.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

class PaletteSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    QTemporaryDir config;
    TaskItem checkout;
    TaskItem login;

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        PaletteSearchHits::install();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        const Project project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});

        repo = std::make_unique<TempGitRepo>();
        repo->writeFile(u"src/pagamento.c"_s, "int zebrafina_total = 0; // soma do carrinho\n");
        repo->writeFile(u"docs/notas:2026.md"_s, "A zebrafina expira em 30 minutos.\n");
        const QString commit = repo->commitAll(u"codigo"_s);

        const QString log = config.filePath(u"projects/"_s + ClaudeFolder::copyFolderName(repo->path()) + u"/sessao.jsonl"_s);
        QDir().mkpath(QFileInfo(log).absolutePath());
        QFile source(BuildPaths::source(u"/tests/chat/fixtures/claude-session.jsonl"_s));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray said = source.readAll();
        said.replace("Agora leio e rodo.", "Agora leio <b>a zebrafina</b> do checkout e rodo os testes de novo.");
        QFile out(log);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(said);
        out.close();

        AgentProfile profile;
        profile.kind = AgentKind::claude;
        profile.configDir = config.path();
        store->catalog().setProfiles({profile});

        checkout = makeTask(project.id, u"Checkout novo"_s);
        checkout.profileID = profile.id;
        checkout.worktree = repo->path();
        checkout.baseCommit = commit;
        checkout.transcriptPath = log;
        login = makeTask(project.id, u"Login com Google"_s);
        login.worktree = repo->path();
        login.baseCommit = commit;
        Turn step = makeTurn(3, 4, 1);
        step.prompt = u"Troque a zebrafina do login por um token de sessão"_s;
        step.commit = commit;
        step.date = QDateTime(QDate(2026, 3, 1), QTime(15, 0), Qt::UTC);
        login.turns = {step};
        store->setTasks({checkout, login});
        store->navigation().openPalette();
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    void findsConversationsStepsAndCode()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Palette/CommandPalette.qml"_s), {640, 600}));
        auto *palette = screen.rootObject()->property("model").value<PaletteModel *>();
        QVERIFY(palette);
        QVERIFY(screen.click(u"paletteField"_s));
        QVERIFY(screen.type(u"zebrafina"_s));
        // Two passages and four lines of code (two copies, two files each).
        const bool all = screen.waitUntil([&] { return !palette->searching() && palette->count() == 6; },
                                          u"the passages and the lines of code"_s, 10000);
        if (!all)
            for (const PaletteItem &i : palette->flat())
                qWarning() << i.id << i.title << i.subtitle.value_or(QString());
        QVERIFY(all);
        const QList<PaletteItem> rows = palette->flat();
        QCOMPARE(rows.at(0).group, PaletteGroup::steps);
        QCOMPARE(rows.at(0).subtitle, std::optional<QString>(u"Login com Google · passo 3 · pedido"_s));
        QCOMPARE(rows.at(1).subtitle, std::optional<QString>(u"Checkout novo · conversa"_s));
        // What the agent wrote as markup is shown as text.
        QVERIFY(rows.at(1).title.contains(u"<b>a "_s));
        QCOMPARE(rows.at(2).group, PaletteGroup::code);
        QCOMPARE(rows.at(2).subtitle, std::optional<QString>(u"docs/notas:2026.md:1 · Checkout novo"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"palette"_s, u"content-and-code-hits"_s));

        // Return on the first passage opens its task at that step.
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == login.id; }, u"the task open"_s));
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(3));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QVERIFY(!store->navigation().paletteOpen());
    }

    void searchingShowsNoEmptyMessage()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Palette/CommandPalette.qml"_s), {640, 600}));
        auto *palette = screen.rootObject()->property("model").value<PaletteModel *>();
        QVERIFY(palette);
        QStringList whileSearching;
        // Looked at whenever the flag or the rows move: the flag is up from
        // the first searched keystroke, while the rows come and go.
        const auto look = [&] {
            if (palette->searching() && palette->count() == 0)
                whileSearching.append(palette->message());
        };
        connect(palette, &PaletteModel::searchingChanged, this, look);
        connect(palette, &PaletteModel::resultsChanged, this, look);
        QVERIFY(screen.click(u"paletteField"_s));
        QVERIFY(screen.type(u"nada disso existe"_s));
        QVERIFY(screen.waitUntil([&] { return !whileSearching.isEmpty(); }, u"a search running"_s, 10000));
        QVERIFY(screen.waitUntil([&] { return !palette->searching(); }, u"the searches over"_s, 10000));
        for (const QString &m : std::as_const(whileSearching))
            QCOMPARE(m, u"Procurando…"_s);
        QCOMPARE(palette->message(), u"Nada encontrado."_s);
        QVERIFY(screen.render(u"palette"_s, u"nothing-found"_s));
    }
};

QTEST_MAIN(PaletteSearchTest)
#include "tst_palettesearch.moc"
