// The real sidebar over fixture stores: what it shows with no project,
// with several projects of nested tasks in every state, with closed
// projects and scheduled requests; and clicking through it: a task row
// selects its task, the header folds its rows away, review-all marks the
// ready tasks, closing asks while agents work, the closed list reopens and
// forgets.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/ScreenTest.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// The sidebar on the window's background, as the window shows it.
const QByteArray sidebarQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    Sidebar { anchors.fill: parent }
})";
const QSize sidebarSize(268, 860);

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The item named `name` anywhere under `root` in the item tree (list
// delegates are items of their list, not QObject children), or null.
// The names of the entries of the accessibility tree under `node` that
// have `role`, as a screen reader walks it.
void spokenOfRole(QAccessibleInterface *node, QAccessible::Role role, QStringList &names, int depth = 0)
{
    if (!node || depth > 60)
        return;
    if (node->role() == role)
        names.append(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i)
        spokenOfRole(node->child(i), role, names, depth + 1);
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Every item named `name` under `root` in the item tree.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (root->objectName() == name)
        out.append(root);
    for (QQuickItem *child : root->childItems())
        out.append(itemsNamed(child, name));
    return out;
}

// Waits until the popup (menu, list, question) named `name` has finished
// opening and laying out, so a click lands where its items rest.
bool opened(ScreenTest &screen, const QString &name, QObject *scope = nullptr,
            std::source_location where = std::source_location::current())
{
    QObject *popup = (scope ? scope : screen.rootObject())->findChild<QObject *>(name);
    if (!popup) {
        QTest::qFail(qPrintable(u"no popup named "_s + name), __FILE__, __LINE__);
        return false;
    }
    // A menu lays its items out after it says it is open.
    return screen.waitUntil([popup] {
        return popup->property("opened").toBool()
               && popup->property("height").toReal() >= popup->property("implicitHeight").toReal() - 0.5;
    }, name + u" open"_s, 5000, where);
}

} // namespace

class SidebarTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project loja, blog, api, antigo;
    TaskItem maestro, login, filha, neta, pagamento, revisar, parada, artigo;

    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // Three open projects with a tree of tasks in every state, two closed
    // ones, a scheduled request and a routine.
    void fill()
    {
        store->catalog().setProjects({loja, blog, api, antigo});
        maestro = makeTask(loja.id, u"Maestro da loja"_s, TaskStatus::running);
        maestro.maestroFlag = true;
        login = makeTask(loja.id, u"Corrigir o login"_s, TaskStatus::running);
        filha = makeTask(loja.id, u"Testes do login"_s, TaskStatus::waiting);
        filha.parentID = login.id;
        neta = makeTask(loja.id, u"Revisar mensagens"_s, TaskStatus::review);
        neta.parentID = filha.id;
        pagamento = makeTask(loja.id, u"Pagamento por Pix"_s, TaskStatus::review);
        revisar = makeTask(loja.id, u"Trocar o logo"_s, TaskStatus::review);
        parada = makeTask(loja.id, u"Limpar o CSS"_s, TaskStatus::idle);
        artigo = makeTask(blog.id, u"Novo artigo"_s, TaskStatus::idle);
        for (TaskItem *t : {&maestro, &login, &filha, &neta, &pagamento, &revisar, &parada, &artigo})
            add(*t);
        Turn today = makeTurn(1, 4, 1);
        today.date = store->now();
        store->update(login.id, [&](TaskItem &t) { t.turns = {today}; });

        ScheduledRequest once;
        once.projectID = loja.id;
        once.prompt = u"Atualizar as dependências\ne rodar os testes"_s;
        once.label = u"Mais tarde"_s;
        once.runAt = QDateTime(QDate(2026, 3, 2), QTime(18, 30));
        ScheduledRequest routine = once;
        routine.id = QUuid::createUuid();
        routine.prompt = u"Resumo do dia"_s;
        routine.label = u"Todo dia"_s;
        routine.useMaestro = true;
        routine.repeatRule = RepeatRule{};
        routine.paused = true;
        store->catalog().setScheduled({once, routine});
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); };
        AppStore::setShared(store.get());
        loja = makeProject(u"loja"_s);
        blog = makeProject(u"blog"_s);
        api = makeProject(u"api"_s);
        antigo = makeProject(u"antigo"_s);
        antigo.closed = true;
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void noProjects()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QCOMPARE(screen.item(u"listTitle"_s)->property("text").toString(), u"Projetos"_s);
        QCOMPARE(screen.item(u"emptyText"_s)->property("text").toString(),
                 u"Nenhum projeto ainda. Adicione a pasta de um projeto pra começar (com ou sem git)."_s);
        QVERIFY(screen.item(u"addProjectButton"_s));
        QCOMPARE(screen.item(u"stepsText"_s)->property("text").toString(), u"0 passos salvos hoje"_s);
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"closedProjectsButton"_s)->isVisible());
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"waitingRow"_s)->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"sidebar"_s, u"empty"_s));

        // Grouping by state with no open project still shows the project body.
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"listTitle"_s)->property("text").toString(), u"Projetos"_s);
        const auto *byState = screen.rootObject()->findChild<QQuickItem *>(u"stateSections"_s);
        QVERIFY(!byState || !byState->isVisible());
    }

    // A long project makes only the rows the sidebar shows; scrolling to
    // the end makes the last ones, and a click there opens that task.
    void longListsMakeOnlyTheRowsShown()
    {
        store->catalog().setProjects({loja});
        QList<TaskItem> many;
        for (int i = 0; i < 300; ++i)
            many.append(makeTask(loja.id, u"Tarefa %1"_s.arg(i, 3, 10, QLatin1Char('0')), TaskStatus::idle));
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(many); });
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QQuickItem *rows = screen.item(u"projectRows"_s);
        QVERIFY(rows);
        const auto made = [&] {
            int n = 0;
            for (QQuickItem *child : qobject_cast<QQuickItem *>(rows->property("contentItem").value<QObject *>())->childItems())
                n += child->objectName().startsWith(u"taskSlot-"_s) ? 1 : 0;
            return n;
        };
        QVERIFY2(made() > 5 && made() < 60, qPrintable(QString::number(made())));
        QVERIFY(!findItem(qobject_cast<QQuickItem *>(screen.rootObject()), u"taskSlot-"_s + idText(many.last().id)));

        auto *scroll = qobject_cast<QQuickItem *>(screen.item(u"sidebarScroll"_s));
        QVERIFY(scroll);
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        QVERIFY(screen.nextFrame());
        QVERIFY2(made() < 60, qPrintable(QString::number(made())));
        QQuickItem *last = findItem(qobject_cast<QQuickItem *>(screen.rootObject()), u"taskSlot-"_s + idText(many.last().id));
        QVERIFY(last);
        QVERIFY(screen.click(last));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(many.last().id));
    }

    void projectsWithTasks()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"sidebar"_s, u"projects"_s));

        QQuickItem *section = screen.item(u"projectSection-loja"_s);
        QVERIFY(section);
        QCOMPARE(screen.item(section, u"taskCount"_s)->property("text").toString(), u"7"_s);
        QCOMPARE(screen.item(u"stepsText"_s)->property("text").toString(), u"1 passo salvo hoje"_s);
        QQuickItem *waiting = screen.item(u"waitingRow"_s);
        QVERIFY(waiting);
        QCOMPARE(screen.item(waiting, u"badge"_s)->isVisible(), true);

        // A task's row selects it.
        QVERIFY(screen.click(u"taskSlot-"_s + idText(pagamento.id)));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(pagamento.id));
        QVERIFY(!screen.item(u"homeRow"_s)->property("selected").toBool());

        // One task's change keeps every row.
        DelegateWatch rows(screen.item(section, u"projectRows"_s));
        QVERIFY(rows.watched() >= 7);
        store->update(login.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QVERIFY(screen.nextFrame());
        QCOMPARE(rows.lost(), 0);
        QCOMPARE(rows.created(), 0);

        // The waiting row opens the waiting task.
        QVERIFY(screen.click(u"waitingRow"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(filha.id));

        // Review-all marks the ready tasks (four now) as reviewed.
        QQuickItem *review = screen.item(section, u"reviewAllButton"_s);
        QVERIFY(screen.click(review));
        QVERIFY(screen.waitUntil([&] { return store->task(neta.id)->status == TaskStatus::idle; },
                                 u"the ready tasks reviewed"_s));
        for (const TaskItem &t : {login, neta, pagamento, revisar})
            QCOMPARE(store->task(t.id)->status, TaskStatus::idle);
        QCOMPARE(store->task(filha.id)->status, TaskStatus::waiting);

        // The header folds the rows away and back; the fold is kept.
        QVERIFY(screen.click(screen.item(section, u"projectHeader"_s)));
        QVERIFY(store->settings().collapsedProjects().contains(loja.id));
        QVERIFY(screen.waitUntil([&] { return !section->findChild<QQuickItem *>(u"projectBody"_s)->isVisible(); },
                                 u"the rows folded away"_s));
        QVERIFY(screen.render(u"sidebar"_s, u"folded"_s));
        QVERIFY(screen.click(screen.item(section, u"projectHeader"_s)));
        QVERIFY(!store->settings().collapsedProjects().contains(loja.id));
        QVERIFY(screen.waitUntil([&] { return section->findChild<QQuickItem *>(u"projectBody"_s)->isVisible(); },
                                 u"the rows back"_s));
    }

    // Grouped by state, the sidebar lists every task that is not archived
    // under its state's header, the Maestro among the working ones, in the
    // order waiting, running, review, idle; a header folds its rows away.
    void byStateListsEveryState()
    {
        fill();
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"listTitle"_s)->property("text").toString(), u"Tarefas"_s);
        QQuickItem *noTasks = findItem(screen.window()->contentItem(), u"noTasks"_s);
        QVERIFY(noTasks);
        QVERIFY(!noTasks->isVisible());

        const QStringList headers{u"waiting"_s, u"running"_s, u"review"_s, u"idle"_s};
        const QList<int> counts{1, 2, 3, 2};
        qreal above = -1;
        for (int i = 0; i < headers.size(); ++i) {
            QQuickItem *header = screen.item(u"groupHeader-"_s + headers[i]);
            QVERIFY(header);
            QVERIFY2(header->height() > 0 && header->width() > 0, qPrintable(headers[i]));
            QCOMPARE(screen.item(header, u"groupCount"_s)->property("text").toString(), QString::number(counts[i]));
            const qreal y = header->mapToScene({0, 0}).y();
            QVERIFY2(y > above, qPrintable(headers[i]));
            above = y;
        }
        // Every task's row is there and drawn, the Maestro's too, each
        // naming its project.
        for (const TaskItem &t : {maestro, login, filha, neta, pagamento, revisar, parada, artigo}) {
            QQuickItem *row = nullptr;
            for (QQuickItem *r : itemsNamed(screen.window()->contentItem(), u"taskRow"_s)) {
                if (r->property("taskId").toString() == idText(t.id) && r->isVisible())
                    row = r;
            }
            QVERIFY2(row, qPrintable(t.title));
            QVERIFY2(row->height() > 0, qPrintable(t.title));
            QVERIFY(row->property("showProject").toBool());
        }
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"sidebar"_s, u"by-state"_s));

        // A click on a row opens its task; the review header folds its rows.
        QQuickItem *first = nullptr;
        for (QQuickItem *r : itemsNamed(screen.window()->contentItem(), u"taskRow"_s)) {
            if (r->property("taskId").toString() == idText(revisar.id) && r->isVisible())
                first = r;
        }
        QVERIFY(screen.click(first));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(revisar.id));
        QVERIFY(screen.click(u"groupHeader-review"_s));
        QVERIFY(store->settings().collapsedStateGroups().contains(u"review"_s));
    }

    void navigationRows()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QVERIFY(screen.item(u"homeRow"_s)->property("selected").toBool());
        QVERIFY(screen.click(u"agentsRow"_s));
        QVERIFY(store->navigation().showingAgents());
        QVERIFY(screen.item(u"agentsRow"_s)->property("selected").toBool());
        QVERIFY(!screen.item(u"homeRow"_s)->property("selected").toBool());
        QVERIFY(screen.click(u"homeRow"_s));
        QVERIFY(!store->navigation().showingAgents());
        QVERIFY(screen.item(u"homeRow"_s)->property("selected").toBool());
    }

    // Closing a project whose agents still work asks first; cancelling
    // keeps it, confirming closes it and keeps its tasks.
    void closingAsksFirst()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QQuickItem *section = screen.item(u"projectSection-loja"_s);
        QVERIFY(screen.click(screen.item(section, u"projectHeader"_s), Qt::RightButton));
        QVERIFY(opened(screen, u"projectMenu"_s, section));
        QVERIFY(screen.click(u"closeProject"_s));
        QVERIFY(opened(screen, u"closeQuestion"_s, section));
        QQuickItem *message = screen.item(u"closeMessage"_s);
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(),
                 u"2 tarefas ainda estão trabalhando ou esperando você. Elas continuam rodando e voltam quando você reabrir o projeto."_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"sidebar"_s, u"close-question"_s));
        QVERIFY(screen.click(u"closeCancel"_s));
        QVERIFY(!store->project(loja.id)->isClosed());

        QVERIFY(screen.click(screen.item(section, u"projectHeader"_s), Qt::RightButton));
        QVERIFY(opened(screen, u"projectMenu"_s, section));
        QVERIFY(screen.click(u"closeProject"_s));
        QVERIFY(opened(screen, u"closeQuestion"_s, section));
        QVERIFY(findItem(screen.window()->contentItem(), u"projectSection-loja"_s));
        QVERIFY(screen.click(u"closeConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return store->project(loja.id)->isClosed(); }, u"the project closed"_s));
        QCOMPARE(store->taskCount(loja.id), 7);
        QVERIFY(screen.waitUntil([&] { return !findItem(screen.window()->contentItem(), u"projectSection-loja"_s); },
                                 u"the section gone"_s));
        QVERIFY(screen.item(u"closedProjectsButton"_s));
    }

    void closedProjects()
    {
        fill();
        Project velho = makeProject(u"velho"_s);
        velho.closed = true;
        store->catalog().setProjects({loja, blog, api, antigo, velho});
        add(makeTask(velho.id, u"Migrar"_s));
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QVERIFY(screen.click(u"closedProjectsButton"_s));
        QVERIFY(opened(screen, u"closedProjectsList"_s));
        QVERIFY(screen.item(u"closedRow-antigo"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"sidebar"_s, u"closed-projects"_s));

        // Forgetting one of two keeps the list open with one row fewer.
        QVERIFY(screen.click(screen.item(screen.item(u"closedRow-velho"_s), u"moreActions"_s)));
        QVERIFY(opened(screen, u"closedRowMenu"_s, screen.item(u"closedRow-velho"_s)));
        QVERIFY(screen.click(u"forgetProject"_s));
        QVERIFY(opened(screen, u"forgetQuestion"_s));
        QCOMPARE(screen.item(u"forgetMessage"_s)->property("text").toString(),
                 u"O Varnel esquece o projeto e as tarefas. A cópia da tarefa é apagada; o branch dela fica no repositório. A pasta do projeto não é tocada."_s);
        QVERIFY(screen.click(u"forgetConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return !store->project(velho.id); }, u"the project forgotten"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.item(u"closedRow-antigo"_s));

        // Reopening closes the list; the last closed one gone, the button goes.
        QVERIFY(screen.click(screen.item(screen.item(u"closedRow-antigo"_s), u"reopenButton"_s)));
        QVERIFY(!store->project(antigo.id)->isClosed());
        QVERIFY(screen.waitUntil([&] {
            auto *button = screen.rootObject()->findChild<QQuickItem *>(u"closedProjectsButton"_s);
            return !button->isVisible();
        }, u"the closed-projects button gone"_s));
        // The list lays its new section out on its next polish.
        QVERIFY(screen.waitUntil([&] {
            return findItem(qobject_cast<QQuickItem *>(screen.rootObject()), u"projectSection-antigo"_s) != nullptr;
        }, u"the reopened project's section"_s));
    }

    void scheduledRequests()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, sidebarSize));
        QQuickItem *row = screen.item(u"scheduledRow-Resumo do dia"_s);
        QCOMPARE(screen.item(row, u"scheduledLine"_s)->property("text").toString(), u"Todo dia · pausada"_s);
        // A screen reader finds each row and reads what it says.
        QStringList spoken;
        spokenOfRole(QAccessible::queryAccessibleInterface(screen.window()), QAccessible::ListItem, spoken);
        QVERIFY2(spoken.contains(u"Resumo do dia, Todo dia · pausada"_s), qPrintable(spoken.join(u" | "_s)));
        QCOMPARE(spoken.filter(u"Resumo do dia"_s).size(), 1);
        QCOMPARE(screen.item(row, u"scheduledSymbol"_s)->property("symbol").toString(), u"repeat"_s);
        // The buttons show only under the pointer.
        QVERIFY(!row->findChild<QQuickItem *>(u"runNow"_s)->isVisible());
        QVERIFY(screen.hover(row));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.item(row, u"runNow"_s));
        QVERIFY(screen.allControlsNamed());
        // A routine is cancelled only after the question.
        QVERIFY(screen.click(screen.item(row, u"cancelSchedule"_s)));
        QVERIFY(opened(screen, u"routineCancelQuestion"_s));
        QCOMPARE(store->catalog().scheduled().size(), 2);
        QVERIFY(screen.click(u"routineCancelCancel"_s));
        QObject *question = screen.rootObject()->findChild<QObject *>(u"routineCancelQuestion"_s);
        QVERIFY(screen.waitUntil([&] { return !question->property("visible").toBool(); }, u"the question closed"_s));
        QCOMPARE(store->catalog().scheduled().size(), 2);
        QVERIFY(screen.hover(row));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(screen.item(row, u"cancelSchedule"_s)));
        QVERIFY(opened(screen, u"routineCancelQuestion"_s));
        QVERIFY(screen.click(u"routineCancelConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return store->catalog().scheduled().size() == 1; }, u"the routine cancelled"_s));
        store->catalog().setScheduled({});
        QVERIFY(screen.nextFrame());
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"scheduledSection"_s)->isVisible());
    }
};

QTEST_MAIN(SidebarTest)
#include "tst_sidebar.moc"
