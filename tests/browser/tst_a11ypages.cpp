// The accessibility check on the real web engine, one small page per case:
// each rule with its exact message and selector, what each rule lets pass,
// the caps (80 findings, 5 repeated ids, 8 low-contrast texts), how
// selectors are built, and a page that breaks the check.

#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "BrowserTools/A11yAudit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

namespace {

// A page in Portuguese with a title, around `body`.
QString page(const QString &body, const QString &style = QString())
{
    // Both texts go in with a single arg() call, which does not search inserted text again. With
    // two calls in a row, a "%2" inside the style would be taken for the place of the body.
    return QStringLiteral("<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Loja</title>"
                          "<style>%1</style></head><body>%2</body></html>")
        .arg(style, body);
}

// A 10 × 10 picture, so an image is drawn with a size.
const QString kPicture = QStringLiteral("style=\"width:10px;height:10px\" src=\"data:image/gif;base64,"
                                        "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\"");

// arg() replaces every %1 in the piece with the same number, counted from 0. That is how one piece
// can hold the same id twice: the first copy reads r0 and r0, the next r1 and r1.
QString repeated(const QString &html, int times)
{
    QString all;
    for (int i = 0; i < times; ++i)
        all += html.arg(i);
    return all;
}

} // namespace

// Each case goes through audit(), which writes the page to a file, loads it in a tab of its own
// and turns the findings into lines. The engine is shared by all cases and lives from
// initTestCase() to cleanupTestCase().
class A11yPagesTest : public QObject
{
    Q_OBJECT

private:
    // Handed to the engine as its data folder. It is declared before the engine and so is removed
    // after it.
    QTemporaryDir m_data;
    QTemporaryDir m_pages;
    std::unique_ptr<WebEngineBrowser> m_engine;
    // Counts up with every page, so no case loads an address that an earlier one has used.
    int m_next = 0;

    // The findings of the page, as "rule|severity|selector|message" lines;
    // "(no answer)" when the check gave nothing.
    QStringList audit(const QString &html)
    {
        const QString path = m_pages.filePath(QStringLiteral("page%1.html").arg(++m_next));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
            return {QStringLiteral("(not written)")};
        // Flushes the text to disk; the engine opens the file by its path and would otherwise find
        // it empty or cut short.
        file.close();
        BrowserTab tab(std::nullopt, m_pages.filePath(QStringLiteral("shots")),
                       m_engine->makePage(std::nullopt, BrowserDevice::desktop));
        // Set up before load(), so that the signal cannot slip by before anyone listens.
        QSignalSpy finished(tab.page(), &BrowserPage::finished);
        tab.load(QUrl::fromLocalFile(path));
        if (!finished.wait(20000))
            return {QStringLiteral("(not loaded)")};
        // Runs the event loop until the coroutine has ended. The tab is a local of this function
        // and therefore outlives the check that uses it.
        const std::optional<QList<A11yIssue>> found = QCoro::waitFor(A11yAudit::run(&tab));
        // No answer is different from no findings: the second gives an empty list, which is what a
        // page without faults must return.
        if (!found)
            return {QStringLiteral("(no answer)")};
        QStringList lines;
        // A finding about the whole page has an empty selector and shows as two bars in a row, as
        // in "idioma|aviso||...".
        for (const A11yIssue &issue : *found)
            lines.append(QStringList{issue.rule, issue.severity, issue.selector, issue.message}.join(u'|'));
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() keeps all the other tests from running.
        QVERIFY(m_data.isValid());
        QVERIFY(m_pages.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
    }

    // The engine has to go while the QApplication in main() still exists.
    void cleanupTestCase() { m_engine.reset(); }

    void rules_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("findings");

        // Holds at least one passing element for many of the rules: fields named in three ways,
        // hidden and submit inputs that need no label, a link named by its picture's alt, and
        // tabindex 0 and -1. The image of 0 by 0 pixels has no alt, but is not drawn and so not
        // reported. It is made from a copy, because replace() changes the string it is called on.
        QTest::newRow("a sound page")
            << page("<main><h1>Loja</h1><h2>Ofertas</h2><p>Tudo em dia.</p>"
                    "<label for=\"cep\">CEP</label><input id=\"cep\"><label>Nome <input></label>"
                    "<input aria-label=\"Busca\"><input type=\"hidden\"><input type=\"submit\" value=\"Ir\">"
                    "<button>Salvar</button><a href=\"/x\">Ver mais</a>"
                    "<img alt=\"\" " + kPicture + "><img " + QString(kPicture).replace("10px", "0px") + ">"
                    "<a href=\"/inicio\"><img alt=\"Início\" " + kPicture + "></a>"
                    "<div tabindex=\"0\">a</div><div tabindex=\"-1\">b</div></main>")
            << QStringList();
        // Written out in full because page() would add both the language and a title. A title of
        // nothing but spaces counts as missing.
        QTest::newRow("no language, no title")
            << QString("<!doctype html><html><head><title>  </title></head><body><p>Oi</p></body></html>")
            << QStringList{"idioma|aviso||A página não diz o idioma (<html lang=\"pt-BR\">).",
                           "titulo|aviso||A página não tem <title>."};
        QTest::newRow("an empty language")
            << QString("<!doctype html><html lang=\"\"><head><title>Loja</title></head><body></body></html>")
            << QStringList{"idioma|aviso||A página não diz o idioma (<html lang=\"pt-BR\">)."};
        // An empty alt is a valid answer for a decorative image, and an image with display:none is
        // skipped. In the selectors an id stands alone, and of the three classes only the first
        // two are kept.
        QTest::newRow("images without alt, only the visible ones")
            << page("<img id=\"logo\" " + kPicture + "><img alt=\"\" " + kPicture + ">"
                    "<img style=\"display:none\" src=\"x.gif\"><section><img class=\"foto grande capa\" " + kPicture
                    + "></section>")
            << QStringList{"imagem|erro|#logo|Imagem sem texto alternativo (alt).",
                           "imagem|erro|section > img.foto.grande|Imagem sem texto alternativo (alt)."};
        // The elements are empty and would have no area of their own, so each gets a size that
        // makes it visible. An aria-label of spaces is no name, while a title is one. The link
        // without href and the hidden button pass. Two of the buttons give the same selector, so
        // the same line is expected twice.
        QTest::newRow("buttons and links without a name")
            << page("<button style=\"width:20px;height:20px\"></button>"
                    "<a href=\"/x\" style=\"display:inline-block;width:20px;height:20px\"></a>"
                    "<div role=\"button\" class=\"icone\" style=\"width:20px;height:20px\"></div>"
                    "<button aria-label=\"   \" style=\"width:20px;height:20px\"></button>"
                    "<button title=\"Fechar\" style=\"width:20px;height:20px\"></button>"
                    "<a style=\"display:inline-block;width:20px;height:20px\"></a>"
                    "<button style=\"display:none\"></button>")
            << QStringList{"nome|erro|button|Botão sem nome (texto ou aria-label).",
                           "nome|erro|a|Link sem nome (texto ou aria-label).",
                           "nome|erro|div.icone|Botão sem nome (texto ou aria-label).",
                           "nome|erro|button|Botão sem nome (texto ou aria-label)."};
        // A placeholder is quoted in the message but does not replace a label. A label around the
        // field, a label pointing at its id and aria-labelledby all do, the last even though no
        // element here has the id "x". The type is compared without regard to case, as "HIDDEN"
        // shows.
        QTest::newRow("fields without a label")
            << page("<input placeholder=\"E-mail\"><textarea id=\"obs\"></textarea><select class=\"uf\"></select>"
                    "<label>Nome <input></label><label for=\"cep\">CEP</label><input id=\"cep\">"
                    "<input aria-labelledby=\"x\"><input type=\"button\" value=\"Ir\"><input type=\"HIDDEN\">"
                    "<input style=\"visibility:hidden\">")
            << QStringList{"rotulo|erro|input|Campo sem rótulo (só placeholder \"E-mail\").",
                           "rotulo|erro|#obs|Campo sem rótulo.", "rotulo|erro|select.uf|Campo sem rótulo."};
        QTest::newRow("h1 then h3") << page("<h1>A</h1><h3>B</h3>")
                                    << QStringList{"titulos|aviso|h3|Título pula de h1 pra h3."};
        // Only the step down from 2 to 4 is a jump; going back up from h4 to h2 is allowed, so
        // there is one finding and not two.
        QTest::newRow("h2, h4, h2") << page("<h2>A</h2><h4 id=\"d\">B</h4><h2>C</h2>")
                                    << QStringList{"titulos|aviso|#d|Título pula de h2 pra h4."};
        QTest::newRow("h3 then h1") << page("<h3>A</h3><h1>B</h1>") << QStringList();
        // The first heading has none before it to be measured against, so a page may start at any
        // level.
        QTest::newRow("a first h4") << page("<h4>A</h4><h5>B</h5>") << QStringList();
        // The ids run from r0 to r6; r5 and r6 fall to the limit of five.
        QTest::newRow("seven ids twice give five findings")
            << page(repeated("<i id=\"r%1\"></i><i id=\"r%1\"></i>", 7))
            << QStringList{"id|aviso||id repetido: #r0 (2 vezes).", "id|aviso||id repetido: #r1 (2 vezes).",
                           "id|aviso||id repetido: #r2 (2 vezes).", "id|aviso||id repetido: #r3 (2 vezes).",
                           "id|aviso||id repetido: #r4 (2 vezes)."};
        // JavaScript lists the keys of an object that read as whole numbers first, in rising
        // order, and the others as they were added. So 3 comes before 12 and both before b,
        // although b is the first on the page.
        QTest::newRow("ids that read as indices come first")
            << page("<i id=\"b\"></i><i id=\"12\"></i><i id=\"b\"></i><i id=\"12\"></i><i id=\"3\"></i>"
                    "<i id=\"12\"></i><i id=\"3\"></i>")
            << QStringList{"id|aviso||id repetido: #3 (2 vezes).", "id|aviso||id repetido: #12 (3 vezes).",
                           "id|aviso||id repetido: #b (2 vezes)."};
        QTest::newRow("a positive tabindex")
            << page("<div tabindex=\"0\">a</div><div tabindex=\"-1\">b</div><div class=\"um dois tres\" tabindex=\"1\">c</div>")
            << QStringList{"tabindex|aviso|div.um.dois|tabindex positivo muda a ordem do Tab."};
        // #aaa on white has a ratio of 2.3, below the 4.5 that normal text needs; #333 reaches
        // about 12.6.
        QTest::newRow("low contrast on white")
            << page("<p style=\"color:#aaa\">Cinza claro</p><p style=\"color:#333\">Escuro</p>")
            << QStringList{"contraste|erro|p|Contraste baixo (2.3:1) em \"Cinza claro\"."};
        // The panel is passed over and the text is measured against the body: #ccc on #222 is
        // about 9.9 to 1, which is enough.
        QTest::newRow("a panel at alpha 0.4 does not count")
            << page("<div style=\"background:rgba(255,255,255,0.4)\"><p style=\"color:#ccc\">Texto</p></div>",
                    "body { background: #222; }")
            << QStringList();
        // From this alpha on the panel counts as if it were solid. #ccc on pure white gives 1.6;
        // against the blend of the panel with #222 it would be 1.5.
        QTest::newRow("a panel at alpha 0.6 counts")
            << page("<div style=\"background:rgba(255,255,255,0.6)\"><p style=\"color:#ccc\">Texto</p></div>",
                    "body { background: #222; }")
            << QStringList{"contraste|erro|div > p|Contraste baixo (1.6:1) em \"Texto\"."};
        QTest::newRow("no background at all is white")
            << page("<p style=\"color:#ccc\">Texto</p>")
            << QStringList{"contraste|erro|p|Contraste baixo (1.6:1) em \"Texto\"."};
        // #888 on white is 3.5 to 1. That is enough for large text, which needs 3, but not for
        // normal text, which needs 4.5, so the weight alone decides between the two.
        QTest::newRow("19 pixels bold is large, normal weight is not")
            << page("<h2 style=\"font-size:19px;font-weight:700;color:#888\">Grande</h2>"
                    "<p style=\"font-size:19px;color:#888\">Pequeno</p>")
            << QStringList{"contraste|erro|p|Contraste baixo (3.5:1) em \"Pequeno\"."};
        // 30 letters, one space and 9 more letters make 40.
        QTest::newRow("the text is cut at 40 code units")
            << page("<p style=\"color:#aaa\">" + QString(30, u'a') + " " + QString(30, u'b') + "</p>")
            << QStringList{"contraste|erro|p|Contraste baixo (2.3:1) em \"" + QString(30, u'a') + " "
                           + QString(9, u'b') + "\"."};
        QTest::newRow("at most eight low-contrast texts")
            << page(repeated("<p style=\"color:#aaa\">Texto %1</p>", 10))
            << [] {
                   // Built by a lambda that is called on the spot: "Texto 0" to "Texto 7", the
                   // first eight of the ten paragraphs.
                   QStringList lines;
                   for (int i = 0; i < 8; ++i)
                       lines.append(QString("contraste|erro|p|Contraste baixo (2.3:1) em \"Texto %1\".").arg(i));
                   return lines;
               }();
        // A path starts below body and keeps the four innermost parts, so the outer div with class
        // "a" drops out. An id ends the climb at once. A colon in a class is escaped, and an id
        // that starts with a digit has it written as its hexadecimal code and a space: "1a"
        // becomes #\31 a.
        QTest::newRow("selectors: an id deep down, three tags, four parts at most")
            << page("<main><section><p tabindex=\"2\">a</p></section></main>"
                    "<div class=\"a\"><div><div><div><div><span tabindex=\"3\">b</span></div></div></div></div></div>"
                    "<div><div><div><div><div><b id=\"fundo\" tabindex=\"4\">c</b></div></div></div></div></div>"
                    "<div class=\"x:y\" tabindex=\"5\">d</div><i id=\"1a\" tabindex=\"6\">e</i>")
            << QStringList{"tabindex|aviso|main > section > p|tabindex positivo muda a ordem do Tab.",
                           "tabindex|aviso|div > div > div > span|tabindex positivo muda a ordem do Tab.",
                           "tabindex|aviso|#fundo|tabindex positivo muda a ordem do Tab.",
                           "tabindex|aviso|div.x\\:y|tabindex positivo muda a ordem do Tab.",
                           "tabindex|aviso|#\\31 a|tabindex positivo muda a ordem do Tab."};
    }
    void rules()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, findings);
        // Compares whole lists, so the order of the findings is part of what each row fixes, not
        // only their content.
        QCOMPARE(audit(html), findings);
    }

    // 100 images: exactly 80 findings, and the rules further down lose theirs.
    void atMostEightyFindings()
    {
        // The number goes into data-n, a mark that has no effect on the findings. The div at the
        // end would be finding 101.
        const QStringList found = audit(page(repeated("<img " + kPicture + " data-n=\"%1\">", 100)
                                             + "<div tabindex=\"1\">x</div>"));
        // The count alone would not show which findings were dropped; the last one still being an
        // image shows that the tabindex finding did not get in.
        QCOMPARE(found.size(), 80);
        QCOMPARE(found.last(), QString("imagem|erro|img|Imagem sem texto alternativo (alt)."));
    }

    // A page whose document breaks the script answers nothing.
    void aPageThatBreaksTheCheckGivesNothing()
    {
        // The property set on the document itself hides the built-in title, so reading
        // document.title throws in the middle of the check. The findings gathered until then are
        // not handed out either.
        QCOMPARE(audit(page("<p>x</p><script>Object.defineProperty(document, 'title', "
                            "{get() { throw new Error('no'); }});</script>")),
                 QStringList{"(no answer)"});
    }
};

// Written by hand because prepare() has to run before the QApplication is made, and QTEST_MAIN
// leaves no room for that. The test object is declared after the application and so is destroyed
// before it.
int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    A11yPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_a11ypages.moc"
