// A 1,000-turn agent chat shown offscreen and scrolled from its end to its
// start and back: the time to the first frame, each scrolled frame's time
// (median, 95th percentile, worst), how many rows the list made, and the
// time to apply one growing reply to the running last turn.

#include "Chat/AgentChatFeed.h"
#include "Store/AppStore.h"
#include "AppStyle.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The last turn, at index 999, is the one left running; the growing-reply test at the end depends
// on it.
constexpr int turnCount = 1000;

ChatTool tool(ChatTool::Kind kind, const QString &verb, const QString &target, qint64 added = 0, qint64 deleted = 0)
{
    ChatTool t;
    t.kind = kind;
    t.verb = verb;
    t.target = target;
    t.added = added;
    t.deleted = deleted;
    if (t.changesFile())
        t.path = target;
    return t;
}

// Builds the same chat on each run: turns start 600 s apart from a fixed UTC time and last 95 s
// each, so turn 2 starts at 09:20:00. File names repeat every 17 turns.
AgentChat bigChat()
{
    const QDateTime t0(QDate(2026, 11, 2), QTime(9, 0, 0), Qt::UTC);
    AgentChat chat;
    for (int i = 0; i < turnCount; ++i) {
        ChatTurn turn;
        turn.id = i;
        turn.prompt = QStringLiteral("Ajuste a validação do cupom no checkout (%1)").arg(i);
        turn.start = t0.addSecs(i * 600);
        turn.end = turn.start->addSecs(95);
        // True for all but the last turn, which stays open as the running one.
        turn.finished = i < turnCount - 1;
        const QString file = QStringLiteral("src/checkout/cupom%1.ts").arg(i % 17);
        // The closing text must stay the last item, since the growing-reply loop appends to it.
        turn.items = {
            ChatItem::makeText(QStringLiteral("Vou olhar **o fluxo** do cupom em `%1` primeiro.").arg(file)),
            ChatItem::makeTools({tool(ChatTool::Kind::read, QStringLiteral("Leu"), file),
                                 tool(ChatTool::Kind::edit, QStringLiteral("Editou"), file, 12, 3),
                                 tool(ChatTool::Kind::run, QStringLiteral("Rodou"), QStringLiteral("npm test"))}),
            ChatItem::makeText(QStringLiteral("## Pronto\nO cupom agora é validado no servidor.\n\n- valida o código\n"
                                              "- confere a data\n\n```ts\nexport const ok = validar(cupom);\n```")),
        };
        chat.turns.append(turn);
    }
    return chat;
}

// Sorts its own copy, so the caller's list keeps its order. The index is cut down to a whole
// number, with no interpolation: for 50 values, 0.95 gives 46.55 and so index 46, 0.5 gives index
// 24, and 1.0 gives the largest value. An empty list gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qsizetype(p * double(values.size() - 1)));
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: the folders named in the environment below
    // outlive the store and the engine.
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    // A platform already chosen in the environment wins. This has to come before QGuiApplication,
    // which picks its platform plugin when constructed.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    AppStore store;
    AppStore::setShared(&store);
    TaskItem task;
    task.title = QStringLiteral("cupom");
    task.agent = AgentKind::claude;
    task.status = TaskStatus::running;
    store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    AgentChat chat = bigChat();
    // Published before the view exists, so the first frame already has the whole chat to show. The
    // local copy is kept, to be grown and published again later.
    AgentChatFeed::shared().publish(task.id, chat);

    QElapsedTimer clock;
    // Started here so the first-frame time covers installing the style, loading the QML and laying
    // out the chat.
    clock.start();
    // The app's own style, installed before any QML as the app does.
    AppStyle::install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const QByteArray qml = "import QtQuick\nimport Varnel.Screens\nWindow { width: 900; height: 800; visible: true\n"
                           "  AgentChatView { objectName: \"chat\"; anchors.fill: parent; taskId: \""
        + task.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\" } }";
    engine.loadData(qml);
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the chat view could not be made\n");
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *list = engine.rootObjects().first()->findChild<QQuickItem *>(QStringLiteral("chatList"));
    if (!list) {
        std::fprintf(stderr, "the chat list was not found\n");
        return 1;
    }

    QElapsedTimer frame;
    QList<double> frames;
    bool first = true;
    double firstFrameMs = 0;
    // With the window as context, the lambda runs on the window's thread, the one spinning the
    // loop below, so a plain bool is enough. Later frames leave the time alone.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (first) {
            firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
            first = false;
        }
    });
    while (first)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Scroll by 120 pixels a frame from the end to the start, then back.
    const auto scrollTo = [&](double y) {
        frame.restart();
        list->setProperty("contentY", y);
        window->grabWindow(); // lays out and draws one frame now
        frames.append(double(frame.nsecsElapsed()) / 1e6);
    };
    // The list's first position need not be 0: with an originY of 0 and a top margin of 12, the
    // top is -12.
    const double top = list->property("originY").toDouble() - list->property("topMargin").toDouble();
    double y = list->property("contentY").toDouble();
    int steps = 0;
    // The last step is clamped to land exactly on the top. The step limit bounds the run at
    // 480,000 pixels if the top is never reached.
    while (y > top && steps < 4000) {
        y = std::max(top, y - 120);
        scrollTo(y);
        ++steps;
    }
    // Read only after the way up, because a ListView estimates its content height from the rows it
    // has made. The step count carries on from the first loop, so 8000 limits both directions
    // together.
    const double end = list->property("contentHeight").toDouble() + list->property("originY").toDouble()
        - list->property("height").toDouble();
    while (y < end && steps < 8000) {
        y = std::min(end, y + 120);
        scrollTo(y);
        ++steps;
    }

    // The rows the list holds now: on screen, in its cache and in its pool.
    int made = 0;
    if (auto *content = list->property("contentItem").value<QQuickItem *>())
        made = int(content->childItems().size());

    // The running turn's reply grows: one row repainted.
    QList<double> grows;
    QList<double> applied; // the model's part: the chat published and its rows changed
    for (int i = 0; i < 50; ++i) {
        chat.turns.last().items.last().text += QStringLiteral("\nMais uma linha %1.").arg(i);
        frame.restart();
        AgentChatFeed::shared().publish(task.id, chat);
        // The timer is not restarted after this reading, so each value in grows includes the
        // publishing time as well as the frame.
        applied.append(double(frame.nsecsElapsed()) / 1e6);
        window->grabWindow();
        grows.append(double(frame.nsecsElapsed()) / 1e6);
    }

    std::printf("chat of %d turns, %d rows\n", turnCount, list->property("count").toInt());
    std::printf("first frame: %.1f ms\n", firstFrameMs);
    std::printf("scrolled frames: %lld, median %.2f ms, p95 %.2f ms, worst %.2f ms\n", qint64(frames.size()),
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0));
    std::printf("rows made at the end (reused, on screen and cached): %d\n", made);
    std::printf("growing reply: median %.2f ms, worst %.2f ms per update and frame\n", percentile(grows, 0.5),
                percentile(grows, 1.0));
    std::printf("  of which the chat published and its rows changed: median %.2f ms, worst %.2f ms\n",
                percentile(applied, 0.5), percentile(applied, 1.0));
    // The store is a local of main, so the shared pointer is cleared before it goes away.
    AppStore::setShared(nullptr);
    return 0;
}
