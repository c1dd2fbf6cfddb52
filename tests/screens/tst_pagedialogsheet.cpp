// What a page asks, shown over the page's window in the app's own dialog:
// the page's host, its message, "Cancelar" and "OK"; a text, a user name
// and password typed in are what the page gets; Escape refuses; the page's
// menu in the app's words. Every control named; pictures dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Browser/PageDialog.h"
#include "BrowserChrome/PageDialogHost.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Puts a dialog or menu over a plain page scene, drives it with the mouse and keyboard, and checks
// what its callback receives. Each case builds a PageDialog with a callback that fills an
// optional, hands it to PageDialogHost together with the screen's engine and window, and waits
// until it is visible before touching it. The answer is read only once the optional holds a value,
// because showing and answering are both awaited rather than assumed to be immediate.
const QByteArray hostQml = R"(import QtQuick
import Varnel.Design
Rectangle {
    color: Theme.ink
    Text { x: 40; y: 40; text: "Loja"; font.pixelSize: 32; color: Theme.text }
})";

// Searches the whole window, since the dialog lies over the page and is not part of its QML. An
// item that exists but is hidden does not count, so the same test serves for waiting until the
// dialog appears and until it has gone.
bool shows(ScreenTest &screen, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            return true;
    return false;
}

} // namespace

class PageDialogSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }
    void init() { StoreTest::resetCase(); }

    // The columns "accepted" and "text" are not fetched in the test; QTEST reads them by name, so
    // renaming one here means changing it there too. An empty "typed" skips the typing step.
    void answers_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("press");   // the button pressed, or "Escape"
        QTest::addColumn<QString>("typed");   // typed into the first field
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::newRow("alert") << "alert" << "pageDialogAccept" << "" << true << "";
        QTest::newRow("confirm cancelled") << "confirm" << "pageDialogCancel" << "" << false << "";
        QTest::newRow("confirm escaped") << "confirm" << "Escape" << "" << false << "";
        QTest::newRow("prompt") << "prompt" << "pageDialogAccept" << "Ana" << true << "Ana";
        QTest::newRow("login") << "login" << "pageDialogAccept" << "maria" << true << "maria";
    }

    void answers()
    {
        QFETCH(QString, made);
        QFETCH(QString, press);
        QFETCH(QString, typed);
        ScreenTest screen;
        QVERIFY(screen.loadText(hostQml, {900, 620}));
        // Empty until the callback runs, which keeps a refusal (an answer with accepted false)
        // apart from no answer yet.
        std::optional<PageDialog::Answer> answer;
        const auto record = [&answer](const PageDialog::Answer &a) { answer = a; };
        const QUrl site(u"http://loja.test:5173/"_s);
        // The last branch takes any other name as a login, so a new kind of row needs its own
        // branch here.
        PageDialog *dialog = made == u"alert" ? PageDialog::alert(site, u"Pedido salvo."_s, record)
            : made == u"confirm" ? PageDialog::confirm(site, u"Apagar o carrinho inteiro?"_s, record)
            : made == u"prompt"  ? PageDialog::prompt(site, u"Como você se chama?"_s, QString(), record)
                                 : PageDialog::login(site, u"Área restrita"_s, false, record);
        PageDialogHost::show(*screen.engine(), screen.window(), dialog);
        QVERIFY(screen.waitUntil([&] { return shows(screen, u"pageDialog"_s); }, u"the dialog"_s));
        // The title shows the host alone: the scheme and the port 5173 of the site's address are
        // left out.
        QCOMPARE(screen.item(u"pageDialogTitle"_s)->property("text").toString(), u"loja.test"_s);
        QCOMPARE(screen.item(u"pageDialogAccept"_s)->property("text").toString(),
                 made == u"login" ? u"Entrar"_s : u"OK"_s);
        if (made != u"alert")
            QCOMPARE(screen.item(u"pageDialogCancel"_s)->property("text").toString(), u"Cancelar"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"pagedialog"_s, made));
        // No field is clicked before the first text, so this also relies on the dialog giving its
        // first field the focus when it opens. The password field has to be clicked, or its text
        // would go into the user name.
        if (!typed.isEmpty()) {
            QVERIFY(screen.type(typed));
            if (made == u"login") {
                QVERIFY(screen.click(u"pageDialogPassword"_s));
                QVERIFY(screen.type(u"segredo"_s));
            }
        }
        // "Escape" stands for the key; any other value is the object name of the button to click.
        if (press == u"Escape")
            QVERIFY(screen.key(Qt::Key_Escape));
        else
            QVERIFY(screen.click(press));
        QVERIFY(screen.waitUntil([&] { return answer.has_value(); }, u"the answer"_s));
        QTEST(answer->accepted, "accepted");
        QTEST(answer->text, "text");
        if (made == u"login")
            QCOMPARE(answer->password, u"segredo"_s);
        // Answered, the dialog goes.
        QVERIFY(screen.waitUntil([&] { return !shows(screen, u"pageDialog"_s); }, u"the dialog gone"_s));
    }

    void theMenuIsTheApps()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(hostQml, {900, 620}));
        std::optional<PageDialog::Answer> answer;
        // Each entry is an id, a label and whether it can be chosen. The ids have gaps on purpose
        // of the check: "3" is the third entry, so an answer of "3" shows that the id comes back
        // and not the position. The ids also name the rows, as in pageMenu_3.
        PageDialog *dialog = PageDialog::menu({{u"0"_s, u"Voltar"_s, false}, {u"1"_s, u"Avançar"_s, false},
                                               {u"3"_s, u"Recarregar"_s, true}, {u"5"_s, u"Copiar"_s, true}},
                                              QPointF(120, 90), [&answer](const PageDialog::Answer &a) { answer = a; });
        PageDialogHost::show(*screen.engine(), screen.window(), dialog);
        QVERIFY(screen.waitUntil([&] { return shows(screen, u"pageMenu_3"_s); }, u"the menu"_s));
        QCOMPARE(screen.item(u"pageMenu_0"_s)->property("text").toString(), u"Voltar"_s);
        // An entry that cannot be chosen is still listed with its label, only disabled.
        QVERIFY(!screen.item(u"pageMenu_0"_s)->isEnabled());
        QVERIFY(screen.render(u"pagedialog"_s, u"menu"_s));
        QVERIFY(screen.click(u"pageMenu_3"_s));
        QVERIFY(screen.waitUntil([&] { return answer.has_value(); }, u"the choice"_s));
        QVERIFY(answer->accepted);
        QCOMPARE(answer->text, u"3"_s);
    }
};

QTEST_MAIN(PageDialogSheetTest)
#include "tst_pagedialogsheet.moc"
