#include "Team/PlanFirst.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<AgentKind>)

class TestPlanFirst : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestPlanFirst)
#include "tst_planfirst.moc"
