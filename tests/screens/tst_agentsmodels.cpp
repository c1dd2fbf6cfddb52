// The agents-and-accounts screen's rules and models over a fixture store:
// what a profile card says, the editor's kind defaults, plan detection,
// saving (secrets to the keychain, never to the state file), removing
// (asking first while tasks still use the profile), the chip row and the
// counter, the grid's columns and the terminals switch.

#include "store/StoreTestEnv.h"
#include "support/ModelColumn.h"

#include "Agents/AgentCardsModel.h"
#include "Agents/AgentTexts.h"
#include "Agents/AgentsScreenModel.h"
#include "Agents/EditorControls.h"
#include "Agents/ProfileEditorModel.h"
#include "Foundation/IdText.h"
#include "Secrets/ProfileSecrets.h"
#include "Secrets/SecretsStore.h"
#include "Sessions/PTYSessions.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

AgentProfile profileOf(AgentKind kind, const QString &name)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    return p;
}

TaskItem taskFor(const AgentProfile &p, TaskStatus status, bool archived = false)
{
    TaskItem t;
    t.title = u"t"_s;
    t.agent = p.kind;
    t.profileID = p.id;
    t.status = status;
    t.archived = archived;
    return t;
}

} // namespace

class AgentsModelsTest : public QObject
{
    Q_OBJECT

    const QString service = u"dev.varnel.secrets.agents-%1"_s.arg(QCoreApplication::applicationPid());

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void subtitle_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("nothing") << "claude" << "" << "" << "" << "Claude Code";
        QTest::newRow("plan alone") << "codex" << "" << "Plus" << "" << "Plus";
        QTest::newRow("e-mail") << "claude" << "ana@exemplo.com" << "Max 5x" << "" << "ana · Max 5x";
        QTest::newRow("plain account") << "claude" << "trabalho" << "" << "" << "trabalho";
        QTest::newRow("only at signs") << "claude" << "@@" << "Pro" << "" << " · Pro";
        QTest::newRow("claude version line") << "claude" << "" << "" << "2.0.14 (Claude Code)" << "v2.0.14";
        QTest::newRow("codex version line") << "codex" << "x" << "" << "codex-cli 0.46.0" << "x · v0.46.0";
        QTest::newRow("label only") << "claude" << "" << "" << " (Claude Code)\t" << "Claude Code";
        QTest::newRow("other kind's label stays") << "codex" << "" << "" << "1.0 (Claude Code)" << "v1.0 (Claude Code)";
    }

    void subtitle()
    {
        QFETCH(QString, kind);
        QFETCH(QString, account);
        QFETCH(QString, plan);
        QFETCH(QString, version);
        QFETCH(QString, subtitle);
        AgentProfile p = AgentProfile::ofKind(*agentKindFromRaw(kind));
        p.account = account;
        p.plan = plan;
        p.version = version;
        QCOMPARE(AgentTexts::subtitle(p), subtitle);
    }

    void kindChange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("commandAfter");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("defaults follow") << "claude" << "Claude Code" << "codex" << "codex" << "Codex";
        QTest::newRow("to custom") << "claude" << "Claude Code" << "custom" << "" << "Outra CLI";
        QTest::newRow("empty fills") << "" << "" << "gemini" << "gemini" << "Gemini CLI";
        QTest::newRow("written command stays") << "claude --model opus" << "Claude Code" << "codex"
                                               << "claude --model opus" << "Codex";
        QTest::newRow("written name stays") << "codex" << "Trabalho" << "opencode" << "opencode" << "Trabalho";
        QTest::newRow("a space is content") << " " << "Terminal" << "claude" << " " << "Claude Code";
        QTest::newRow("same kind again") << "" << "" << "claude" << "claude" << "Claude Code";
    }

    void kindChange()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, to);
        QFETCH(QString, commandAfter);
        QFETCH(QString, nameAfter);
        AgentProfile p = AgentTexts::newProfile();
        p.command = command;
        p.name = name;
        p.plan = u"Max 5x"_s;
        p.configDir = u"~/.claude-x"_s;
        const AgentProfile after = AgentTexts::withKind(p, *agentKindFromRaw(to));
        QCOMPARE(after.command, commandAfter);
        QCOMPARE(after.name, nameAfter);
        QCOMPARE(rawText(after.kind), to);
        QCOMPARE(after.plan, p.plan);
        QCOMPARE(after.configDir, p.configDir);
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("claude") << "claude" << "claude" << true;
        QTest::newRow("blank command") << "codex" << " \n" << false;
        QTest::newRow("shell blank") << "shell" << "" << false;
        QTest::newRow("custom blank") << "custom" << "" << true;
    }

    void saveRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(bool, canSave);
        AgentProfile p = AgentProfile::ofKind(*agentKindFromRaw(kind));
        p.command = command;
        QCOMPARE(AgentTexts::canSave(p), canSave);
    }

    void kindWords()
    {
        QCOMPARE(AgentTexts::plans(AgentKind::claude), (QStringList{"Pro", "Max 5x", "Max 20x", "Team", "API"}));
        QCOMPARE(AgentTexts::plans(AgentKind::codex), (QStringList{"Free", "Plus", "Pro", "Team", "API"}));
        QCOMPARE(AgentTexts::plans(AgentKind::gemini), (QStringList{"Free", "AI Pro", "AI Ultra", "API"}));
        QCOMPARE(AgentTexts::plans(AgentKind::shell), (QStringList{"Free", "Pago", "API"}));
        QCOMPARE(AgentTexts::folderHint(AgentKind::codex), u"Pra usar outra conta da mesma IA. Vira CODEX_HOME."_s);
        QCOMPARE(AgentTexts::folderHint(AgentKind::opencode), QString());
        QCOMPARE(AgentTexts::usageMessage(AgentKind::gemini), u"Essa CLI não mostra o uso do plano."_s);
        QCOMPARE(AgentTexts::busyText(0, 3), u"0 de 3 agora"_s);
        QCOMPARE(AgentTexts::removeQuestion(0), QString());
        QCOMPARE(AgentTexts::removeQuestion(1), u"1 tarefa ainda usa este agente. Remover mesmo assim?"_s);
        QCOMPARE(AgentTexts::removeQuestion(3), u"3 tarefas ainda usam este agente. Remover mesmo assim?"_s);
    }

    void chips_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("after");
        const QStringList plans{"Free", "Plus", "Pro"};
        QTest::newRow("none chosen") << plans << "" << plans << QStringList{"false", "false", "false"} << "Plus" << "Plus";
        QTest::newRow("chosen clears") << plans << "Pro" << plans << QStringList{"false", "false", "true"} << "Pro" << "";
        QTest::newRow("other leads") << plans << "Enterprise" << QStringList{"Enterprise", "Free", "Plus", "Pro"}
                                     << QStringList{"true", "false", "false", "false"} << "Enterprise" << "";
        QTest::newRow("case counts") << plans << "pro" << QStringList{"pro", "Free", "Plus", "Pro"}
                                     << QStringList{"true", "false", "false", "false"} << "Pro" << "Pro";
        QTest::newRow("empty row") << QStringList{} << "" << QStringList{} << QStringList{} << "x" << "x";
    }

    void chips()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, selection);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, chosen);
        QFETCH(QString, clicked);
        QFETCH(QString, after);
        ChipChoiceModel model;
        QAbstractItemModelTester tester(&model);
        model.setOptions(options);
        model.setSelection(selection);
        QCOMPARE(column(model, "chipText"), shown);
        QCOMPARE(column(model, "chosen"), chosen);
        QCOMPARE(model.clicked(clicked), after);
        model.setSelection(after);
        QCOMPARE(column(model, "chipText"), ChipChoiceModel::itemsFor(options, after));
    }

    void counter_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("up");
        QTest::newRow("lower bound") << 1 << false << true << 1 << 2;
        QTest::newRow("inside") << 4 << true << true << 3 << 5;
        QTest::newRow("upper bound") << 8 << true << false << 7 << 8;
        QTest::newRow("stored zero") << 0 << false << true << 1 << 1;
        QTest::newRow("stored above") << 12 << true << false << 8 << 8;
    }

    void counter()
    {
        QFETCH(int, value);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        QFETCH(int, down);
        QFETCH(int, up);
        StepperRule rule;
        rule.setFrom(1);
        rule.setTo(8);
        rule.setValue(value);
        QCOMPARE(rule.canDecrease(), minus);
        QCOMPARE(rule.canIncrease(), plus);
        QCOMPARE(rule.stepped(-1), down);
        QCOMPARE(rule.stepped(1), up);
        QCOMPARE(rule.stepName(-1), u"Menos uma"_s);
        QCOMPARE(rule.stepName(1), u"Mais uma"_s);
    }

    void cardsFollowTheStore()
    {
        AppStore store;
        AgentProfile claude = profileOf(AgentKind::claude, QString());
        claude.maxParallel = 3;
        claude.configDir = u"~/.claude-trabalho"_s;
        AgentProfile shell = profileOf(AgentKind::shell, u"Terminal"_s);
        shell.command.clear();
        shell.enabled = false;
        shell.autonomy = Autonomy::edits;
        store.catalog().setProfiles({claude, shell});
        // An id that names no profile: the Maestro the team really uses is
        // the first enabled Claude profile, and that card says so.
        store.catalog().setMaestroProfileID(QUuid::createUuid());
        AgentCardsModel cards(&store);
        QAbstractItemModelTester tester(&cards);
        QCOMPARE(column(cards, "name"), (QStringList{"Claude Code", "Terminal"}));
        QCOMPARE(column(cards, "isMaestro"), (QStringList{"true", "false"}));
        QCOMPARE(column(cards, "offersMaestro"), (QStringList{"false", "false"}));
        // Without an enabled Claude profile, no card is the Maestro's.
        claude.enabled = false;
        store.catalog().setProfiles({claude, shell});
        QCOMPARE(column(cards, "isMaestro"), (QStringList{"false", "false"}));
        QCOMPARE(column(cards, "offersMaestro"), (QStringList{"true", "false"}));
        claude.enabled = true;
        store.catalog().setProfiles({claude, shell});
        QCOMPARE(column(cards, "command"), (QStringList{"claude", "—"}));
        QCOMPARE(column(cards, "busyText"), (QStringList{"0 de 3 agora", "0 de 2 agora"}));
        QCOMPARE(column(cards, "autonomyText"), (QStringList{"Pede permissão", "Edita sozinho"}));
        QCOMPARE(column(cards, "autonomySymbol"), (QStringList{"hand.raised", "pencil"}));
        QCOMPARE(column(cards, "folderTip"), (QStringList{"Pasta da conta: ~/.claude-trabalho", ""}));
        QCOMPARE(column(cards, "profileEnabled"), (QStringList{"true", "false"}));

        // Busy tasks: running and waiting count; archived, Maestro and idle ones do not.
        TaskItem maestro = taskFor(claude, TaskStatus::running);
        maestro.maestroFlag = true;
        store.setTasks({taskFor(claude, TaskStatus::running), taskFor(claude, TaskStatus::waiting),
                        taskFor(claude, TaskStatus::running, true), taskFor(claude, TaskStatus::idle), maestro});
        QCOMPARE(column(cards, "busyText").first(), u"2 de 3 agora"_s);
        QCOMPARE(column(cards, "busy").first(), u"true"_s);

        // Making Claude the Maestro marks its card and saves.
        cards.makeMaestro(IdText::of(claude.id));
        QCOMPARE(store.catalog().maestroProfileID(), std::optional<QUuid>(claude.id));
        QCOMPARE(column(cards, "isMaestro"), (QStringList{"true", "false"}));
        QCOMPARE(column(cards, "offersMaestro"), (QStringList{"false", "false"}));
        store.waitForWrites();
        QVERIFY(QFile::exists(statePath()));

        store.live().editGeneratingAvatars([&](QSet<QUuid> &s) { s.insert(shell.id); });
        QCOMPARE(column(cards, "generating"), (QStringList{"false", "true"}));
        store.catalog().setProfiles({shell});
        QCOMPARE(column(cards, "name"), (QStringList{"Terminal"}));
    }

    // The card's windows: a pace only for a live window with a reset time;
    // with neither, the kind's message shows instead.
    void cardWindows()
    {
        AppStore store;
        const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        store.clock = [now] { return now; };
        const AgentProfile claude = profileOf(AgentKind::claude, u"A"_s);
        const AgentProfile codex = profileOf(AgentKind::codex, u"B"_s);
        store.catalog().setProfiles({claude, codex});
        AgentCardsModel cards(&store);
        QAbstractItemModelTester tester(&cards);
        QCOMPARE(column(cards, "hasShortPace"), (QStringList{"false", "false"}));
        UsageInfo weekOnly;
        weekOnly.week = UsageWindow{30, now.addSecs(3 * 86400)};
        weekOnly.updated = now;
        UsageInfo stale;
        stale.shortWindow = UsageWindow{80, now.addSecs(-60)}; // renewed already
        stale.updated = now;
        store.live().setUsage({{claude.id, weekOnly}, {codex.id, stale}});
        QCOMPARE(column(cards, "hasShortPace"), (QStringList{"false", "false"}));
        QCOMPARE(column(cards, "hasWeekPace"), (QStringList{"true", "false"}));
        const UsagePace pace = cards.data(cards.index(0), AgentCardsModel::WeekPaceRole).value<UsagePace>();
        QCOMPARE(pace.used, 30.0);
        QCOMPARE(pace.resetsAt, now.addSecs(3 * 86400));
    }

    void galleryEntries()
    {
        AppStore store;
        // A picture on disk, one built into the app, none.
        fakeLooks(store).galleryAvatar = [](const QString &name) {
            if (name == u"nota")
                return u":/Avatars/galeria/nota.png"_s;
            return name == u"batuta" ? u"/opt/varnel/Avatars/galeria/batuta.png"_s : QString();
        };
        AvatarGalleryModel gallery(&store);
        QAbstractItemModelTester tester(&gallery);
        QCOMPARE(column(gallery, "title"), (QStringList{"Nota", "Metrônomo", "Máscara", "Holofote", "Claquete", "Batuta"}));
        QCOMPARE(column(gallery, "file").last(), u"batuta"_s);
        QCOMPARE(column(gallery, "picture"), (QStringList{"qrc:/Avatars/galeria/nota.png", "", "", "", "",
                                                          "file:///opt/varnel/Avatars/galeria/batuta.png"}));
    }

    void newProfileOpensAsNewAndCancelLeavesTheStore()
    {
        AppStore store;
        AgentsScreenModel screen(&store);
        screen.addProfile();
        QVERIFY(screen.editing());
        const AgentProfile p = *screen.editingValue();
        QCOMPARE(p.kind, AgentKind::claude);
        QCOMPARE(p.command, u"claude"_s);
        QCOMPARE(p.maxParallel, 2);
        QCOMPARE(p.autonomy, Autonomy::ask);
        QVERIFY(p.enabled);
        ProfileEditorModel editor(&store);
        editor.edit(screen.editingProfile());
        QVERIFY(editor.isNew());
        screen.endEditing();
        QVERIFY(!screen.editing());
        QVERIFY(store.catalog().profiles().isEmpty());
    }

    void editorSavesTheWholeDraft()
    {
        AppStore store;
        const AgentProfile stored = profileOf(AgentKind::claude, u"Pessoal"_s);
        store.catalog().setProfiles({stored});
        ProfileEditorModel editor(&store);
        editor.edit(QVariant::fromValue(stored));
        QVERIFY(!editor.isNew());
        editor.setKind(u"codex"_s);
        QCOMPARE(editor.command(), u"codex"_s);
        QCOMPARE(editor.name(), u"Pessoal"_s);
        editor.setPlan(u"Plus"_s);
        editor.setMaxParallel(0); // held inside 1..8
        QCOMPARE(editor.maxParallel(), 1);
        editor.setEditsAlone(true);
        editor.setShowAdvanced(true);
        editor.setConfigDir(u"~/.codex-trabalho"_s);
        editor.setShowAdvanced(false); // edited while open still saves
        editor.setName(u"   "_s);
        QSignalSpy closed(&editor, &ProfileEditorModel::closeRequested);
        editor.save();
        QCOMPARE(closed.size(), 1);
        const AgentProfile saved = *store.profile(stored.id);
        QCOMPARE(saved.name, u"Codex"_s);
        QCOMPARE(saved.kind, AgentKind::codex);
        QCOMPARE(saved.plan, u"Plus"_s);
        QCOMPARE(saved.maxParallel, 1);
        QCOMPARE(saved.autonomy, Autonomy::edits);
        QCOMPARE(saved.configDir, u"~/.codex-trabalho"_s);
        QCOMPARE(store.catalog().maestroProfileID(), std::optional<QUuid>(stored.id));
    }

    void blankCommandBlocksSavingExceptCustom()
    {
        AppStore store;
        ProfileEditorModel editor(&store);
        editor.edit(AgentTexts::newProfile());
        editor.setCommand(u" "_s);
        QVERIFY(!editor.canSave());
        editor.save();
        QVERIFY(store.catalog().profiles().isEmpty());
        editor.setKind(u"custom"_s);
        QCOMPARE(editor.command(), u" "_s);
        QVERIFY(editor.canSave());
        QVERIFY(!editor.hasFolder());
        QVERIFY(!editor.detectsPlan());
        QVERIFY(!editor.kindChoices().contains(u"shell"_s));
    }

    void detectionFillsPlanAndOnlyAnEmptyAccount_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("planAfter");
        QTest::addColumn<QString>("accountAfter");
        QTest::addColumn<QString>("note");
        const QString found = u"Lido da conta logada no Claude Code."_s;
        const QString missing = u"Não achei o plano. Faça login nessa CLI primeiro."_s;
        QTest::newRow("both, empty account") << "Max 20x" << "ana@x.com" << "" << "Max 20x" << "ana@x.com" << found;
        QTest::newRow("typed account stays") << "Pro" << "ana@x.com" << "trabalho" << "Pro" << "trabalho" << found;
        QTest::newRow("account only") << "" << "ana@x.com" << "" << "Team" << "ana@x.com" << missing;
        QTest::newRow("nothing") << "" << "" << "" << "Team" << "" << missing;
    }

    void detectionFillsPlanAndOnlyAnEmptyAccount()
    {
        QFETCH(QString, plan);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(QString, planAfter);
        QFETCH(QString, accountAfter);
        QFETCH(QString, note);
        AppStore store;
        QThread *main = QThread::currentThread();
        bool offMain = true;
        fakeAccounts(store).detectPlan = [&](const AgentProfile &) {
            offMain = QThread::currentThread() != main;
            AgentAccounts::PlanInfo info;
            if (!plan.isEmpty())
                info.plan = plan;
            if (!account.isEmpty())
                info.account = account;
            return info;
        };
        ProfileEditorModel editor(&store);
        editor.edit(AgentTexts::newProfile());
        editor.setPlan(u"Team"_s);
        editor.setAccount(typed);
        editor.detectPlan();
        QTRY_VERIFY(!editor.reading());
        QVERIFY(offMain);
        QCOMPARE(editor.plan(), planAfter);
        QCOMPARE(editor.account(), accountAfter);
        QCOMPARE(editor.detectNote(), note);
    }

    void secretsGoToTheKeychainNeverToTheStateFile()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/test-session.sh.");
        AppStore store;
        ProfileEditorModel editor(&store);
        editor.setKeychainService(service);
        const AgentProfile fresh = AgentTexts::newProfile();
        const QString owner = IdText::of(fresh.id);
        editor.edit(fresh);
        editor.setExtraEnv(u"MODO=rapido\nANTHROPIC_API_KEY=sk-ant-segredo-123"_s);
        QSignalSpy closed(&editor, &ProfileEditorModel::closeRequested);
        editor.save();
        QVERIFY(editor.saving());
        QVERIFY(store.catalog().profiles().isEmpty()); // not before the keychain took it
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(store.catalog().profiles().first().extraEnv, u"MODO=rapido\nANTHROPIC_API_KEY="_s);
        store.waitForWrites();
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(!state.readAll().contains("sk-ant-segredo-123"));
        SecretsStore keychain(service);
        QCOMPARE(keychain.value(owner, u"ANTHROPIC_API_KEY"_s), std::optional<QString>(u"sk-ant-segredo-123"_s));

        // Opened again it shows the value as kept; saved unchanged, the
        // keychain keeps it; the line taken out, its item goes.
        ProfileEditorModel again(&store);
        again.setKeychainService(service);
        again.edit(QVariant::fromValue(store.catalog().profiles().first()));
        QCOMPARE(again.extraEnv(), u"MODO=rapido\nANTHROPIC_API_KEY="_s + ProfileSecrets::kept);
        QSignalSpy closedAgain(&again, &ProfileEditorModel::closeRequested);
        again.save();
        QCOMPARE(closedAgain.size(), 1); // nothing to write: at once
        QCOMPARE(keychain.value(owner, u"ANTHROPIC_API_KEY"_s), std::optional<QString>(u"sk-ant-segredo-123"_s));
        again.edit(QVariant::fromValue(store.catalog().profiles().first()));
        again.setExtraEnv(u"MODO=rapido"_s);
        again.save();
        QTRY_COMPARE(closedAgain.size(), 2);
        QCOMPARE(keychain.value(owner, u"ANTHROPIC_API_KEY"_s), std::nullopt);
        keychain.removeAll(owner);
    }

    void refusedSecretKeepsTheEditorOpenAndSavesNothing()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/test-session.sh.");
        AppStore store;
        ProfileEditorModel editor(&store);
        editor.setKeychainService(service);
        editor.edit(AgentTexts::newProfile());
        editor.setExtraEnv(u"VARNEL_API_KEY=nao-pode"_s);
        QSignalSpy closed(&editor, &ProfileEditorModel::closeRequested);
        editor.save();
        QTRY_VERIFY(!editor.saving());
        QCOMPARE(closed.size(), 0);
        QVERIFY(store.catalog().profiles().isEmpty());
        QVERIFY2(editor.error().startsWith(u"Nada foi salvo. "_s), qPrintable(editor.error()));
        QCOMPARE(editor.extraEnv(), u"VARNEL_API_KEY=nao-pode"_s);
    }

    void removingAskedFirstWhileTasksUseTheProfile()
    {
        AppStore store;
        const AgentProfile a = profileOf(AgentKind::claude, u"A"_s);
        const AgentProfile b = profileOf(AgentKind::codex, u"B"_s);
        store.catalog().setProfiles({a, b});
        store.catalog().setMaestroProfileID(a.id);
        store.setTasks({taskFor(a, TaskStatus::idle), taskFor(a, TaskStatus::review), taskFor(a, TaskStatus::idle, true)});
        ProfileEditorModel editor(&store);
        editor.edit(QVariant::fromValue(a));
        QSignalSpy closed(&editor, &ProfileEditorModel::closeRequested);
        editor.remove();
        QCOMPARE(editor.removeQuestion(), u"2 tarefas ainda usam este agente. Remover mesmo assim?"_s);
        QCOMPARE(store.catalog().profiles().size(), 2);
        editor.keepProfile();
        QCOMPARE(editor.removeQuestion(), QString());
        editor.remove();
        editor.confirmRemove();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(store.catalog().profiles().size(), 1);
        QVERIFY(store.catalog().maestroProfileID() != std::optional<QUuid>(a.id));

        // Nobody uses B: it goes at once.
        editor.edit(QVariant::fromValue(b));
        editor.remove();
        QCOMPARE(closed.size(), 2);
        QVERIFY(store.catalog().profiles().isEmpty());
        // A new profile has nothing to remove.
        editor.edit(AgentTexts::newProfile());
        editor.remove();
        QCOMPARE(closed.size(), 2);
    }

    void screenButtonsAndSwitch()
    {
        AppStore store;
        fakeAccounts(store).detectAgents = [] { return AgentSearch(); };
        AgentsScreenModel screen(&store);
        QCOMPARE(screen.detectTitle(), u"Detectar"_s);
        screen.detect();
        QVERIFY(screen.detecting());
        QCOMPARE(screen.detectTitle(), u"Procurando…"_s);
        QTRY_VERIFY(!screen.detecting());
        screen.openCosts();
        QVERIFY(store.navigation().showingCosts());

        QVERIFY(screen.persistTerminals()); // nothing stored: on
        QSettings().setValue(u"varnel.terminals.persist"_s, u"talvez"_s);
        QVERIFY(screen.persistTerminals());
        QSignalSpy changed(&screen, &AgentsScreenModel::persistTerminalsChanged);
        screen.setPersistTerminals(false);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!PTYSessions::enabled());
        QCOMPARE(QSettings().value(u"varnel.terminals.persist"_s).toString(), u"false"_s);
    }

    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("each");
        QTest::newRow("narrow") << 500.0 << 1 << 460.0;
        QTest::newRow("just below two") << 693.0 << 1 << 460.0;
        QTest::newRow("two") << 694.0 << 2 << 340.0;
        QTest::newRow("wide two") << 900.0 << 2 << 443.0;
        QTest::newRow("three") << 1048.0 << 3 << 340.0;
        QTest::newRow("none") << 0.0 << 1 << 0.0;
    }

    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, each);
        AgentsScreenModel screen(static_cast<AppStore *>(nullptr));
        QCOMPARE(screen.columnsFor(width), columns);
        QCOMPARE(screen.columnWidth(width, columns), each);
    }
};

QTEST_GUILESS_MAIN(AgentsModelsTest)
#include "tst_agentsmodels.moc"
