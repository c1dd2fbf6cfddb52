// Every text element of the views that can show words from outside the app
// (an agent, a page, a repository) draws them as plain text: with Qt's
// automatic format a title such as "<img src=...>" would be read as markup.
//
// The rule, checked on the QML source: a Text, Label, TextEdit or TextArea
// sets `textFormat` to the plain format unless its text is one fixed string
// literal. An element without a `text:` of its own counts as non-constant
// (an alias or an id can fill it). The few elements that draw markup the app
// builds itself are listed below, each with the reason it is safe.

#include "support/BuildPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

namespace {

// File (relative to Views/) → why its rich text cannot carry outside markup.
const QHash<QString, QString> &trustedRichText()
{
    static const QHash<QString, QString> list = {
        {QStringLiteral("Screens/Chat/MarkdownBlockView.qml"),
         QStringLiteral("HTML written by MarkdownLite, which escapes every character of the agent's text")},
        {QStringLiteral("Screens/PlanReview/PlanBlockRow.qml"),
         QStringLiteral("HTML written by PlanInline::markup, which escapes the plan's text")},
        {QStringLiteral("Screens/Review/StepBoxes/TestsBox.qml"),
         QStringLiteral("the app's own sentence with the command escaped by toHtmlEscaped()")},
        {QStringLiteral("Screens/MissionLog/LogRow.qml"),
         QStringLiteral("the row's subject and rest are escaped before they are set in the app's spans")},
        {QStringLiteral("Screens/Maestro/PlanSection.qml"),
         QStringLiteral("a fixed sentence of the app, turned into HTML once")},
        {QStringLiteral("Screens/SavedPrompts/SettingsHelp.qml"),
         QStringLiteral("the settings' own fixed help lines, whose backticks show as code")},
        {QStringLiteral("Screens/Palette/PaletteRowTexts.qml"),
         QStringLiteral("a found passage whose three parts PaletteModel escapes before it bolds the match")},
    };
    return list;
}

struct TextElement
{
    QString type;
    int line = 0;
    // The element's own property lines: its body with nested objects,
    // strings and comments left out.
    QString ownProperties;
};

// The source with comments blanked and string contents replaced by a
// placeholder, so that braces and words inside them count for nothing.
// Line breaks are kept, so positions keep their line numbers.
QString skeleton(const QString &source)
{
    QString out;
    out.reserve(source.size());
    qsizetype i = 0;
    while (i < source.size()) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('/') && i + 1 < source.size() && source.at(i + 1) == QLatin1Char('/')) {
            while (i < source.size() && source.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < source.size() && source.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < source.size() && !(source.at(i) == QLatin1Char('*') && source.at(i + 1) == QLatin1Char('/'))) {
                if (source.at(i) == QLatin1Char('\n'))
                    out += QLatin1Char('\n');
                ++i;
            }
            i += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            // A string keeps its quotes; its content becomes one letter, or
            // nothing when empty.
            const QChar quote = c;
            qsizetype j = i + 1;
            bool empty = true;
            while (j < source.size() && source.at(j) != quote) {
                if (source.at(j) == QLatin1Char('\\'))
                    ++j;
                else if (source.at(j) == QLatin1Char('\n'))
                    out += QLatin1Char('\n');
                empty = false;
                ++j;
            }
            out += quote;
            if (!empty)
                out += QLatin1Char('s');
            out += quote;
            i = j + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QList<TextElement> textElements(const QString &source)
{
    static const QRegularExpression start(QStringLiteral("(?<![\\w.])(Text|Label|TextEdit|TextArea)\\s*\\{"));
    const QString plain = skeleton(source);
    QList<TextElement> elements;
    QRegularExpressionMatchIterator it = start.globalMatch(plain);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        TextElement element;
        element.type = match.captured(1);
        element.line = int(plain.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
        int depth = 0;
        for (qsizetype i = match.capturedEnd(); i < plain.size(); ++i) {
            const QChar c = plain.at(i);
            if (c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char('}')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0) {
                element.ownProperties += c;
            }
            if (depth > 0 && c == QLatin1Char('\n'))
                element.ownProperties += c;
        }
        elements.append(element);
    }
    return elements;
}

// What is wrong with one element, or nothing. `trusted`: the file may draw
// markup the app builds itself.
QString fault(const TextElement &element, bool trusted)
{
    static const QRegularExpression format(QStringLiteral("(?:^|[;{\\n])\\s*textFormat\\s*:\\s*([\\w.]+)"));
    static const QRegularExpression text(QStringLiteral("(?:^|[;{\\n])\\s*text\\s*:([^;\\n]*)"));
    static const QRegularExpression literal(QStringLiteral("^\\s*(?:\"s?\"|'s?'|qsTr\\(\\s*\"s?\"\\s*\\))\\s*$"));

    const QRegularExpressionMatch textMatch = text.match(element.ownProperties);
    if (textMatch.hasMatch() && literal.match(textMatch.captured(1)).hasMatch())
        return {};
    const QRegularExpressionMatch formatMatch = format.match(element.ownProperties);
    if (!formatMatch.hasMatch())
        return QStringLiteral("no textFormat");
    const QString value = formatMatch.captured(1);
    if (value == QLatin1String("Text.PlainText") || value == QLatin1String("TextEdit.PlainText"))
        return {};
    return trusted ? QString() : QStringLiteral("textFormat %1 outside the trusted list").arg(value);
}

QStringList faultsIn(const QString &source, bool trusted)
{
    QStringList faults;
    for (const TextElement &element : textElements(source)) {
        const QString what = fault(element, trusted);
        if (!what.isEmpty())
            faults << QStringLiteral("%1 at line %2: %3").arg(element.type, QString::number(element.line), what);
    }
    return faults;
}

} // namespace

class PlainTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRuleReadsQml_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("faults");

        QTest::newRow("bound title") << QStringLiteral("Item {\n    Text {\n        text: model.title\n    }\n}") << 1;
        QTest::newRow("bound title, plain")
            << QStringLiteral("Text {\n    text: model.title\n    textFormat: Text.PlainText\n}") << 0;
        QTest::newRow("one line") << QStringLiteral("Row { Text { text: root.added; color: Theme.green } }") << 1;
        QTest::newRow("one line, plain")
            << QStringLiteral("Row { Text { textFormat: Text.PlainText; text: root.added } }") << 0;
        QTest::newRow("fixed words") << QStringLiteral("Label {\n    text: \"Levar\"\n}") << 0;
        QTest::newRow("fixed words, translated") << QStringLiteral("Label { text: qsTr(\"Levar\") }") << 0;
        QTest::newRow("joined words") << QStringLiteral("Label { text: \"Levar \" + name }") << 1;
        QTest::newRow("no text of its own") << QStringLiteral("Text {\n    id: shown\n    color: \"red\"\n}") << 1;
        QTest::newRow("text in a child only")
            << QStringLiteral("Text {\n    id: a\n    Item { property string text: \"x\" }\n}") << 1;
        QTest::newRow("format in a child only")
            << QStringLiteral("Text {\n    text: t\n    Item { property int textFormat: Text.PlainText }\n}") << 1;
        QTest::newRow("rich text") << QStringLiteral("TextEdit {\n    textFormat: TextEdit.RichText\n    text: html\n}") << 1;
        QTest::newRow("automatic text") << QStringLiteral("Text { textFormat: Text.AutoText; text: t }") << 1;
        QTest::newRow("text area") << QStringLiteral("TextArea {\n    text: draft\n}") << 1;
        QTest::newRow("inline component") << QStringLiteral("Item {\n    component Legend: Text {\n        color: c\n    }\n}") << 1;
        QTest::newRow("content item") << QStringLiteral("Button {\n    contentItem: Text { text: control.text }\n}") << 1;
        QTest::newRow("in a comment") << QStringLiteral("// Text { text: model.title }\nItem {}") << 0;
        QTest::newRow("in a string") << QStringLiteral("Item { property string s: \"Text { text: x }\" }") << 0;
        QTest::newRow("other types") << QStringLiteral("Item {\n    SymbolText { text: t }\n    My.Text { text: t }\n}") << 0;
        QTest::newRow("block binding")
            << QStringLiteral("Text {\n    text: {\n        return model.title;\n    }\n}") << 1;
    }

    void theRuleReadsQml()
    {
        QFETCH(QString, source);
        QFETCH(int, faults);
        QCOMPARE(faultsIn(source, false).size(), faults);
    }

    void trustedFilesMayDrawTheirOwnMarkup()
    {
        const QString rich = QStringLiteral("TextEdit {\n    textFormat: TextEdit.RichText\n    text: html\n}");
        QVERIFY(faultsIn(rich, true).isEmpty());
        // Being trusted does not excuse a text without a format.
        QCOMPARE(faultsIn(QStringLiteral("Text { text: model.title }"), true).size(), 1);
    }

    void everyViewTextIsPlain()
    {
        const QString views = BuildPaths::source(QStringLiteral("/Views"));
        QDirIterator it(views, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList faults;
        QSet<QString> trustedSeen;
        int elements = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(views).relativeFilePath(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            const bool trusted = trustedRichText().contains(relative);
            if (trusted)
                trustedSeen.insert(relative);
            elements += int(textElements(source).size());
            for (const QString &what : faultsIn(source, trusted))
                faults << relative + QStringLiteral(": ") + what;
        }
        // The walk sees the views (the island's ticker among them).
        QVERIFY(elements > 200);
        for (auto it = trustedRichText().cbegin(); it != trustedRichText().cend(); ++it)
            QVERIFY2(trustedSeen.contains(it.key()), qPrintable(QStringLiteral("trusted file gone: ") + it.key()));
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("texts that may read outside words as markup:\n  ")
                             + faults.join(QStringLiteral("\n  "))));
    }
};

QTEST_GUILESS_MAIN(PlainTextsTest)
#include "tst_plaintexts.moc"
