/*
 * Checks that symbol names used in the QML and JS views lead to glyphs that exist in the icon
 * font. A small text scanner pulls the names out of the view sources, and they are looked up in
 * the Symbols table; the table is then compared with the font's own list of code points and with
 * the font file. The scanner has its own test, since a name it overlooks would go unnoticed in the
 * view check. The last test covers what is shown for an unmapped name.
 */
#include "support/BuildPaths.h"
#include "Design/Symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kFont = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kCodepoints = QStringLiteral(
    "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");

// The symbol names a QML or JS text sets through the one property that takes
// them, `symbol`: `symbol: "globe"`, `{ title: "x", symbol: "globe" }`, and the
// literal results of a conditional, `symbol: on ? "eye" : "eye.slash"`
// (continued on lines that start with ? or :).
QStringList symbolNames(const QString &text)
{
    // The colon is required, so reading a property, as in item.modelData.symbol || "", is no
    // match. The word boundary rejects longer names that merely end in "symbol".
    static const QRegularExpression start(QStringLiteral("\\bsymbol\\s*:"));
    // A string counts at the start of the value or right after ? or :. In root.kind === "a" ?
    // "eye" this takes eye and leaves out a, which is just compared against.
    static const QRegularExpression literal(QStringLiteral("(?:^|[?:])\\s*\"([^\"\\\\]*)\""));
    QStringList names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        auto m = start.match(lines.at(i));
        while (m.hasMatch()) {
            // Cutting the text after the colon makes the ^ in the literal pattern mean the start
            // of the value.
            QString expr = lines.at(i).mid(m.capturedEnd());
            // a property declaration ("property string symbol: ...") counts too
            for (int j = i + 1; j < lines.size(); ++j) {
                // A conditional goes on while the following lines start with ? or :. They are
                // joined with a blank into one expression.
                const QString next = lines.at(j).trimmed();
                if (!next.startsWith(QLatin1Char('?')) && !next.startsWith(QLatin1Char(':')))
                    break;
                expr += QLatin1Char(' ') + next;
            }
            // the value ends at the first ; , or } outside a string
            bool quoted = false;
            // Quotes are tracked so that a comma or brace inside a string does not end the value.
            // The cut also keeps strings of later properties, such as a title after the symbol,
            // out of the result.
            for (qsizetype k = 0; k < expr.size(); ++k) {
                const QChar ch = expr.at(k);
                if (ch == QLatin1Char('"') && (k == 0 || expr.at(k - 1) != QLatin1Char('\\')))
                    quoted = !quoted;
                else if (!quoted && (ch == QLatin1Char(';') || ch == QLatin1Char(',') || ch == QLatin1Char('}'))) {
                    expr.truncate(k);
                    break;
                }
            }
            auto lit = literal.globalMatch(expr);
            while (lit.hasNext())
                names << lit.next().captured(1);
            // One line can hold several objects, so the search goes on behind this match.
            m = start.match(lines.at(i), m.capturedEnd());
        }
    }
    return names;
}

} // namespace

class TestSymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanner_data();
    void scanner();
    void everyNameInTheViewsIsMapped();
    void tableMatchesTheFont();
    void missingNameShowsTheFallback();
};

void TestSymbols::scanner_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "IconButton { symbol: \"trash\"; help: \"Apagar\" }" << QStringList{"trash"};
    QTest::newRow("object literal")
        << "[{ value: 1, title: \"Agente\", symbol: \"terminal\" }, { symbol: \"globe\", title: \"x\" }]"
        << QStringList{"terminal", "globe"};
    // The joined expression holds five strings. Those after === are skipped, which leaves the
    // three possible results in source order.
    QTest::newRow("conditional over lines")
        << "symbol: root.kind === \"a\" ? \"eye\"\n    : root.kind === \"b\" ? \"eye.slash\"\n    : \"xmark\""
        << QStringList{"eye", "eye.slash", "xmark"};
    QTest::newRow("binding to a variable") << "symbol: item.modelData.symbol || \"\"" << QStringList{};
    QTest::newRow("declaration with default") << "property string symbol: \"plus\"" << QStringList{"plus"};
}

void TestSymbols::scanner()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QStringList found = symbolNames(text);
    // An empty string stands for no symbol, and the check of the views passes over it too.
    found.removeAll(QString());
    QCOMPARE(found, names);
}

void TestSymbols::everyNameInTheViewsIsMapped()
{
    const QString views = BuildPaths::source(QStringLiteral("/Views"));
    QDirIterator it(views, {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Gaps are collected over the whole tree, so a single failure lists them together with their
    // files.
    QStringList missing;
    QSet<QString> seen;
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++files;
        const QStringList names = symbolNames(QString::fromUtf8(f.readAll()));
        for (const QString &name : names) {
            seen.insert(name);
            if (!name.isEmpty() && !Symbols::lookup(name))
                missing << QDir(views).relativeFilePath(path) + QStringLiteral(": ") + name;
        }
    }
    // With a wrong directory nothing would be scanned and nothing would be missing, so the test
    // must first prove that it read files and found known names.
    QVERIFY(files > 0);
    // the scan sees the design system's own symbols
    QVERIFY(seen.contains(QStringLiteral("arrow.up")));
    QVERIFY(seen.contains(QStringLiteral("puzzlepiece")));
    if (!missing.isEmpty())
        QFAIL(qPrintable(QStringLiteral("symbols without a glyph in the symbol table:\n  ")
                         + missing.join(QStringLiteral("\n  "))));
}

// Follows a name to its Material name, from there to the code point in the font package's list,
// and on to a glyph in the font. A typing error at one of these steps fails with the symbol's
// name.
void TestSymbols::tableMatchesTheFont()
{
    if (!QFile::exists(kFont) || !QFile::exists(kCodepoints))
        QSKIP("the Material Icons font package is not installed");
    QFile f(kCodepoints);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QHash<QString, char32_t> codepoints;
    // Matches entries of the form "name": hex digits, with no prefix before the digits, which is
    // why they are converted with base 16.
    static const QRegularExpression entry(QStringLiteral("\"([a-z0-9_]+)\":\\s*([0-9a-f]+)"));
    auto m = entry.globalMatch(QString::fromUtf8(f.readAll()));
    while (m.hasNext()) {
        const auto e = m.next();
        codepoints.insert(e.captured(1), char32_t(e.captured(2).toUInt(nullptr, 16)));
    }
    // If the list changed its format the pattern might match little or nothing; this floor reports
    // that directly.
    QVERIFY(codepoints.size() > 1000);

    const QRawFont font(kFont, 24);
    QVERIFY(font.isValid());
    for (const QString &name : Symbols::names()) {
        const auto glyph = Symbols::lookup(name);
        QVERIFY(glyph);
        // value() returns 0 for an absent key, so presence is checked first to tell an unknown
        // Material name from a wrong code point.
        QVERIFY2(codepoints.contains(glyph->material), qPrintable(name + " -> " + glyph->material));
        QVERIFY2(codepoints.value(glyph->material) == glyph->codepoint, qPrintable(name));
        QVERIFY2(font.supportsCharacter(glyph->codepoint), qPrintable(name));
    }
    // The fallback is not reached through names(), so it needs its own check.
    QVERIFY(font.supportsCharacter(Symbols::fallbackCodepoint()));
}

void TestSymbols::missingNameShowsTheFallback()
{
    Symbols symbols;
    const char32_t fallback = Symbols::fallbackCodepoint();
    // The expected warning must be announced before the call that causes it. Qt Test also fails
    // the test if the message does not appear.
    QTest::ignoreMessage(QtWarningMsg, "SymbolIcon: no glyph for the symbol \"no.such.symbol\"");
    // fromUcs4 turns one code point into text, even one that needs two UTF-16 units.
    QCOMPARE(symbols.glyph(QStringLiteral("no.such.symbol")), QString::fromUcs4(&fallback, 1));
    QVERIFY(!symbols.has(QStringLiteral("no.such.symbol")));
    QVERIFY(symbols.has(QStringLiteral("checkmark.circle.fill")));
    const char32_t check = Symbols::lookup(QStringLiteral("checkmark.circle.fill"))->codepoint;
    QCOMPARE(symbols.glyph(QStringLiteral("checkmark.circle.fill")), QString::fromUcs4(&check, 1));
}

// QRawFont needs a running QGuiApplication, so this main creates one.
QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
