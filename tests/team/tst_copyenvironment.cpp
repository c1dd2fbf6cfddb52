#include <QtTest>

#include "Team/CopyEnvironment.h"

using Env = QMap<QString, QString>;

class CopyEnvironmentTest : public QObject
{
    Q_OBJECT

    static TaskItem task(std::optional<qint64> port)
    {
        TaskItem t;
        t.id = QUuid(QStringLiteral("{ab12cd34-0000-4000-8000-000000000001}"));
        t.worktree = QStringLiteral("/data/worktrees/loja/ajustar-rodape");
        t.port = port;
        return t;
    }

private Q_SLOTS:
    void placeholdersAndLines()
    {
        const QStringList resolved = CopyEnvironment::resolve(
            QStringLiteral("  # comentário\nURL=http://localhost:{porta}/{tarefa}\r\n\nDB=app_{id}_{id}\n"), 4101, task(4101));
        QCOMPARE(resolved, QStringList({QStringLiteral("URL=http://localhost:4101/ajustar-rodape"), QStringLiteral("DB=app_ab12cd_ab12cd")}));
    }

    void environment_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("withPort");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<Env>("expected");
        const QString compose = QStringLiteral("COMPOSE_PROJECT_NAME");
        const QString base = QStringLiteral("varnel-ab12cd");
        QTest::newRow("no port ignores lines") << QStringLiteral("A=1") << false << true << Env{{compose, base}};
        QTest::newRow("no project") << QStringLiteral("A=1") << true << false
                                    << Env{{compose, base}, {QStringLiteral("VARNEL_PORT"), QStringLiteral("4101")}};
        QTest::newRow("quotes, trimming, bad lines, override")
            << QStringLiteral("A = \"um valor\" \nB='x'\nC\n=v\nD=\nA=2\nCOMPOSE_PROJECT_NAME=meu\nE=a=b")
            << true << true
            << Env{{compose, QStringLiteral("meu")}, {QStringLiteral("VARNEL_PORT"), QStringLiteral("4101")},
                                      {QStringLiteral("A"), QStringLiteral("2")}, {QStringLiteral("B"), QStringLiteral("x")},
                                      {QStringLiteral("E"), QStringLiteral("a=b")}};
    }

    void environment()
    {
        QFETCH(QString, lines);
        QFETCH(bool, withPort);
        QFETCH(bool, withProject);
        QFETCH(Env, expected);
        Project project;
        project.envLines = lines;
        const auto env = CopyEnvironment::forTask(task(withPort ? std::optional<qint64>(4101) : std::nullopt),
                                                  withProject ? std::optional(project) : std::nullopt);
        QCOMPARE(env, expected);
    }

    void memoryHint()
    {
        QVERIFY(!CopyEnvironment::memoryHint(std::nullopt));
        QVERIFY(!CopyEnvironment::memoryHint(QStringLiteral(" \n\t")));
        QCOMPARE(*CopyEnvironment::memoryHint(QStringLiteral("\n- usamos pnpm\n")),
                 QStringLiteral("Convenções e decisões deste projeto (memória do Varnel; siga sempre):\n- usamos pnpm"));
    }
};

QTEST_GUILESS_MAIN(CopyEnvironmentTest)
#include "tst_copyenvironment.moc"
