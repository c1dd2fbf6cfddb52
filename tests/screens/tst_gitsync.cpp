// The sync chip and popover on screen, over a fixture store whose projects
// are real checkouts of bare remotes: the chips in the sidebar's project
// headers for a branch ahead, behind and diverged; the popover opened, a push
// and a pull clicked through it, and the chip leaving once in step.

#include "Delivery/GitSyncMonitor.h"

#include "delivery/GitSyncRig.h"
#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The visible item named `name` under `root` in the item tree (popups live
// in the window's overlay, list rows in their list), or null.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *find(ScreenTest &screen, const QString &name)
{
    return findItem(screen.window()->contentItem(), name);
}

} // namespace

class TestGitSyncScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<SyncRig::Remote> ahead, behind, diverged;
    Project pAhead, pBehind, pDiverged;

    Project projectAt(const QString &name, const SyncRig::Remote &remote)
    {
        Project project = makeProject(name);
        project.path = remote.project.path();
        return project;
    }

    QString chipLabel(ScreenTest &screen, const QString &scope)
    {
        QQuickItem *holder = find(screen, scope);
        auto *label = findItem(holder, u"syncChipLabel"_s);
        auto *chip = findItem(holder, u"syncChip"_s);
        if (!label || !chip || chip->opacity() < 1)
            return QString();
        return label->property("text").toString();
    }

    QQuickItem *chipOf(ScreenTest &screen, const QString &scope)
    {
        return findItem(find(screen, scope), u"syncChip"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        ahead = std::make_unique<SyncRig::Remote>();
        ahead->commitHere(u"a.txt"_s);
        ahead->commitHere(u"b.txt"_s);
        behind = std::make_unique<SyncRig::Remote>();
        behind->commitThere(u"c.txt"_s);
        diverged = std::make_unique<SyncRig::Remote>();
        diverged->commitHere(u"a.txt"_s);
        diverged->commitHere(u"b.txt"_s);
        diverged->commitThere(u"c.txt"_s);
        pAhead = projectAt(u"loja"_s, *ahead);
        pBehind = projectAt(u"blog"_s, *behind);
        pDiverged = projectAt(u"api"_s, *diverged);
        store->catalog().setProjects({pAhead, pBehind, pDiverged});
        // The statuses of this case's projects, fetched.
        GitSyncMonitor *monitor = GitSyncMonitor::shared();
        for (const Project &p : {pAhead, pBehind, pDiverged})
            QCoro::waitFor(monitor->refresh(p, true));
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
        ahead.reset();
        behind.reset();
        diverged.reset();
    }

    void chipsInTheProjectHeaders()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    Sidebar { anchors.fill: parent }
})", QSize(268, 420)));
        QVERIFY(screen.waitUntil([&] {
            return chipLabel(screen, u"projectSection-loja"_s) == u"↑2"_s
                   && chipLabel(screen, u"projectSection-blog"_s) == u"↓1"_s
                   && chipLabel(screen, u"projectSection-api"_s) == u"↑2 ↓1"_s;
        }, u"the three chips"_s, 60000));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"gitsync"_s, u"sidebar"_s));
    }

    void popoverPushesAndPulls()
    {
        ScreenTest screen;
        const QString qml = uR"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    Column {
        x: 24
        y: 120
        spacing: 40
        GitSyncChip { objectName: "aheadChip"; projectId: "%1" }
        GitSyncChip { objectName: "behindChip"; projectId: "%2" }
        GitSyncChip { objectName: "divergedChip"; projectId: "%3" }
    }
})"_s.arg(idText(pAhead.id), idText(pBehind.id), idText(pDiverged.id));
        QVERIFY(screen.loadText(qml.toUtf8(), QSize(440, 300)));
        QVERIFY(screen.waitUntil([&] { return chipLabel(screen, u"divergedChip"_s) == u"↑2 ↓1"_s; },
                                 u"the chips"_s, 60000));
        QCOMPARE(chipLabel(screen, u"aheadChip"_s), u"↑2"_s);
        QCOMPARE(chipLabel(screen, u"behindChip"_s), u"↓1"_s);
        QVERIFY(screen.render(u"gitsync"_s, u"chips"_s));

        // Diverged: both buttons offered, the sentence says to pull first.
        QVERIFY(screen.click(chipOf(screen, u"divergedChip"_s)));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"syncExplanation"_s); },
                                 u"a popover"_s));
        QQuickItem *explanation = screen.item(u"syncExplanation"_s);
        QVERIFY(explanation);
        QVERIFY(explanation->property("text").toString().startsWith(u"Seu main e o do origin andaram"_s));
        QVERIFY(screen.item(u"syncPush"_s)->isEnabled());
        QVERIFY(screen.item(u"syncPull"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"gitsync"_s, u"popover-diverged"_s));
        // A second click on the chip closes it.
        QVERIFY(screen.click(chipOf(screen, u"divergedChip"_s)));
        QVERIFY(screen.waitUntil([&] { return !find(screen, u"syncExplanation"_s); },
                                 u"the popover closed"_s));

        // Ahead: push, then the chip says in step until the popover closes.
        QVERIFY(screen.click(chipOf(screen, u"aheadChip"_s)));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"syncPush"_s); },
                                 u"the push button"_s));
        QVERIFY(!screen.item(u"syncPull"_s)->isEnabled());
        QVERIFY(screen.click(u"syncPush"_s));
        QVERIFY(screen.waitUntil([&] {
            return find(screen, u"syncDone"_s) != nullptr;
        }, u"Enviado"_s, 60000));
        QCOMPARE(ahead->remoteHead(), ahead->project.head());
        QCOMPARE(chipLabel(screen, u"aheadChip"_s), u"✓"_s);
        QVERIFY(screen.render(u"gitsync"_s, u"popover-pushed"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return chipLabel(screen, u"aheadChip"_s).isEmpty(); }, u"the chip gone"_s));

        // Behind: pull fast-forwards.
        QVERIFY(screen.click(chipOf(screen, u"behindChip"_s)));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"syncPull"_s); },
                                 u"the pull button"_s));
        QVERIFY(!screen.item(u"syncPush"_s)->isEnabled());
        QVERIFY(screen.click(u"syncPull"_s));
        QVERIFY(screen.waitUntil([&] {
            return find(screen, u"syncDone"_s) != nullptr;
        }, u"Atualizado"_s, 60000));
        QCOMPARE(behind->project.head(), behind->remoteHead());
        QVERIFY(screen.render(u"gitsync"_s, u"popover-pulled"_s));
    }
};

QTEST_MAIN(TestGitSyncScreen)
#include "tst_gitsync.moc"
