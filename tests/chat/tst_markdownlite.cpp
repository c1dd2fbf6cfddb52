// The block grammar of agent Markdown and its inline styling, with hostile
// text: nothing of the source may become markup, and only web addresses
// become links.

#include "Chat/MarkdownLite.h"

#include <QTest>

namespace {

// One block as a short line: "p:text", "h2:text", "b•1:text", "q:text",
// "c:text", "r", "t:" with a table's rows split by "⏎" and cells by "¦",
// then its alignments; line feeds written as "⏎".
QString show(const MarkdownBlock &block)
{
    // The block is const, so the replacement works on a copy. Tables don't use this string: their
    // branch builds its output from the cells.
    QString text = block.text;
    text.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    switch (block.kind) {
    case MarkdownBlock::Kind::paragraph: return QStringLiteral("p:") + text;
    case MarkdownBlock::Kind::heading: return QStringLiteral("h%1:").arg(block.level) + text;
    // The marker comes first and the depth follows without a separator, so "12)" at depth 0 reads
    // "b12)0:" and a bullet one level in reads "b•1:".
    case MarkdownBlock::Kind::bullet: return QStringLiteral("b%1%2:").arg(block.marker).arg(block.depth) + text;
    case MarkdownBlock::Kind::quote: return QStringLiteral("q:") + text;
    case MarkdownBlock::Kind::code: return QStringLiteral("c:") + text;
    case MarkdownBlock::Kind::rule: return QStringLiteral("r");
    case MarkdownBlock::Kind::table: {
        QStringList rows;
        // The header is the first entry of the cells, so it prints like any other row. The
        // alignments follow in brackets, where a column without one is an empty string: two such
        // columns give "[,]", a single one gives "[]".
        for (const QStringList &row : block.cells)
            rows.append(row.join(QStringLiteral("¦")));
        return QStringLiteral("t:") + rows.join(QStringLiteral("⏎")) + QStringLiteral(" [")
            + block.align.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    // Reached only if the kind matches none of the cases above; the empty string then fails the
    // comparison instead of leaving the function without a return value.
    return {};
}

// Turns a whole parse into one list, so a single comparison checks the number of blocks, their
// order and their content together.
QStringList shown(const QString &text)
{
    QStringList out;
    for (const MarkdownBlock &block : MarkdownLite::blocks(text))
        out.append(show(block));
    return out;
}

} // namespace

// QtTest runs the private slots by name: a slot with a `_data` partner runs once for each row
// built there. The column names and types declared in the partner must match the QFETCH lines of
// the test, or the fetch fails at run time.
class TestMarkdownLite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blank lines") << "\n  \n\t\n" << QStringList();
        // Both lines lose their outer spaces and tabs, but the line feed between them stays in the
        // paragraph's text.
        QTest::newRow("two lines one paragraph") << "uma\n  duas\t" << QStringList{"p:uma⏎duas"};
        QTest::newRow("blank splits paragraphs") << "uma\n\nduas" << QStringList{"p:uma", "p:duas"};
        // A carriage return must not survive at the end of a heading, paragraph or item, nor keep
        // the empty line from counting as blank.
        QTest::newRow("crlf") << "# Título\r\n\r\numa\r\nduas\r\n- item\r\n"
                              << QStringList{"h1:Título", "p:uma⏎duas", "b•0:item"};
        // Inside a fence the carriage return goes but the indentation stays, so code lines can't
        // simply be trimmed at both ends.
        QTest::newRow("crlf in fence") << "```\r\n  x\r\n```\r\n" << QStringList{"c:  x"};
        QTest::newRow("fence with language") << "```swift\n    let x = 1\n```" << QStringList{"c:    let x = 1"};
        QTest::newRow("empty fence") << "```\n```" << QStringList{"c:"};
        // Without a closing fence the code runs to the end of the text. The blank line is kept as
        // a leading line feed, "# b" does not become a heading, and the language name is dropped.
        QTest::newRow("unclosed fence") << "antes\n```py\n\n  a\n# b" << QStringList{"p:antes", "c:⏎  a⏎# b"};
        QTest::newRow("markup in code") << "```\n**x** <b>\n```" << QStringList{"c:**x** <b>"};
        QTest::newRow("rules") << "---\n***\n___\n  ---  " << QStringList{"r", "r", "r", "r"};
        // A rule takes exactly three marks in these rows: four dashes or two asterisks are
        // ordinary text, and the two lines join in one paragraph.
        QTest::newRow("not rules") << "----\n**" << QStringList{"p:----⏎**"};
        // The first dash is taken as the item's marker and the rest, "- -", is its text.
        QTest::newRow("spaced dashes are an item") << "- - -" << QStringList{"b•0:- -"};
        QTest::newRow("headings") << "# Um\n###### Seis" << QStringList{"h1:Um", "h6:Seis"};
        // Three ways to miss a heading: seven marks, no space after the mark, and no text after
        // it. The last line ends as a bare "#" because paragraph lines are trimmed.
        QTest::newRow("not headings") << "####### Sete\n#palavra\n# " << QStringList{"p:####### Sete⏎#palavra⏎#"};
        QTest::newRow("bullets") << "- a\n* b\n+ c\n-d" << QStringList{"b•0:a", "b•0:b", "b•0:c", "p:-d"};
        // Depth is half the leading spaces, rounded down and capped at 3: 2 and 3 spaces give 1, 4
        // give 2, 6 and 7 give 3, and 10 give 3 rather than 5. A leading tab adds no depth.
        QTest::newRow("depths") << "  - a\n   - b\n    - c\n      - d\n       - e\n          - f\n\t- g"
                                << QStringList{"b•1:a", "b•1:b", "b•2:c", "b•3:d", "b•3:e", "b•3:f", "b•0:g"};
        // A number of up to three digits, then a dot or parenthesis, then a space makes an item,
        // and the marker keeps its punctuation. Four digits or a missing space leave the line as
        // text.
        QTest::newRow("numbered") << "1. um\n12) doze\n123. x\n1234. y\n1.z"
                                  << QStringList{"b1.0:um", "b12)0:doze", "b123.0:x", "p:1234. y⏎1.z"};
        // An item holds a single line here; the plain line after it starts a paragraph instead of
        // continuing the item.
        QTest::newRow("item then plain line") << "- a\ncontinua" << QStringList{"b•0:a", "p:continua"};
        QTest::newRow("quotes merge") << "> a\n> b" << QStringList{"q:a⏎b"};
        // A blank line alone does not end a quote, whereas the paragraph in the next row does.
        QTest::newRow("quotes merge over blank") << "> a\n\n> b" << QStringList{"q:a⏎b"};
        QTest::newRow("quotes split by paragraph") << "> a\nmeio\n> b" << QStringList{"q:a", "p:meio", "q:b"};
        // A bare mark adds an empty line to the quote, hence the trailing line feed in the
        // expected text.
        QTest::newRow("lone quote mark") << "> a\n>" << QStringList{"q:a⏎"};
        QTest::newRow("quote mark without space") << ">palavra" << QStringList{"p:>palavra"};
        // A table may follow a paragraph with no blank line between, its delimiter line may be
        // indented, and the first line without a pipe ends it.
        QTest::newRow("table") << "antes\n| a | b |\n  |---|---|\n| 1 | 2 |\ndepois"
                               << QStringList{"p:antes", "t:a¦b⏎1¦2 [,]", "p:depois"};
        QTest::newRow("table alignments") << "| a | b | c |\n|:--|:-:|--:|"
                                          << QStringList{"t:a¦b¦c [left,center,right]"};
        // The header fixes the width: the one-cell row gains an empty second cell and the
        // three-cell row loses its "3".
        QTest::newRow("table rows cut and padded") << "| a | b |\n|-|-|\n| 1 |\n| 1 | 2 | 3 |"
                                                   << QStringList{"t:a¦b⏎1¦⏎1¦2 [,]"};
        // Cells keep their inline markers as written at this stage; the styling is applied when
        // the block is turned into HTML.
        QTest::newRow("table without closing pipes") << "| a | b\n| --- | ---\n| `x` | **y**"
                                                     << QStringList{"t:a¦b⏎`x`¦**y** [,]"};
        // The text holds a backslash before the middle pipe, so that pipe is part of the cell. The
        // header is then one column wide and matches the one-column delimiter.
        QTest::newRow("escaped pipe in a cell") << "| a \\| b |\n|---|" << QStringList{"t:a | b []"};
        QTest::newRow("empty cells") << "| a | |\n|---|---|\n| | x |" << QStringList{"t:a¦⏎¦x [,]"};
        // Lines that look like a table but lack a delimiter line become a code block with their
        // pipes intact.
        QTest::newRow("pipes without a delimiter line") << "| a | b |\n| 1 | 2 |"
                                                        << QStringList{"c:| a | b |⏎| 1 | 2 |"};
        // Two header cells against one delimiter cell do not make a table, so all three lines fall
        // back to code together.
        QTest::newRow("delimiter with other columns") << "| a | b |\n|---|\n| 1 | 2 |"
                                                      << QStringList{"c:| a | b |⏎|---|⏎| 1 | 2 |"};
        QTest::newRow("lone pipe line") << "| a |" << QStringList{"c:| a |"};
        QTest::newRow("paragraph then fence") << "texto\n```\nx\n```" << QStringList{"p:texto", "c:x"};
        QTest::newRow("unicode spaces trimmed") << "\u00a0a\u2003" << QStringList{"p:a"};
        QTest::newRow("hostile html stays text") << "<img src=x onerror=alert(1)>" << QStringList{"p:<img src=x onerror=alert(1)>"};
    }
    void blocks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(shown(text), expected);
    }

    void inlineStyling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");

        QTest::newRow("plain") << "oi" << "oi";
        QTest::newRow("strong") << "a **b** c" << "a <b>b</b> c";
        QTest::newRow("emphasis") << "*a* _b_" << "<i>a</i> <i>b</i>";
        QTest::newRow("nested") << "**a *b* c**" << "<b>a <i>b</i> c</b>";
        QTest::newRow("strike") << "~~x~~" << "<s>x</s>";
        QTest::newRow("code span keeps markers") << "`**x** <b>`" << "<code>**x** &lt;b&gt;</code>";
        // A span opened by two backticks closes at the next two, so a single one inside is
        // content.
        QTest::newRow("double backticks") << "``a ` b``" << "<code>a ` b</code>";
        // Underscores between letters are not emphasis, which keeps identifiers and file names
        // readable.
        QTest::newRow("snake case") << "um_dois_tres" << "um_dois_tres";
        // Markers that never close come out as written, with no tag left open.
        QTest::newRow("unbalanced") << "**a *b `c [d](" << "**a *b `c [d](";
        QTest::newRow("spaced markers") << "a * b * c" << "a * b * c";
        QTest::newRow("escaped marker") << "\\*a\\*" << "*a*";
        // HTML collapses runs of spaces, so the second one becomes a non-breaking space to stay
        // visible.
        QTest::newRow("line feed and spaces") << "a\nb  c" << "a<br>b &nbsp;c";
        QTest::newRow("web link") << "[site](https://exemplo.com/a?b=1&c=2)"
                                  << "<a href=\"https://exemplo.com/a?b=1&amp;c=2\">site</a>";
        QTest::newRow("autolink") << "<http://exemplo.com>" << "<a href=\"http://exemplo.com\">http://exemplo.com</a>";
        QTest::newRow("img tag") << "<img src=\"file:///etc/passwd\">"
                                 << "&lt;img src=&quot;file:///etc/passwd&quot;&gt;";
        QTest::newRow("anchor tag") << "<a href=\"file:///x\">clique</a>"
                                    << "&lt;a href=&quot;file:///x&quot;&gt;clique&lt;/a&gt;";
        // A refused address leaves the whole source on show, brackets and address included, rather
        // than just the label.
        QTest::newRow("file link") << "[clique](file:///etc/passwd)" << "[clique](file:///etc/passwd)";
        QTest::newRow("javascript link") << "[x](javascript:alert(1))" << "[x](javascript:alert(1))";
        QTest::newRow("own scheme link") << "[x](varnel://new?prompt=rm)" << "[x](varnel://new?prompt=rm)";
        QTest::newRow("javascript autolink") << "<javascript:alert(1)>" << "&lt;javascript:alert(1)&gt;";
        // A raw quote would end the href attribute early, so this address makes no link and the
        // quote is escaped as text.
        QTest::newRow("quote in address") << "[x](https://a.com/\"onclick=)" << "[x](https://a.com/&quot;onclick=)";
        QTest::newRow("markdown image") << "![logo](https://exemplo.com/a.png)" << "logo";
        // Entities in the source are escaped once more, so the reader sees "&lt;" as typed instead
        // of a decoded "<".
        QTest::newRow("entities") << "&lt;b&gt; &amp; &#60;" << "&amp;lt;b&amp;gt; &amp;amp; &amp;#60;";
        QTest::newRow("style tag in strong") << "**<style>x</style>**" << "<b>&lt;style&gt;x&lt;/style&gt;</b>";
    }
    void inlineStyling()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(MarkdownLite::inlineHtml(text), html);
    }

    // Every block as the views get it, hostile text included: only the
    // styler's own markup, no image, no address but a web one.
    void blockHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("html");

        QTest::newRow("bold") << "a **b**" << QStringList{"a <b>b</b>"};
        QTest::newRow("code span") << "use `x < y`" << QStringList{"use <code>x &lt; y</code>"};
        // A code block yields an empty string but still takes its place in the list, so entries
        // keep matching blocks by position.
        QTest::newRow("code block is plain") << "```\n**x**\n```" << QStringList{""};
        // The heading's level is not in this HTML; only its styled text is returned.
        QTest::newRow("heading") << "## **T**" << QStringList{"<b>T</b>"};
        // Column alignment is repeated on every cell: "--:" gives right, and a column that states
        // none is written as left.
        QTest::newRow("table")
            << "| Nome | Total |\n|---|--:|\n| **a** | `1` |"
            << QStringList{"<table cellspacing=\"0\" cellpadding=\"5\" border=\"1\" style=\"border-collapse: collapse;\">"
                           "<tr><th align=\"left\">Nome</th><th align=\"right\">Total</th></tr>"
                           "<tr><td align=\"left\"><b>a</b></td><td align=\"right\"><code>1</code></td></tr></table>"};
        QTest::newRow("hostile table cell")
            << "| <img src=https://x.com/a.png> |\n|---|\n| ![x](https://x.com/b.png) |"
            << QStringList{"<table cellspacing=\"0\" cellpadding=\"5\" border=\"1\" style=\"border-collapse: collapse;\">"
                           "<tr><th align=\"left\">&lt;img src=https://x.com/a.png&gt;</th></tr>"
                           "<tr><td align=\"left\">x</td></tr></table>"};
        QTest::newRow("web link") << "[site](https://exemplo.com)" << QStringList{"<a href=\"https://exemplo.com\">site</a>"};
        QTest::newRow("file link stays text") << "[x](file:///etc/passwd)" << QStringList{"[x](file:///etc/passwd)"};
        QTest::newRow("image shows its description only") << "![logo](https://exemplo.com/a.png)" << QStringList{"logo"};
        // The blank line separates two paragraphs, so two entries are expected.
        QTest::newRow("raw html") << "<b onclick=x>oi</b>\n\n<img src=\"https://x.com/p.png\">"
                                  << QStringList{"&lt;b onclick=x&gt;oi&lt;/b&gt;",
                                                 "&lt;img src=&quot;https://x.com/p.png&quot;&gt;"};
    }
    void blockHtml()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, html);
        QStringList out;
        for (const MarkdownBlock &block : MarkdownLite::blocks(text))
            out.append(MarkdownLite::blockHtml(block));
        QCOMPARE(out, html);
    }

    void tableLineColourIsOnlyAColourName()
    {
        const QList<MarkdownBlock> table = MarkdownLite::blocks("| a |\n|---|");
        QVERIFY(MarkdownLite::blockHtml(table.at(0), {}, "#102030").contains("border-color: #102030;"));
        // The cell holds just "a", so an "img" in the result could come only from the colour
        // argument.
        QVERIFY(!MarkdownLite::blockHtml(table.at(0), {}, "red;\"><img src=x>").contains("img"));
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("markers") << "**Feito:** mudei `a.cpp` e *b*" << "Feito: mudei a.cpp e b";
        QTest::newRow("link label") << "veja [o site](https://a.com)" << "veja o site";
        // The result is not HTML: brackets and ampersands come back unescaped, so it has to be
        // displayed as plain text.
        QTest::newRow("markup stays as written") << "<b>x</b> & y" << "<b>x</b> & y";
        QTest::newRow("escapes") << "\\*a\\*" << "*a*";
        QTest::newRow("unclosed") << "**a `b" << "**a `b";
    }
    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(MarkdownLite::plainText(text), plain);
    }

    void codeColourIsOnlyAColourName()
    {
        // The second argument colours code and the third colours links. A value that is no colour
        // name drops the font tag entirely, while the code or link markup around it stays.
        QCOMPARE(MarkdownLite::inlineHtml("`x`", "#aabbcc"), "<code><font color=\"#aabbcc\">x</font></code>");
        QCOMPARE(MarkdownLite::inlineHtml("`x`", "\"><img src=y>"), "<code>x</code>");
        QCOMPARE(MarkdownLite::inlineHtml("[a](https://b.com)", {}, "#112233"),
                 "<a href=\"https://b.com\"><font color=\"#112233\">a</font></a>");
        QCOMPARE(MarkdownLite::inlineHtml("[a](https://b.com)", {}, "red\"><img>"), "<a href=\"https://b.com\">a</a>");
    }

    void openableLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://exemplo.com" << true;
        QTest::newRow("http") << "http://exemplo.com/x" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("own scheme") << "varnel://new" << false;
        QTest::newRow("relative") << "docs/a.md" << false;
        // The scheme alone is not enough: three slashes leave the host empty, so the address is
        // refused.
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("upper case scheme") << "HTTPS://exemplo.com" << true;
    }
    void openableLinks()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(MarkdownLite::isOpenableLink(address), openable);
    }

    void hostileTextNeverOpensATag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("img") << "*<img src=x>*";
        QTest::newRow("link label") << "[<img src=x>](https://a.com)";
        QTest::newRow("script") << "`</code><script>` **<iframe>**";
        QTest::newRow("deep markers") << QString(200, QLatin1Char('*')) + "<img>" + QString(200, QLatin1Char('*'));
    }
    void hostileTextNeverOpensATag()
    {
        QFETCH(QString, text);
        const QString html = MarkdownLite::inlineHtml(text);
        static const QStringList allowed{"b", "/b", "i", "/i", "s", "/s", "code", "/code", "a", "/a", "br"};
        qsizetype at = 0;
        // A "<" from the source must come out as "&lt;", so each raw one found here has to begin a
        // tag of the styler's own.
        while ((at = html.indexOf(QLatin1Char('<'), at)) >= 0) {
            // The name runs over letters and slashes: "</b>" gives "/b" and "<a href" stops at the
            // space and gives "a". A "<" followed by anything else gives an empty name, which is
            // not in the list and fails too.
            qsizetype end = at + 1;
            while (end < html.size() && (html.at(end).isLetter() || html.at(end) == QLatin1Char('/')))
                ++end;
            const QString tag = html.mid(at + 1, end - at - 1);
            QVERIFY2(allowed.contains(tag), qPrintable(html));
            // For links the name is not enough: the tag must carry exactly this address and close
            // right after it, which rules out extra attributes. Rows added with a link therefore
            // have to use the same address.
            if (tag == QLatin1String("a"))
                QVERIFY2(html.mid(at).startsWith("<a href=\"https://a.com\">"), qPrintable(html));
            at = end;
        }
    }
};

// Runs the tests under a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestMarkdownLite)
#include "tst_markdownlite.moc"
