// What an agent last said, read back from its Claude session transcript to
// become the summary of the step that ended its turn.

#include "Steps/Transcript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray textItem(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}})
        .toJson(QJsonDocument::Compact);
}

QByteArray toolItem()
{
    return QByteArrayLiteral(R"({"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls"}})");
}

// One transcript line: an entry of the given type whose message content is
// the given items.
QByteArray entry(const QByteArray &type, const QList<QByteArray> &items)
{
    QByteArray content = "[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            content += ',';
        content += items.at(i);
    }
    content += ']';
    return "{\"type\":\"" + type + "\",\"message\":{\"role\":\"x\",\"content\":" + content + "}}\n";
}

QByteArray assistant(const QString &text)
{
    return entry("assistant", {textItem(text)});
}

} // namespace

class TranscriptTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString write(const QByteArray &content)
    {
        static int n = 0;
        const QString path = dir.filePath(QStringLiteral("t%1.jsonl").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("could not write the transcript");
        return path;
    }

private Q_SLOTS:
    void latestTextOfTheAssistant_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected"); // "<none>" for no text

        QTest::newRow("the last assistant entry")
            << (assistant(QStringLiteral("primeira")) + entry("user", {textItem(QStringLiteral("pergunta"))})
                + assistant(QStringLiteral("  última resposta \n")) + entry("user", {textItem(QStringLiteral("ok"))}))
            << 280 << QStringLiteral("última resposta");
        QTest::newRow("only tool uses at the end: the earlier text")
            << (assistant(QStringLiteral("Feito, mudei dois arquivos.")) + entry("assistant", {toolItem()}))
            << 280 << QStringLiteral("Feito, mudei dois arquivos.");
        QTest::newRow("texts of one entry joined, tools ignored")
            << entry("assistant", {textItem(QStringLiteral("Um.")), toolItem(), textItem(QStringLiteral("Dois."))})
            << 280 << QStringLiteral("Um. Dois.");
        QTest::newRow("no text anywhere")
            << (entry("assistant", {toolItem()}) + entry("user", {textItem(QStringLiteral("oi"))})) << 280
            << QStringLiteral("<none>");
        QTest::newRow("empty file") << QByteArray() << 280 << QStringLiteral("<none>");
        QTest::newRow("unparsable lines and a content item that is no object are skipped")
            << (assistant(QStringLiteral("boa")) + QByteArray("{não é json\n")
                + entry("assistant", {textItem(QStringLiteral("ruim")), QByteArray("\"solto\"")})
                + QByteArray("{\"type\":\"assistant\",\"message\":\"texto\"}\n"))
            << 280 << QStringLiteral("boa");
        QTest::newRow("line breaks become spaces up to 400")
            << assistant(QStringLiteral("linha 1\nlinha 2")) << 400 << QStringLiteral("linha 1 linha 2");
        QTest::newRow("line breaks stay past 400")
            << assistant(QStringLiteral("linha 1\nlinha 2")) << 401 << QStringLiteral("linha 1\nlinha 2");
        QTest::newRow("280 characters are kept whole")
            << assistant(QString(280, QLatin1Char('a'))) << 280 << QString(280, QLatin1Char('a'));
        QTest::newRow("281 characters are cut to 279 and an ellipsis")
            << assistant(QString(281, QLatin1Char('a'))) << 280
            << QString(279, QLatin1Char('a')) + QChar(0x2026);
        // Characters as a person counts them: a letter with a combining
        // accent is one, though it takes two code units.
        QTest::newRow("combining accents count as one character")
            << assistant(QStringLiteral("e\u0301").repeated(280)) << 280 << QStringLiteral("e\u0301").repeated(280);
        QTest::newRow("a text of blanks counts as none")
            << (assistant(QStringLiteral("antes")) + assistant(QStringLiteral(" \n\t "))) << 280
            << QStringLiteral("antes");
    }

    void latestTextOfTheAssistant()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        const std::optional<QString> got = Transcript::lastAssistantText(write(content), limit);
        if (expected == QStringLiteral("<none>")) {
            QVERIFY2(!got, qPrintable(got.value_or(QString())));
        } else {
            QVERIFY(got);
            QCOMPARE(*got, expected);
        }
    }

    void missingFileGivesNothing()
    {
        QVERIFY(!Transcript::lastAssistantText(dir.filePath(QStringLiteral("não existe.jsonl")), 280));
    }

    // The path comes from a hook event the agent's side writes: only a
    // regular file is read. A link is not followed, a fifo is not waited
    // on, and a device is not read without end.
    void onlyRegularFilesAreRead()
    {
        const QString real = write(assistant(QStringLiteral("pronto")));
        QCOMPARE(Transcript::lastAssistantText(real, 280), std::optional<QString>(QStringLiteral("pronto")));
        const QString link = dir.filePath(QStringLiteral("link.jsonl"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(!Transcript::lastAssistantText(link, 280));
        const QString fifo = dir.filePath(QStringLiteral("fifo.jsonl"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!Transcript::lastAssistantText(fifo, 280));
        QVERIFY(!Transcript::lastAssistantText(QStringLiteral("/dev/zero"), 280));
        QVERIFY(!Transcript::lastAssistantText(dir.path(), 280));
    }

    // Only the last 400,000 bytes are read: a reply before them is not
    // found, and the entry cut by the window's start is skipped.
    void onlyTheEndOfALongTranscriptIsRead()
    {
        const QByteArray early = assistant(QStringLiteral("antiga"));
        const QByteArray filler = entry("user", {textItem(QString(1000, QLatin1Char('x')))});
        QByteArray content = early;
        while (content.size() < Transcript::windowBytes + 10)
            content += filler;
        QVERIFY(!Transcript::lastAssistantText(write(content), 280));

        // An assistant entry that straddles the window's start.
        const QByteArray straddling = assistant(QStringLiteral("cortada ") + QString(5000, QLatin1Char('y')));
        QByteArray tail;
        while (tail.size() < Transcript::windowBytes - 1000)
            tail += filler;
        const QByteArray cut = straddling + tail;
        QVERIFY(cut.size() > Transcript::windowBytes);
        QVERIFY(cut.size() - Transcript::windowBytes < straddling.size());
        QVERIFY(!Transcript::lastAssistantText(write(cut), 280));

        // A reply inside the window is found however long the file is.
        QVERIFY(content.size() > Transcript::windowBytes);
        QCOMPARE(Transcript::lastAssistantText(write(content + assistant(QStringLiteral("recente"))), 280),
                 std::optional<QString>(QStringLiteral("recente")));
    }
};

QTEST_GUILESS_MAIN(TranscriptTest)
#include "tst_transcript.moc"
