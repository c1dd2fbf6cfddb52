// The agent chat screen over a fixture chat: prompt bubbles, tool groups,
// file chips, a running turn, a failed command and long Markdown, in the
// dark and the light appearance; the spinner, the empty state and the
// waiting note; and a message typed in the composer reaching the task's
// terminal as text through the agents' send command.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeAppCommands.h"
#include "support/BuildPaths.h"
#include "support/FakeTerminals.h"
#include "support/ScreenTest.h"
#include "support/ShownText.h"

#include "Channels/AppCommands.h"
#include "Channels/BridgeCommands.h"
#include "Chat/AgentChatBuilder.h"
#include "Chat/AgentChatFeed.h"
#include "Steps/Transcript.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// Drives the chat view with made-up conversations and checks what a user would see, hear and cause
// by clicking. Most cases follow one path: put a task in a fresh store, publish an AgentChat for
// its id in the shared feed, load the QML view for that id, then search the visual tree by object
// name. The view is given only the task id and a mode, so the shared store has to be in place, and
// the task member assigned, before the view is loaded. Publishing usually comes before loading;
// the case for the loading and empty states loads first on purpose. Views settle over several
// frames, so many checks wait for a condition instead of reading it once.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// A fixed moment in UTC, so turn times and durations depend on neither the clock nor the machine's
// time zone.
const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);

// Builds one tool call. The path is filled in only when changesFile() says so, which is asked
// last, after the kind, counts and failed flag are set. A read of src/auth/login.ts and an edit of
// it share the same target text, but they need not both count as a changed file.
ChatTool tool(ChatTool::Kind kind, const QString &verb, const QString &target, qint64 added = 0,
              qint64 deleted = 0, bool failed = false)
{
    ChatTool t;
    t.kind = kind;
    t.verb = verb;
    t.target = target;
    t.added = added;
    t.deleted = deleted;
    t.failed = failed;
    if (t.changesFile())
        t.path = target;
    return t;
}

// One sample for many Markdown forms: heading, emphasis, code, link, nested list, quote, fence,
// table and rule, then an image tag and a javascript: link. It holds accented letters, so it must
// be decoded with fromUtf8. tableIsDrawn looks for cells of this table, so its text cannot change
// alone.
const char *longMarkdown =
    "## O que mudou\n"
    "O login agora **confere a senha** antes de abrir a sessão, e o erro aparece *uma vez só*.\n"
    "Veja `src/auth/login.ts` e a [documentação](https://exemplo.com/docs).\n"
    "\n"
    "1. Valida o formulário\n"
    "2. Chama a API\n"
    "   - trata o tempo esgotado\n"
    "\n"
    "> Um aviso: o teste de carga ainda falha no CI.\n"
    "\n"
    "```ts\n"
    "export function login(user: string, pass: string) {\n"
    "    return api.post('/login', { user, pass });\n"
    "}\n"
    "```\n"
    "\n"
    "| arquivo | linhas |\n"
    "|---|---|\n"
    "| login.ts | +42 |\n"
    "\n"
    "---\n"
    "Texto hostil fica texto: <img src=\"file:///etc/passwd\"> e [clique](javascript:alert(1)).";

// Two turns with one tool group each. Only the first changes files, an edit (+42 −7) and a new
// file (+30), which is why the tests expect two chips whether or not the last turn is running. The
// five tools there also cover a read, a search and a failed command.
AgentChat fixtureChat(bool lastRunning)
{
    AgentChat chat;
    ChatTurn first;
    first.id = 0;
    first.prompt = u"Conserta o login: a senha errada deixa entrar."_s;
    first.start = t0;
    first.end = t0.addSecs(125);
    first.finished = true;
    first.items = {
        ChatItem::makeText(u"Vou olhar o fluxo de login primeiro."_s),
        ChatItem::makeTools({tool(ChatTool::Kind::read, u"Leu"_s, u"src/auth/login.ts"_s),
                             tool(ChatTool::Kind::search, u"Buscou"_s, u"checkPassword"_s),
                             tool(ChatTool::Kind::edit, u"Editou"_s, u"src/auth/login.ts"_s, 42, 7),
                             tool(ChatTool::Kind::write, u"Criou"_s, u"src/auth/login.test.ts"_s, 30, 0),
                             tool(ChatTool::Kind::run, u"Rodou"_s, u"npm test -- --runInBand src/auth"_s, 0, 0, true)}),
        ChatItem::makeText(QString::fromUtf8(longMarkdown)),
    };
    ChatTurn second;
    second.id = 1;
    second.prompt = u"Agora roda os testes de novo e me diz o resultado."_s;
    second.start = t0.addSecs(300);
    second.end = t0.addSecs(330);
    // The only thing lastRunning changes: the second turn keeps its end time and items, and is
    // merely marked unfinished.
    second.finished = !lastRunning;
    second.items = {
        ChatItem::makeText(u"Rodando a suíte inteira."_s),
        ChatItem::makeTools({tool(ChatTool::Kind::run, u"Rodou"_s, u"npm test"_s)}),
    };
    chat.turns = {first, second};
    chat.model = u"claude-sonnet"_s;
    return chat;
}

// The visible items of that name, through the visual tree (list rows and
// loaded parts are not QObject children of the window).
// Whether a visible item under `root` is read out as `name`.
bool accessiblyNamed(QQuickItem *root, const QString &name)
{
    // isVisible() is the effective state, false as well when a parent is hidden, so a hidden
    // branch can be skipped whole. It says nothing about scrolling: an item outside the viewport
    // still counts.
    if (root->isVisible()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(root);
            iface && iface->text(QAccessible::Name) == name)
            return true;
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (accessiblyNamed(child, name))
                return true;
        }
    }
    return false;
}

// Collects matches depth first, a parent before its children, and goes on below a match, so nested
// items of the same name are all returned. An invisible root gives an empty list.
QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += visibleItems(child, name);
    return found;
}

int visibleNamed(ScreenTest &screen, const QString &name)
{
    // The list size is a qsizetype; as an int it compares directly with the plain numbers in
    // QCOMPARE.
    return int(visibleItems(screen.window()->contentItem(), name).size());
}

} // namespace

class ChatViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    // Lives as long as the test object, not one case, so init() has to clear what earlier cases
    // recorded.
    FakeTerminals terminals;
    // A copy taken when the task was added. Later changes through the store, such as a new status,
    // do not reach it; the tests use it for its id.
    TaskItem task;

    // Sets the agent before appending, because the store receives a copy and would not see a later
    // change to t.
    TaskItem add(TaskStatus status, AgentKind agent = AgentKind::claude)
    {
        TaskItem t = makeTask(QUuid::createUuid(), u"login"_s, status);
        t.agent = agent;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        return t;
    }

    // Builds the view from QML source text. The mode is pasted between quotes unescaped, so it
    // must hold no quote or backslash. Height matters to callers: a list view creates rows only
    // around its viewport, so a test that looks for a far row asks for a taller window.
    [[nodiscard]] bool show(ScreenTest &screen, const QString &mode = u"normal"_s, QSize size = {820, 1500})
    {
        const QByteArray qml = "import QtQuick\nimport Varnel.Screens\n"
                               "AgentChatView { objectName: \"chatView\"; taskId: \""
            + idText(task.id).toUtf8() + "\"; mode: \"" + mode.toUtf8() + "\" }";
        return screen.loadText(qml, size);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Runs before each data row too, so every row starts with its own store.
    void init()
    {
        resetCase();
        terminals.clear();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    // Qt Test calls this even when a check failed and returned early. The shared pointer is
    // cleared before the store is destroyed, so it never points at a dead object, and no command
    // runner is carried into the next row.
    void cleanup()
    {
        AppCommandRunner::install(nullptr);
        AppStore::setShared(nullptr);
        store.reset();
    }

    void conversation_data()
    {
        // The row's tag also names the rendered image at the end of the test, so renaming a row
        // changes that name.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("running");
        QTest::newRow("normal") << u"normal"_s << false;
        QTest::newRow("running") << u"normal"_s << true;
        QTest::newRow("summary") << u"summary"_s << false;
    }
    void conversation()
    {
        QFETCH(QString, mode);
        QFETCH(bool, running);
        // Status, live activity and the unfinished turn are set together, so that the running row
        // describes one consistent state.
        task = add(running ? TaskStatus::running : TaskStatus::review);
        if (running)
            store->live().setActivity({{task.id, u"Rodando npm test"_s}});
        AgentChatFeed::shared().publish(task.id, fixtureChat(running));

        ScreenTest screen;
        QVERIFY(show(screen, mode));
        QVERIFY(screen.nextFrame());
        // The list starts at its end.
        QQuickItem *list = screen.item(u"chatList"_s);
        QVERIFY(list);
        QVERIFY(screen.waitUntil([&] { return list->property("atYEnd").toBool(); }, u"the end in view"_s));
        // Normal mode shows the files as chips under the finished turns; a
        // running last turn has no footer yet; summary mode shows counts.
        const int chips = visibleNamed(screen, u"fileChip"_s);
        // Normal mode gives 2 in both rows: login.ts and login.test.ts from the first turn,
        // nothing from the second, which only ran a command.
        QCOMPARE(chips, mode == u"summary"_s ? 0 : 2);
        // Reads as summary 0, running 2, otherwise 1. Each turn has one tool group, so both have a
        // header while the last turn runs, and only one does once it has finished.
        QCOMPARE(visibleNamed(screen, u"toolGroupHeader"_s), mode == u"summary"_s ? 0 : running ? 2 : 1);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"chat"_s, QString::fromLatin1(QTest::currentDataTag())));
    }

    // A table in a reply is drawn as a table, not as its pipe lines.
    void tableIsDrawn()
    {
        task = add(TaskStatus::review);
        AgentChatFeed::shared().publish(task.id, fixtureChat(false));
        ScreenTest screen;
        QVERIFY(show(screen, u"normal"_s, {820, 2400}));
        QVERIFY(screen.nextFrame());
        QQuickItem *list = screen.item(u"chatList"_s);
        QVERIFY(list);
        // The list opens at its end, but the table is in the first turn, whose row may not exist
        // yet. Moving to the beginning and waiting a frame gets it created before the texts are
        // collected. The call goes by name because the list is only known here as a QQuickItem.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QVERIFY(screen.nextFrame());
        const QStringList shown = shownTexts(list);
        const QString all = shown.join(u'\n');
        QVERIFY2(all.contains(u"login.ts"_s) && all.contains(u"+42"_s), qPrintable(all));
        QVERIFY2(!all.contains(u"|---|"_s) && !all.contains(u"| arquivo"_s), qPrintable(all));
        QVERIFY(screen.render(u"chat"_s, u"table"_s));
    }

    // The summary view says a reply once, drawn: the step's summary made of
    // that reply is not repeated raw over it.
    void summaryShowsTheReplyOnce()
    {
        const QString reply = u"**Feito:** o login agora confere a senha em `src/auth/login.ts`.\n\n"
                              "| arquivo | linhas |\n|---|---|\n| login.ts | +42 |"_s;
        // Built by hand instead of with add(), since the step has to be on the task before the
        // store takes its copy.
        TaskItem t = makeTask(QUuid::createUuid(), u"login"_s, TaskStatus::review);
        Turn step = makeTurn(3, 42, 0);
        step.date = t0.addSecs(60);
        // The summary is derived from the very reply published below, so both begin with the same
        // sentence and showing both would make the count 2.
        step.summary = Transcript::summaryOf(reply, 280);
        t.turns = {step};
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        task = t;
        AgentChat chat;
        ChatTurn turn;
        turn.id = 0;
        turn.prompt = u"Conserta o login"_s;
        turn.start = t0;
        turn.end = t0.addSecs(60);
        turn.finished = true;
        turn.items = {ChatItem::makeText(reply)};
        chat.turns = {turn};
        AgentChatFeed::shared().publish(task.id, chat);

        ScreenTest screen;
        QVERIFY(show(screen, u"summary"_s, {820, 700}));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.waitUntil([&] { return screen.item(u"stepHeader"_s) != nullptr; }, u"the step header"_s));
        const QStringList shown = shownTexts(screen.item(u"chatList"_s));
        const QString all = shown.join(u'\n');
        // The phrase has no Markdown marks inside it, so it matches a raw copy as well as a drawn
        // one, and both would be counted.
        QCOMPARE(all.count(u"o login agora confere a senha"_s), 1);
        QVERIFY2(!all.contains(u"**"_s) && !all.contains(u'`') && !all.contains(u"|---|"_s), qPrintable(all));
        QVERIFY2(all.contains(u"Passo 3"_s), qPrintable(all));
        QVERIFY(screen.render(u"chat"_s, u"summary-reply-once"_s));
    }

    void toolGroupOpensAndChipShowsChanges()
    {
        task = add(TaskStatus::review);
        AgentChatFeed::shared().publish(task.id, fixtureChat(false));
        // Starts on another tab, so that finding the changes tab at the end proves the click moved
        // it.
        store->navigation().setTab(PanelTab::agent);
        ScreenTest screen;
        QVERIFY(show(screen, u"normal"_s, {820, 2000}));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(u"toolGroupHeader"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.render(u"chat"_s, u"open-group"_s));
        // Each tool line is read out through the accessibility tree.
        QVERIFY(screen.waitUntil([&] { return accessiblyNamed(screen.window()->contentItem(), u"Buscou checkPassword"_s); },
                                 u"the tool line's accessible name"_s));
        // The first turn's chips: a click asks for that file's changes.
        QQuickItem *chip = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                // The first turn has two chips under the same object name; the path property tells
                // login.ts from login.test.ts.
                for (QQuickItem *c : visibleItems(screen.window()->contentItem(), u"fileChip"_s)) {
                    if (c->property("path").toString() == u"src/auth/login.ts"_s)
                        chip = c;
                }
                return chip != nullptr;
            },
            u"the chip of login.ts"_s));
        QVERIFY(screen.click(chip));
        QVERIFY(screen.waitUntil([&] { return store->navigation().focusFile() == std::optional<QString>(u"src/auth/login.ts"_s); },
                                 u"the focused file"_s));
        // Checked without waiting, so the tab must already have changed by the time the file is
        // focused.
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
    }

    // A real run whose permission hook let an edit through and refused a
    // write: while the write waits it reads as wanted, once refused as
    // refused; either way only the edit's file is a chip under the turn.
    void aCallWaitingOrRefusedChangesNothing_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("line");
        QTest::newRow("waiting") << false << u"Quer escrever contato.html"_s;
        QTest::newRow("refused") << true << u"Quis escrever contato.html, negado"_s;
    }

    void aCallWaitingOrRefusedChangesNothing()
    {
        QFETCH(bool, answered);
        QFETCH(QString, line);
        QFile fixture(BuildPaths::source(u"/tests/chat/fixtures/claude-permissions.jsonl"_s));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        AgentChatBuilder builder(AgentChat::Format::claude, u"/tmp/cc-run3/repo"_s);
        for (const QByteArray &text : fixture.readAll().split('\n')) {
            builder.feed(text);
            // Stops after the line has been fed, so the builder knows the write call but not its
            // outcome. The quotes around tool_use matter: they keep a "tool_use_id" key from
            // matching.
            if (!answered && text.contains("\"tool_use\"") && text.contains("toolu_0005"))
                break;
        }
        task = add(answered ? TaskStatus::review : TaskStatus::waiting);
        AgentChatFeed::shared().publish(task.id, builder.chat());

        ScreenTest screen;
        QVERIFY(show(screen, u"normal"_s, {820, 900}));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(u"toolGroupHeader"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.waitUntil([&] { return accessiblyNamed(screen.window()->contentItem(), line); },
                                 u"the write's line"_s));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"fileChip"_s) == 1; }, u"one chip"_s));
        // The wait above has settled on a single chip; this checks that it belongs to the edit and
        // not to the write.
        for (QQuickItem *chip : visibleItems(screen.window()->contentItem(), u"fileChip"_s))
            QCOMPARE(chip->property("path").toString(), u"index.html"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"chat"_s, answered ? u"write-refused"_s : u"write-waiting"_s));
    }

    void loadingEmptyAndWaiting()
    {
        // Nothing is published for this task yet, so the view opens in its loading state. Marking
        // the task as checked, still without a chat, is what turns loading into empty.
        task = add(TaskStatus::idle, AgentKind::codex);
        ScreenTest screen;
        QVERIFY(show(screen, u"normal"_s, {700, 500}));
        QVERIFY(screen.item(u"chatLoading"_s));
        AgentChatFeed::shared().markChecked(task.id);
        QVERIFY(screen.nextFrame());
        QQuickItem *detail = screen.item(u"chatEmptyDetail"_s);
        QVERIFY(detail);
        QVERIFY(detail->property("text").toString().contains(u"Codex"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"chat"_s, u"empty"_s));

        // Its button leads to the terminal.
        QSignalSpy raw(screen.rootObject(), SIGNAL(showRaw()));
        QVERIFY(screen.click(u"emptyTerminalButton"_s));
        // The spy keeps counting to the end of the test: 1 here from the empty state's button,
        // then 2 once the waiting note's button is clicked as well.
        QCOMPARE(raw.size(), 1);

        // A chat, and the agent waiting in the terminal.
        store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        AgentChatFeed::shared().publish(task.id, fixtureChat(false));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.waitUntil([&] { return screen.item(u"waitingTerminalButton"_s) != nullptr; }, u"the waiting note"_s));
        QVERIFY(screen.render(u"chat"_s, u"waiting"_s));
        QVERIFY(screen.click(u"waitingTerminalButton"_s));
        QCOMPARE(raw.size(), 2);
    }

    // A message typed in the composer goes to the task's terminal as text,
    // through the same send command the agents' tool uses.
    void composerSends()
    {
        task = add(TaskStatus::review);
        terminals.run(task.id);
        // Locals are destroyed in reverse order, so the screen goes first, then the fake commands,
        // then the bridge they run through.
        BridgeCommands bridge(*store);
        bridge.services().reopenPauseMs = 0;
        FakeAppCommands appCommands;
        appCommands.runThrough(bridge);
        AgentChat chat = fixtureChat(false);
        AgentChatFeed::shared().publish(task.id, chat);

        ScreenTest screen;
        QVERIFY(show(screen, u"normal"_s, {820, 700}));
        QQuickItem *send = screen.item(u"chatSendButton"_s);
        QVERIFY(send);
        QVERIFY(!send->property("enabled").toBool());
        QVERIFY(screen.click(u"chatComposerField"_s));
        // Spaces alone must not enable sending. They stay in the field, so the next text is typed
        // after them, yet the terminal is expected to receive "agora roda o lint" without the
        // leading spaces.
        QVERIFY(screen.type(u"   "_s));
        QVERIFY(!send->property("enabled").toBool());
        QVERIFY(screen.type(u"agora roda o lint"_s));
        QVERIFY(send->property("enabled").toBool());
        QVERIFY(screen.render(u"chat"_s, u"composer"_s));
        QVERIFY(screen.click(u"chatSendButton"_s));
        QVERIFY(screen.waitUntil([&] { return !terminals.submitted.isEmpty(); }, u"the message in the terminal"_s));
        // Exactly one submission, for this task, and nothing in the typed list: the message went
        // as a whole, not as keystrokes.
        QCOMPARE(terminals.submitted.size(), 1);
        QCOMPARE(terminals.submitted.at(0).first, u"agora roda o lint"_s);
        QCOMPARE(terminals.submitted.at(0).second, task.id);
        QVERIFY(terminals.typed.isEmpty());
        QQuickItem *field = screen.item(u"chatComposerField"_s);
        QVERIFY(screen.waitUntil([&] { return field->property("text").toString().isEmpty(); }, u"the field cleared"_s));

        // Return sends too; a failed send keeps the text and says why.
        terminals.running.clear();
        // Makes the next send fail: no terminal is running, and a submission reports that it did
        // not arrive.
        terminals.submitReaches = [](const QString &, const QUuid &) { return false; };
        QVERIFY(screen.click(u"chatComposerField"_s));
        // The newline stands for the Return key. It must trigger the send without ending up in the
        // text, which is compared below as "de novo" alone.
        QVERIFY(screen.type(u"de novo\n"_s));
        QVERIFY(screen.waitUntil([&] { return store->navigation().errorMessage().has_value(); }, u"the error"_s));
        QCOMPARE(field->property("text").toString(), u"de novo"_s);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it; without that the test would not link.
QTEST_MAIN(ChatViewTest)
#include "tst_chatview.moc"
