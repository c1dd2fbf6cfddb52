// The window's error alert read out: its title, what went wrong and where
// the search for agents looked are in the accessibility tree with their
// words, and the alert itself says what it is, for a failure, for an
// avatar the agent could not make and for a first run without agents.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ScreenTest.h"
#include "support/UnreadTexts.h"

#include "Agents/AgentSearch.h"
#include "Git/GitError.h"
#include "Model/AgentProfile.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Each row puts a fresh store into one error state, loads the alert pane and compares the
// accessibility tree with the texts the items hold. The cause column picks how the state is
// reached: an error reported directly, an avatar generation that throws, or a search that found no
// agent. The state is in place before the pane loads, and the same checks then run for all three,
// with extra ones for the avatar and the missing agent.
const QByteArray alertQml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens

Rectangle {
    color: Theme.panel
    ErrorAlertPane { model: WindowModel {} }
}
)";

} // namespace

class ErrorAlertTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The shared pointer is a plain one; the fixture keeps ownership, so the store must
        // outlive every use through it.
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // Cleared before the store is destroyed, so the shared pointer never refers to a dead
        // object.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void everyTextIsReadOut_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("opening");
        // The opening is only the start of the expected text, since what follows depends on the
        // cause.
        QTest::newRow("a failure") << u"failure"_s << u"Algo deu errado"_s << u"Não deu para criar a cópia"_s;
        QTest::newRow("an avatar not made") << u"avatar"_s << u"Algo deu errado"_s << u"Não deu pra gerar o avatar."_s;
        QTest::newRow("no agent found") << u"no agent"_s << u"Nenhum agente ainda"_s
                                        << u"Não achei nenhuma CLI de agente"_s;
    }

    void everyTextIsReadOut()
    {
        QFETCH(QString, cause);
        QFETCH(QString, title);
        QFETCH(QString, opening);
        if (cause == u"failure"_s) {
            store->navigation().reportError(u"Não deu para criar a cópia: a pasta já existe."_s);
        } else if (cause == u"avatar"_s) {
            // The real generation, failing the way the agent's command does.
            fakeLooks(*store).generateAvatar = [](const QString &, const QString &) -> QByteArray {
                throw GitError(u"O Codex não gerou a imagem."_s);
            };
            store->generateAvatar(AgentProfile::ofKind(AgentKind::codex));
            // The error isn't expected at once, so this keeps the event loop turning until it
            // shows up, for at most 20 seconds. Loading the pane earlier could find no error to
            // show.
            QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value(), 20000);
        } else {
            // The search is filled in by hand, so the paths on show don't depend on the machine
            // that runs the test.
            AgentSearch search;
            search.shell = u"/bin/bash"_s;
            search.loginPath = u"/usr/local/bin:/usr/bin:/bin"_s;
            search.appPath = u"/home/ana/.local/bin:/usr/bin"_s;
            store->live().setAgentSearch(search);
            store->live().setAgentsMissing(true);
        }

        ScreenTest screen;
        QVERIFY(screen.loadText(alertQml, {400, 420}));
        const QStringList unread = unreadTexts(screen.window()->contentItem());
        // On failure the message lists the unread texts themselves, one per line.
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));

        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(screen.item(u"errorTitle"_s));
        // The query gives null for an item without an accessible interface; QVERIFY leaves the
        // test before the pointer is used.
        QVERIFY(heading);
        QCOMPARE(heading->role(), QAccessible::Heading);
        QCOMPARE(heading->text(QAccessible::Name), title);
        QQuickItem *textItem = screen.item(u"errorText"_s);
        const QString text = textItem->property("text").toString();
        QVERIFY2(text.startsWith(opening), qPrintable(text));
        QAccessibleInterface *body = QAccessible::queryAccessibleInterface(textItem);
        QVERIFY(body);
        QCOMPARE(body->role(), QAccessible::StaticText);
        // The spoken name must equal the whole text on screen, not just its opening.
        QCOMPARE(body->text(QAccessible::Name), text);
        // The message thrown by the fake must survive to the end of the text, after the general
        // opening.
        if (cause == u"avatar"_s)
            QVERIFY2(text.endsWith(u"O Codex não gerou a imagem."_s), qPrintable(text));
        if (cause == u"no agent"_s) {
            QQuickItem *details = screen.item(u"errorDetails"_s);
            QAccessibleInterface *where = QAccessible::queryAccessibleInterface(details);
            QVERIFY(where);
            QCOMPARE(where->text(QAccessible::Name), details->property("text").toString());
            // This ties the details to the search set above: the first folder of appPath has to be
            // read out after its label.
            QVERIFY(where->text(QAccessible::Name).contains(u"PATH do app: /home/ana/.local/bin"_s));
        }

        // The alert as a whole: announced with its title and what went wrong.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(screen.item(u"errorAlertPane"_s));
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), title);
        // Title and text are split between name and description, so a change that joins them in
        // the name fails here.
        QCOMPARE(alert->text(QAccessible::Description), text);
        QVERIFY(screen.allControlsNamed());
    }
};

// Unlike the row rules, this test shows a Qt Quick window and needs a GUI application.
QTEST_MAIN(ErrorAlertTest)
#include "tst_erroralert.moc"
