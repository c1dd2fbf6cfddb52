// The sync chip's and popover's view models over real repositories with a
// bare remote: what the chip shows for each state, the popover's texts and
// buttons, and push and pull run through the popover.

#include "Delivery/GitSyncMonitor.h"
#include "Sync/GitSyncChipModel.h"
#include "Sync/GitSyncPopoverModel.h"

#include "delivery/GitSyncRig.h"
#include "store/StoreTestEnv.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

enum class State { InStep, Ahead, Behind, Diverged, NoUpstream };

void arrange(SyncRig::Remote &remote, State state)
{
    switch (state) {
    case State::InStep:
        break;
    case State::Ahead:
        remote.commitHere(u"a.txt"_s);
        remote.commitHere(u"b.txt"_s);
        break;
    case State::Behind:
        remote.commitThere(u"c.txt"_s);
        break;
    case State::Diverged:
        remote.commitHere(u"a.txt"_s);
        remote.commitHere(u"b.txt"_s);
        remote.commitThere(u"c.txt"_s);
        break;
    case State::NoUpstream:
        remote.project.git({u"checkout"_s, u"-q"_s, u"-b"_s, u"sozinho"_s});
        break;
    }
}

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

Q_DECLARE_METATYPE(State)

class TestGitSyncModels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<GitSyncMonitor> monitor;
    std::unique_ptr<SyncRig::Remote> remote;
    Project project;

    // The project in `state`, as the monitor knows it after a refresh.
    void prepare(State state, const QString &remoteAddress = {})
    {
        remote = std::make_unique<SyncRig::Remote>();
        arrange(*remote, state);
        project = makeProject(u"loja"_s);
        project.path = remote->project.path();
        store->catalog().setProjects({project});
        QCoro::waitFor(monitor->refresh(project, true));
        if (!remoteAddress.isEmpty()) {
            remote->project.git({u"remote"_s, u"set-url"_s, u"origin"_s, remoteAddress});
            QCoro::waitFor(monitor->refresh(project, false));
        }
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
        monitor = std::make_unique<GitSyncMonitor>(store.get());
    }

    void cleanup()
    {
        remote.reset();
        monitor.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void chipShowsTheState_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("diverged");
        QTest::newRow("in step") << State::InStep << false << u"✓"_s << false;
        QTest::newRow("ahead") << State::Ahead << true << u"↑2"_s << false;
        QTest::newRow("behind") << State::Behind << true << u"↓1"_s << false;
        QTest::newRow("diverged") << State::Diverged << true << u"↑2 ↓1"_s << true;
        QTest::newRow("no upstream") << State::NoUpstream << false << QString() << false;
    }
    void chipShowsTheState()
    {
        QFETCH(State, state);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        QFETCH(bool, diverged);
        prepare(state);
        GitSyncChipModel chip(monitor.get());
        chip.setProjectId(idText(project.id));
        QVERIFY(monitor->isStarted());
        QCOMPARE(chip.isShown(), shown);
        QCOMPARE(chip.label(), label);
        QCOMPARE(chip.isDiverged(), diverged);
        if (state != State::NoUpstream)
            QCOMPARE(chip.help(), GitSync::explain(*monitor->status(project.id)));
    }

    void chipStaysWhileItsPopoverIsOpen()
    {
        prepare(State::Ahead);
        GitSyncChipModel chip(monitor.get());
        chip.setProjectId(idText(project.id));
        chip.setOpen(true);
        QSignalSpy changed(&chip, &GitSyncChipModel::changed);
        // In step now (the user pushed from a terminal).
        remote->project.git({u"push"_s, u"-q"_s});
        QCoro::waitFor(monitor->refresh(project, false));
        QVERIFY(changed.count() >= 1);
        QVERIFY(chip.isShown());
        QCOMPARE(chip.label(), u"✓"_s);
        chip.setOpen(false);
        QVERIFY(!chip.isShown());
    }

    void popoverTextsAndButtons_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("address"); // empty: the bare folder
        QTest::addColumn<bool>("push");
        QTest::addColumn<bool>("pull");
        QTest::addColumn<QString>("pushHelp");
        QTest::addColumn<QString>("pullHelp");
        QTest::addColumn<QString>("open"); // empty: no open button
        QTest::addColumn<QString>("page");
        QTest::newRow("ahead on GitHub") << State::Ahead << u"git@github.com:ana/loja.git"_s << true << false
                                         << u"git push"_s << u"Nada novo pra puxar."_s << u"Abrir no GitHub"_s
                                         << u"https://github.com/ana/loja/tree/main"_s;
        QTest::newRow("behind on another site") << State::Behind << u"https://ana:segredo@git.example.org/ana/loja"_s
                                                << false << true << u"Nada seu pra enviar."_s
                                                << u"git pull --ff-only"_s << u"Abrir no site"_s
                                                << u"https://git.example.org/ana/loja"_s;
        QTest::newRow("diverged on disk") << State::Diverged << QString() << true << true << u"git push"_s
                                          << u"git pull --ff-only"_s << QString() << QString();
        QTest::newRow("file address") << State::Ahead << u"file:///srv/loja.git"_s << true << false << u"git push"_s
                                      << u"Nada novo pra puxar."_s << QString() << QString();
    }
    void popoverTextsAndButtons()
    {
        QFETCH(State, state);
        QFETCH(QString, address);
        QFETCH(bool, push);
        QFETCH(bool, pull);
        QFETCH(QString, pushHelp);
        QFETCH(QString, pullHelp);
        QFETCH(QString, open);
        QFETCH(QString, page);
        prepare(state, address);
        GitSyncPopoverModel popover(store.get(), monitor.get());
        popover.setProjectId(idText(project.id));
        QCOMPARE(popover.projectName(), u"loja"_s);
        QVERIFY(popover.hasStatus());
        QCOMPARE(popover.branchLine(), u"main ↔ origin/main"_s);
        QCOMPARE(popover.explanation(), GitSync::explain(*monitor->status(project.id)));
        QCOMPARE(popover.activity(), QString());
        QCOMPARE(popover.pushEnabled(), push);
        QCOMPARE(popover.pullEnabled(), pull);
        QCOMPARE(popover.pushHelp(), pushHelp);
        QCOMPARE(popover.pullHelp(), pullHelp);
        QCOMPARE(popover.canOpenPage(), !open.isEmpty());
        if (!open.isEmpty()) {
            QCOMPARE(popover.openLabel(), open);
            QCOMPARE(popover.pageUrl().toString(), page);
        }
    }

    void popoverWithoutAStatus()
    {
        prepare(State::NoUpstream);
        GitSyncPopoverModel popover(store.get(), monitor.get());
        popover.setProjectId(idText(project.id));
        QVERIFY(!popover.hasStatus());
        QCOMPARE(popover.branchLine(), QString());
        QCOMPARE(popover.explanation(), u"Este projeto não tem um branch ligado a um remoto agora."_s);
        QVERIFY(!popover.pushEnabled());
        QVERIFY(!popover.pullEnabled());
        QVERIFY(!popover.canOpenPage());
    }

    void pushAndPullThroughThePopover()
    {
        prepare(State::Ahead);
        GitSyncPopoverModel popover(store.get(), monitor.get());
        popover.setProjectId(idText(project.id));
        QSignalSpy finished(&popover, &GitSyncPopoverModel::finished);

        popover.push();
        QCOMPARE(popover.activity(), u"working"_s);
        QCOMPARE(popover.activityText(), u"Enviando…"_s);
        QVERIFY(!popover.pushEnabled());
        QVERIFY(!popover.pullEnabled());
        QVERIFY(popover.hasStatus());
        QVERIFY(finished.wait(60000));
        QCOMPARE(popover.activity(), u"done"_s);
        QCOMPARE(popover.activityText(), u"Enviado"_s);
        QCOMPARE(remote->remoteHead(), remote->project.head());
        // The monitor already knows, before the outcome showed.
        QCOMPARE(monitor->status(project.id)->ahead, 0);

        remote->commitThere(u"c.txt"_s);
        QCoro::waitFor(monitor->refresh(project, true));
        QVERIFY(popover.pullEnabled());
        popover.pull();
        QCOMPARE(popover.activity(), u"working"_s); // the last outcome is gone at once
        QCOMPARE(popover.activityText(), u"Puxando…"_s);
        QVERIFY(finished.wait(60000));
        QCOMPARE(popover.activityText(), u"Atualizado"_s);
        QCOMPARE(remote->project.head(), remote->remoteHead());
        QCOMPARE(monitor->status(project.id)->behind, 0);
    }

    void refusedPullKeepsTheWorkAndSaysWhy()
    {
        prepare(State::Diverged);
        const QString head = remote->project.head();
        GitSyncPopoverModel popover(store.get(), monitor.get());
        popover.setProjectId(idText(project.id));
        QSignalSpy finished(&popover, &GitSyncPopoverModel::finished);
        popover.pull();
        QVERIFY(finished.wait(60000));
        QCOMPARE(popover.activity(), u"error"_s);
        QVERIFY2(popover.activityText().startsWith(
                     u"Não dá pra só avançar: seu branch e o do remoto têm commits diferentes."_s),
                 qPrintable(popover.activityText()));
        QVERIFY(popover.activityText().contains(u"\n\n"_s));
        QCOMPARE(remote->project.head(), head);

        // The push is refused too, and says to pull first.
        popover.push();
        QCOMPARE(popover.activity(), u"working"_s);
        QVERIFY(finished.wait(60000));
        QVERIFY(popover.activityText().startsWith(u"O remoto tem commits que você ainda não tem."_s));

        // Opened again: the old outcome is gone.
        popover.reset();
        QCOMPARE(popover.activity(), QString());
        QVERIFY(popover.pushEnabled());
    }

    // Closing the popover does not stop a push; the popover opened anew
    // starts empty and the push, once done, still updates the chip.
    void reopenedPopoverKeepsNoOldAction()
    {
        prepare(State::Ahead);
        GitSyncPopoverModel popover(store.get(), monitor.get());
        popover.setProjectId(idText(project.id));
        QSignalSpy changed(monitor.get(), &GitSyncMonitor::statusChanged);
        popover.push();
        popover.reset();
        QCOMPARE(popover.activity(), QString());
        QVERIFY(changed.wait(60000));
        QCOMPARE(monitor->status(project.id)->ahead, 0);
        QCOMPARE(remote->remoteHead(), remote->project.head());
        QCOMPARE(popover.activity(), QString());
    }
};

QTEST_MAIN(TestGitSyncModels)
#include "tst_gitsyncmodels.moc"
