// What a page asks of the person, in the app's words: the page's host as
// the title, the buttons, the login's message with the site's own words,
// colours as a page takes them, a menu row chosen only when enabled, one
// answer only, and a refusal for a dialog nobody can show or answer.

#include "Browser/PageDialog.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

using Answer = PageDialog::Answer;

// Builds dialogs through PageDialog's static makers and reads back what they would show and what
// they answer. Two tests run from tables, one for the texts and one for colour parsing. The last
// test is a single scenario in which one callback appends every answer to a shared list. Its
// checks go by position in that list, so each dialog must add exactly one entry and the steps
// cannot be reordered without renumbering them.
class TestPageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        // Picks the maker in words(); the other five columns are the expected texts.
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("alert") << "alert" << "alert" << "loja.test" << "Salvo!" << "OK" << "";
        // about:blank has no host, so the title falls back to a general word.
        QTest::newRow("confirm of a page with no host")
            << "blank confirm" << "confirm" << "Página" << "Apagar?" << "OK" << "Cancelar";
        QTest::newRow("leaving") << "leave" << "confirm" << "loja.test"
                                 << "Sair desta página? O que você preencheu nela pode se perder." << "Sair" << "Ficar";
        // The realm goes in with a space at each end and must come out trimmed, inside the quotes.
        QTest::newRow("login with the site's words")
            << "login" << "login" << "loja.test" << "O site pede usuário e senha pra entrar. Ele diz: “Área restrita”"
            << "Entrar" << "Cancelar";
        QTest::newRow("login of a proxy") << "proxy" << "login" << "loja.test"
                                          << "O proxy pede usuário e senha pra deixar a página passar." << "Entrar"
                                          << "Cancelar";
        QTest::newRow("several files") << "files" << "files" << "Escolher arquivos pra loja.test" << "" << "Escolher"
                                       << "Cancelar";
        QTest::newRow("a folder") << "folder" << "files" << "Escolher uma pasta pra loja.test" << "" << "Escolher"
                                  << "Cancelar";
    }

    void words()
    {
        QFETCH(QString, made);
        const QUrl site(QStringLiteral("http://loja.test:5173/carrinho"));
        // These dialogs are deleted unanswered, which calls back with a refusal, so the callback
        // must exist but can ignore it.
        const auto none = [](const Answer &) {};
        // The last branch takes any name not listed above it, so a new row needs its own branch or
        // it silently gets the folder dialog.
        PageDialog *dialog = made == u"alert" ? PageDialog::alert(site, QStringLiteral("Salvo!"), none)
            : made == u"blank confirm"
            ? PageDialog::confirm(QUrl(QStringLiteral("about:blank")), QStringLiteral("Apagar?"), none)
            : made == u"leave" ? PageDialog::leave(site, none)
            : made == u"login" ? PageDialog::login(site, QStringLiteral(" Área restrita "), false, none)
            : made == u"proxy" ? PageDialog::login(site, QString(), true, none)
            : made == u"files" ? PageDialog::files(site, true, false, none)
                               : PageDialog::files(site, false, true, none);
        QTEST(dialog->kindText(), "kind");
        QTEST(dialog->title(), "title");
        QTEST(dialog->message(), "message");
        QTEST(dialog->acceptText(), "accept");
        QTEST(dialog->cancelText(), "cancel");
        delete dialog;
    }

    void colors_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("color");
        QTest::newRow("six digits") << "3366FF" << "#3366ff";
        QTest::newRow("with the hash") << " #3366ff " << "#3366ff";
        // Each digit is doubled: 3, 6, f become 33, 66, ff.
        QTest::newRow("three digits") << "#36f" << "#3366ff";
        // An empty result is how colorText says the text is no colour.
        QTest::newRow("not a colour") << "azul" << "";
        // QColor itself would read eight digits as a colour with alpha; here they are refused.
        QTest::newRow("too long") << "#3366ff00" << "";
    }

    void colors()
    {
        QFETCH(QString, typed);
        QTEST(PageDialog::colorText(typed), "color");
    }

    void answersOnceAndRefusesWhatNobodyAnswers()
    {
        QList<Answer> answers;
        const auto record = [&answers](const Answer &answer) { answers.append(answer); };

        PageDialog *prompt = PageDialog::prompt(QUrl(), QStringLiteral("Nome?"), QStringLiteral("x"), record);
        prompt->accept(QStringLiteral("Ana"));
        // Comes after an answer, so neither this nor the delete below may add a second entry.
        prompt->reject();
        delete prompt;
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers.at(0).accepted);
        QCOMPARE(answers.at(0).text, QStringLiteral("Ana"));

        // Gone unanswered: refused.
        delete PageDialog::confirm(QUrl(), QStringLiteral("Certeza?"), record);
        QCOMPARE(answers.size(), 2);
        QVERIFY(!answers.at(1).accepted);

        // A colour that is not one keeps the page's.
        PageDialog *color = PageDialog::color(QUrl(), QStringLiteral("#000000"), record);
        color->accept(QStringLiteral("verde"));
        delete color;
        // Read after the delete, so the entry is there whether the refusal came from accept() or
        // from the dialog going away.
        QVERIFY(!answers.at(2).accepted);

        // A greyed menu row does nothing.
        PageDialog *menu = PageDialog::menu({{QStringLiteral("0"), QStringLiteral("Voltar"), false},
                                             {QStringLiteral("3"), QStringLiteral("Recarregar"), true}},
                                            QPointF(10, 20), record);
        // The disabled row is still listed; only choosing it has no effect.
        QCOMPARE(menu->menuItems().size(), 2);
        menu->choose(QStringLiteral("0"));
        delete menu;
        QVERIFY(!answers.at(3).accepted);

        // No presenter, or no window: refused at once.
        PageDialog::setPresenter({});
        QWindow window;
        // The window is valid here, so the missing presenter alone causes the refusal.
        PageDialog::present(&window, PageDialog::alert(QUrl(), QStringLiteral("oi"), record));
        QCOMPARE(answers.size(), 5);
        QVERIFY(!answers.at(4).accepted);
        bool shown = false;
        // The presenter owns the dialog it is handed and deletes it. It also holds a reference to
        // a local variable, so it must be unset before this test returns.
        PageDialog::setPresenter([&shown](QWindow *, PageDialog *dialog) {
            shown = true;
            dialog->accept();
            delete dialog;
        });
        // Now the presenter is set and the window is missing: the dialog is refused without the
        // presenter being called.
        PageDialog::present(nullptr, PageDialog::alert(QUrl(), QStringLiteral("oi"), record));
        QVERIFY(!shown);
        QVERIFY(!answers.at(5).accepted);
        PageDialog::present(&window, PageDialog::alert(QUrl(), QStringLiteral("oi"), record));
        QVERIFY(shown);
        QVERIFY(answers.at(6).accepted);
        PageDialog::setPresenter({});
        // Runs any deleteLater() still pending while the list that the callback writes to is
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// QWindow needs a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestPageDialog)
#include "tst_pagedialog.moc"
