/*
 * Pins down how a Turn is read from JSON, written back and given a title. The reading tests start
 * from one minimal step text, add or override keys through readStep(), and check whether
 * Turn::fromJson accepts the result. Reading is strict: a missing required key or a value of the
 * wrong type refuses the whole step. The title tests skip JSON and fill a Turn directly, so they
 * depend only on its fields.
 */
#include "Model/Turn.h"
#include "model/JsonText.h"

#include <QTest>
#include <QTimeZone>

namespace {

// The object is left open on purpose: readStep() adds any further keys and the closing brace. It
// holds just the nine required keys.
const QByteArray kStep = "{'id':'11111111-2222-4333-8444-555555555555','index':3,'commit':'abc',"
                         "'parent':'def','date':'2026-12-16T02:36:12Z','kind':'agent',"
                         "'added':10,'deleted':2,'files':1";

// The comma goes in only when there is something to add, since a trailing comma would break the
// JSON. An extra that repeats a key of kStep, such as 'kind':'auto', overrides it, because the
// later duplicate wins. The result is empty when the step is refused.
std::optional<Turn> readStep(const QByteArray &extra)
{
    return Turn::fromJson(JsonText::parse(kStep + (extra.isEmpty() ? QByteArray() : "," + extra) + "}"));
}

} // namespace

class TestStepRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalStepReadsAndWritesBack()
    {
        const std::optional<Turn> t = readStep({});
        QVERIFY(t);
        QCOMPARE(t->index, 3);
        QCOMPARE(t->kind, TurnKind::agent);
        QVERIFY(!t->prompt && !t->summary && !t->restoredFrom && !t->aiTitle && !t->tests
                && !t->review && !t->flows);
        // Absent optional fields must leave no key behind, not even a null one. The expected names
        // are in alphabetical order, as QJsonObject keeps its keys sorted.
        QCOMPARE(JsonText::keys(t->toJson()),
                 QStringList({"added", "commit", "date", "deleted", "files", "id", "index", "kind", "parent"}));
        QCOMPARE(*Turn::fromJson(t->toJson()), *t);
    }

    // A null optional field and an unknown key are tolerated, but a present value that can't be
    // read is not skipped: it makes the whole step unreadable. Rows that reuse a key of kStep test
    // the overriding value.
    void strictReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::newRow("prompt null is absent") << QByteArray("'prompt':null") << true;
        QTest::newRow("prompt number") << QByteArray("'prompt':3") << false;
        QTest::newRow("unknown kind") << QByteArray("'kind':'sonho'") << false;
        QTest::newRow("kind auto") << QByteArray("'kind':'auto'") << true;
        QTest::newRow("files text") << QByteArray("'files':'1'") << false;
        QTest::newRow("restoredFrom fraction") << QByteArray("'restoredFrom':1.5") << false;
        // The same instant as the date in kStep: 00:36:12 at two hours behind UTC is 02:36:12Z.
        QTest::newRow("date with offset") << QByteArray("'date':'2026-12-16T00:36:12-02:00'") << true;
        QTest::newRow("date unreadable") << QByteArray("'date':'16/12/2026'") << false;
        QTest::newRow("tests complete") << QByteArray("'tests':{'passed':true,'command':'npm test','seconds':1.5,'tail':'ok','date':'2026-12-16T02:36:12Z'}") << true;
        QTest::newRow("tests without tail") << QByteArray("'tests':{'passed':true,'command':'npm test','seconds':1.5,'date':'2026-12-16T02:36:12Z'}") << false;
        QTest::newRow("review without date") << QByteArray("'review':{'reviewer':'Codex','text':'ok'}") << false;
        // The first flow is complete, yet the second one's text in place of a bool refuses the
        // whole step, not just that flow.
        QTest::newRow("flows with a bad element") << QByteArray("'flows':[{'name':'a','passed':true,'message':''},{'name':'b','passed':'sim','message':''}]") << false;
        QTest::newRow("flows empty") << QByteArray("'flows':[]") << true;
        QTest::newRow("unknown key ignored") << QByteArray("'novo':1") << true;
    }
    void strictReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        const std::optional<Turn> t = readStep(json);
        QCOMPARE(t.has_value(), readable);
        if (t) {
            // A prompt read from null must not come back as a key. Unknown keys are accepted on
            // reading but lost on writing, so a read and write cycle does not preserve them.
            QVERIFY(!t->toJson().contains(QStringLiteral("prompt")) || t->prompt);
            QVERIFY(!t->toJson().contains(QStringLiteral("novo")));
        }
    }

    void missingRequiredKeys_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : {"id", "index", "commit", "parent", "date", "kind", "added", "deleted", "files"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    // Starts from a step known to be readable and takes away one key at a time, so the refusal can
    // only come from that key. The result of readStep() is used unchecked, so kStep must stay
    // valid.
    void missingRequiredKeys()
    {
        QFETCH(QString, key);
        QJsonObject o = readStep({})->toJson();
        o.remove(key);
        QVERIFY(!Turn::fromJson(o));
    }

    void title_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("prompt");
        QTest::addColumn<QVariant>("summary");
        QTest::addColumn<QVariant>("aiTitle");
        QTest::addColumn<QVariant>("restoredFrom");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant stands for an absent field, while QVariant("") is a field that is
        // present but empty. title() treats the two differently, so the table has to keep them
        // apart.
        const QVariant none;
        const int agent = int(TurnKind::agent), autoK = int(TurnKind::auto_),
                  manual = int(TurnKind::manual), restore = int(TurnKind::restore);
        QTest::newRow("auto one file") << autoK << none << none << none << none << 1 << "Mudou 1 arquivo";
        QTest::newRow("auto two files") << autoK << none << none << none << none << 2 << "Mudou 2 arquivos";
        QTest::newRow("auto none") << autoK << none << none << none << none << 0 << "Sem mudanças";
        QTest::newRow("auto ai title") << autoK << none << none << QVariant("Ajustou CSS") << none << 2 << "Ajustou CSS";
        // An empty aiTitle still wins over the prompt "x", so the title is empty. Only an absent
        // one lets the prompt through.
        QTest::newRow("agent empty ai title") << agent << QVariant("x") << none << QVariant("") << none << 2 << "";
        QTest::newRow("manual ignores ai title") << manual << none << none << QVariant("IA") << none << 2 << "Passo salvo à mão";
        QTest::newRow("manual summary") << manual << none << QVariant("Antes de levar pro projeto") << none << none << 0 << "Antes de levar pro projeto";
        // A restore step ignores aiTitle, as a manual one does, and builds its title from
        // restoredFrom; without an origin the number shown is 0.
        QTest::newRow("restore") << restore << none << none << QVariant("IA") << QVariant(4) << 0 << "Voltou pro passo 4";
        QTest::newRow("restore without origin") << restore << none << none << none << none << 0 << "Voltou pro passo 0";
        // Blank lines are skipped, including one made of spaces, and the first line with text is
        // taken as it stands, so its trailing spaces stay.
        QTest::newRow("agent first line") << agent << QVariant("\n\n  \nCorrija o login  \nDepois o resto\n") << none << none << none << 1 << "Corrija o login  ";
        QTest::newRow("agent blank prompt with files") << agent << QVariant(" \n ") << none << none << none << 3 << "Resposta do agente";
        QTest::newRow("agent no prompt no files") << agent << none << none << none << none << 0 << "Resposta sem mudanças";
        QTest::newRow("agent 80 chars") << agent << QVariant(QString(80, QLatin1Char('a'))) << none << none << none << 0 << QString(80, QLatin1Char('a'));
        // The limit is 80 characters including the ellipsis: 80 letters pass untouched, while 81
        // are cut to 79 plus U+2026.
        QTest::newRow("agent 81 chars") << agent << QVariant(QString(81, QLatin1Char('a'))) << none << none << none << 0 << QString(79, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("agent 81 accents") << agent << QVariant(QStringLiteral("ç").repeated(81)) << none << none << none << 0 << QStringLiteral("ç").repeated(79) + QChar(0x2026);
        QTest::newRow("agent 80 emoji") << agent << QVariant(QStringLiteral("🚀").repeated(80)) << none << none << none << 0 << QStringLiteral("🚀").repeated(80);
        // Length is counted in characters as the reader sees them, not in UTF-16 units. This thumb
        // with a skin tone is two code points and four units, yet counts as one, so the cut keeps
        // 79 whole thumbs and never splits a pair.
        QTest::newRow("agent 81 emoji") << agent << QVariant(QStringLiteral("👍🏽").repeated(81)) << none << none << none << 0 << QStringLiteral("👍🏽").repeated(79) + QChar(0x2026);
    }
    void title()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, prompt);
        QFETCH(QVariant, summary);
        QFETCH(QVariant, aiTitle);
        QFETCH(QVariant, restoredFrom);
        QFETCH(int, files);
        QFETCH(QString, expected);
        Turn t;
        t.kind = TurnKind(kind);
        // Only valid variants are assigned, which leaves the other optionals unset rather than set
        // to an empty string or to 0.
        if (prompt.isValid())
            t.prompt = prompt.toString();
        if (summary.isValid())
            t.summary = summary.toString();
        if (aiTitle.isValid())
            t.aiTitle = aiTitle.toString();
        if (restoredFrom.isValid())
            t.restoredFrom = restoredFrom.toLongLong();
        t.files = files;
        QCOMPARE(t.title(), expected);
    }

    // Default records have no optional keys to drop: empty texts, a false and a zero are all
    // written. Strict reading needs this, since tests without a tail would be refused.
    void resultRecordsWriteAllTheirKeys()
    {
        QCOMPARE(JsonText::keys(TestResult{}.toJson()), QStringList({"command", "date", "passed", "seconds", "tail"}));
        QCOMPARE(JsonText::keys(StepReview{}.toJson()), QStringList({"date", "reviewer", "text"}));
        QCOMPARE(JsonText::keys(FlowResult{}.toJson()), QStringList({"message", "name", "passed"}));
    }
};

QTEST_GUILESS_MAIN(TestStepRecord)
#include "tst_steprecord.moc"
