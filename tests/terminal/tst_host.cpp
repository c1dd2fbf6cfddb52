// A task's terminal stays on the screen that shows it when another screen
// holding the same task's terminal goes away (a detached window closing, a
// screen being replaced): the host being torn down never takes the terminal
// for itself, nor starts one.

#include "support/FakeTerminalOwner.h"

#include "Terminal/TerminalHost.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

class HostTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    int launches = 0;
    std::optional<FakeTerminalOwner> owner;

    TerminalHost *host(QQuickItem *parent, const QUuid &id, QSizeF size)
    {
        auto *h = new TerminalHost(parent);
        h->setParentItem(parent);
        h->setWorktree(folder.path());
        h->setSize(size);
        h->setTaskId(id.toString());
        return h;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(u"VarnelTests"_s);
        QCoreApplication::setApplicationName(u"terminal-host"_s);
        TerminalManager &manager = TerminalManager::shared();
        QProcessEnvironment env;
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        env.insert(u"HOME"_s, folder.path());
        env.insert(u"SHELL"_s, u"/bin/sh"_s);
        manager.setApplicationEnvironment(env);
        manager.setDataRoot(folder.filePath(u"home"_s));
        owner.emplace(manager);
        owner->onLaunch = [this](const TerminalTask &, const std::optional<QString> &) {
            ++launches;
            return TerminalLaunch{};
        };
    }

    // Two screens of one task: the shown one holds the terminal, the other
    // (hidden behind it, or in a closing window) is torn down.
    void closingScreenLeavesTheTerminalWhereItIs_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("a hidden screen goes away") << false;
        QTest::newRow("another window closes") << true;
    }

    void closingScreenLeavesTheTerminalWhereItIs()
    {
        QFETCH(bool, wholeWindow);
        const QUuid id = QUuid::createUuid();
        QQuickWindow window;
        window.resize(800, 400);
        auto *other = new QQuickWindow;
        other->resize(400, 400);
        QQuickItem *otherRoot = wholeWindow ? other->contentItem() : window.contentItem();
        auto *screen = new QQuickItem(otherRoot);
        screen->setParentItem(otherRoot);
        TerminalHost *leaving = host(screen, id, {400, 300});
        TerminalHost *shown = host(window.contentItem(), id, {400, 300});
        if (!wholeWindow)
            screen->setVisible(false);
        window.show();
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<TerminalItem> item = TerminalViews::shared().item(id);
        QVERIFY(item);
        QCOMPARE(item->parentItem(), shown);
        const int launchesBefore = launches;

        QPointer<TerminalHost> gone = leaving;
        if (wholeWindow)
            delete other;
        else
            delete screen;
        QVERIFY(!gone);
        QVERIFY(item);
        QCOMPARE(item->parentItem(), shown);
        QCOMPARE(TerminalViews::shared().item(id), item.data());
        QCOMPARE(launches, launchesBefore);
        if (!wholeWindow)
            delete other;
        TerminalManager::shared().close(id);
    }
};

QTEST_MAIN(HostTest)
#include "tst_host.moc"
