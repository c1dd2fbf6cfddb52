/*
 * Checks the texts and the JSON answer that PlanFirst produces around a plan: the help line for an
 * agent, the prompt sent to it, the one-line preview of its plan and the reply that carries the
 * user's verdict. Each test is a table of inputs with the exact expected output, and a short
 * function that runs one row. The functions under test are called with plain values and share no
 * state, so the rows can run in any order.
 */
#include "Model/PlanFirst.h"

#include <QJsonDocument>
#include <QTest>

// Lets the optional types serve as columns of the test tables.
Q_DECLARE_METATYPE(std::optional<AgentKind>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Repeats the expected wording in full, so a change to the instruction has to be made here too.
// The pieces join into one line without breaks.
const QString instruction = QStringLiteral(
    "(Plano primeiro: antes de mudar qualquer arquivo, leia o código e responda só com um plano curto, em passos "
    "numerados, do que vai mudar e onde. Não edite nada nem rode comandos que mudem arquivos até eu responder "
    "aprovando o plano.)");

// QJsonObject keeps its keys sorted, so equal objects give equal bytes. The expected strings below
// must therefore list their keys in alphabetical order.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class TestPlanFirst : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Claude has a plan mode of its own; the other agents get the same sentence with their name in
    // front, and a custom one is called "Outra CLI". Without an agent the text stays general.
    void helpFollowsTheAgent_data()
    {
        QTest::addColumn<std::optional<AgentKind>>("kind");
        QTest::addColumn<QString>("help");
        QTest::newRow("no agent") << std::optional<AgentKind>()
                                  << QStringLiteral("O agente escreve um plano e espera você aprovar antes de editar.");
        QTest::newRow("claude") << std::optional<AgentKind>(AgentKind::claude)
                                << QStringLiteral("O Claude abre no modo plano: lê o código e escreve um plano sem "
                                                  "editar nada. O plano aparece na ilha pra você aprovar ou pedir mudanças.");
        QTest::newRow("codex") << std::optional<AgentKind>(AgentKind::codex)
                               << QStringLiteral("Codex não tem modo plano: o pedido ganha uma instrução pra escrever "
                                                 "o plano e esperar. Você aprova respondendo no terminal.");
        QTest::newRow("custom") << std::optional<AgentKind>(AgentKind::custom)
                                << QStringLiteral("Outra CLI não tem modo plano: o pedido ganha uma instrução pra "
                                                  "escrever o plano e esperar. Você aprova respondendo no terminal.");
    }

    void helpFollowsTheAgent()
    {
        QFETCH(std::optional<AgentKind>, kind);
        QFETCH(QString, help);
        QCOMPARE(PlanFirst::help(kind), help);
    }

    // Claude's request passes through untouched, even when empty. For the others the instruction
    // follows after a blank line.
    void promptHoldsOnlyAgentsWithoutPlanMode_data()
    {
        QTest::addColumn<AgentKind>("kind");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("claude unchanged") << AgentKind::claude << QStringLiteral("Arrume o login")
                                          << QStringLiteral("Arrume o login");
        QTest::newRow("claude empty") << AgentKind::claude << QString() << QString();
        QTest::newRow("codex") << AgentKind::codex << QStringLiteral("Arrume o login")
                               << QStringLiteral("Arrume o login\n\n") + instruction;
        // The separator is added to an empty request as well, so the prompt begins with two line
        // breaks.
        QTest::newRow("gemini empty") << AgentKind::gemini << QString() << QStringLiteral("\n\n") + instruction;
        QTest::newRow("custom") << AgentKind::custom << QStringLiteral("x") << QStringLiteral("x\n\n") + instruction;
    }

    void promptHoldsOnlyAgentsWithoutPlanMode()
    {
        QFETCH(AgentKind, kind);
        QFETCH(QString, request);
        QFETCH(QString, prompt);
        QCOMPARE(PlanFirst::prompt(request, kind), prompt);
    }

    // Lines are trimmed, blank ones dropped, heading marks removed and the rest joined with " · ".
    // A result longer than max is cut and ends in an ellipsis.
    void previewIsOneLine_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("preview");
        // Exactly 300 characters, with a different last letter so that a cut shows. One more
        // character gives 299 letters and the ellipsis, which counts towards the limit.
        const QString summary300 = QString(299, QLatin1Char('a')) + QLatin1Char('b');
        QTest::newRow("empty") << QString() << 300 << QString();
        QTest::newRow("blank lines") << QStringLiteral("\n  \n\t\n") << 300 << QString();
        QTest::newRow("heading and numbers")
            << QStringLiteral("## Plano\n\n1. Ler o código\n2. Mudar o login") << 300
            << QStringLiteral("Plano · 1. Ler o código · 2. Mudar o login");
        // The line is not blank before its marks are removed, so it stays as an empty piece
        // between two separators.
        QTest::newRow("marks-only line") << QStringLiteral("um\n###\ntrês") << 300
                                         << QStringLiteral("um ·  · três");
        QTest::newRow("list markers stay") << QStringLiteral("- a\n  * b") << 300 << QStringLiteral("- a · * b");
        QTest::newRow("301 cut") << summary300 + QLatin1Char('c') << 300
                                 << QString(299, QLatin1Char('a')) + QStringLiteral("…");
        QTest::newRow("300 whole") << summary300 << 300 << summary300;
        // A carriage return and line feed together count as one character, which is not a place to
        // split; a line feed alone is.
        QTest::newRow("crlf stays inside") << QStringLiteral("um\r\ndois\ntrês") << 300
                                           << QStringLiteral("um\r\ndois · três");
        // Five characters as the user sees them, though six code units, so it fits the limit of 5.
        QTest::newRow("crlf is one character") << QStringLiteral("ab\r\ncd") << 5 << QStringLiteral("ab\r\ncd");
        // Each letter with its combining accent is one character. Three exceed the limit of 2, so
        // one whole letter and the ellipsis remain.
        QTest::newRow("accents are one character") << QStringLiteral("e\u0301e\u0301e\u0301") << 2
                                                  << QStringLiteral("e\u0301…");
        // The ellipsis takes up the only place.
        QTest::newRow("max 1") << QStringLiteral("abc") << 1 << QStringLiteral("…");
    }

    void previewIsOneLine()
    {
        QFETCH(QString, plan);
        QFETCH(int, max);
        QFETCH(QString, preview);
        QCOMPARE(PlanFirst::preview(plan, max), preview);
    }

    // Approving answers "allow" and sets the mode for the session: acceptEdits when autonomous,
    // default otherwise. Denying answers with a message for the agent, and the autonomous flag
    // then makes no difference.
    void responseCarriesTheVerdict_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<bool>("autonomous");
        QTest::addColumn<std::optional<QString>>("feedback");
        QTest::addColumn<QByteArray>("decision");
        const QByteArray allowEdits =
            R"({"behavior":"allow","updatedPermissions":[{"destination":"session","mode":"acceptEdits","type":"setMode"}]})";
        const QByteArray allowAsking =
            R"({"behavior":"allow","updatedPermissions":[{"destination":"session","mode":"default","type":"setMode"}]})";
        const QByteArray notYet =
            R"({"behavior":"deny","message":"O usuário ainda não aprovou o plano. Pergunte o que ele quer mudar e apresente um plano revisado."})";
        QTest::newRow("approve autonomous") << true << true << std::optional<QString>() << allowEdits;
        QTest::newRow("approve asking") << true << false << std::optional<QString>() << allowAsking;
        QTest::newRow("approve ignores feedback") << true << false << std::optional<QString>(QStringLiteral("x"))
                                                  << allowAsking;
        QTest::newRow("deny without feedback") << false << true << std::optional<QString>() << notYet;
        // Feedback of nothing but white space is treated as none, so the agent is told to ask what
        // should change.
        QTest::newRow("deny blank feedback") << false << false << std::optional<QString>(QStringLiteral(" \n\t "))
                                             << notYet;
        // The feedback is trimmed before it goes into the message. In the raw string, \n is the
        // two-character JSON escape, as the compact output writes it.
        QTest::newRow("deny with feedback")
            << false << true << std::optional<QString>(QStringLiteral("\n  sem mexer no banco \n"))
            << QByteArray(R"({"behavior":"deny","message":"O usuário pediu mudanças no plano: sem mexer no banco\nRevise o plano e apresente de novo."})");
    }

    void responseCarriesTheVerdict()
    {
        QFETCH(bool, approve);
        QFETCH(bool, autonomous);
        QFETCH(std::optional<QString>, feedback);
        QFETCH(QByteArray, decision);
        const QJsonObject answer = PlanFirst::response(approve, autonomous, feedback);
        // The exact key list here and the size check below also catch extra fields, which reading
        // single values would miss.
        QCOMPARE(answer.keys(), QStringList{QStringLiteral("hookSpecificOutput")});
        const QJsonObject output = answer.value(QStringLiteral("hookSpecificOutput")).toObject();
        QCOMPARE(output.size(), 2);
        QCOMPARE(output.value(QStringLiteral("hookEventName")).toString(), QStringLiteral("PermissionRequest"));
        QCOMPARE(compact(output.value(QStringLiteral("decision")).toObject()), decision);
    }
};

QTEST_GUILESS_MAIN(TestPlanFirst)
#include "tst_planfirst.moc"
