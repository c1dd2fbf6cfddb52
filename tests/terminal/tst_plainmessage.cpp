// A message the app types into an agent never starts one of the agent's
// command modes: a shell line, a slash command or a memory note.

#include "Terminal/PlainMessage.h"

#include <QtTest>

// Checks PlainMessage::forAgent against a table of messages, one set of rows for each agent kind
// and a single row for the shell. Qt Test runs forAgent_data first to fill the table, then calls
// forAgent once per row, so a failure names the kind and the case. The expected text is the
// message unchanged, the message with its leading junk dropped and the mark put in front, or
// nothing.
class PlainMessageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forAgent_data()
    {
        // The kind travels as an int and is cast back in forAgent. Names and types here must match
        // the QFETCH lines, or the fetch fails at run time.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        const QString mark = QStringLiteral("[Varnel] ");
        struct Kind {
            const char *name;
            AgentKind kind;
            QString modes;  // characters that start a mode
            QString plain;  // characters that do not
        };
        // "#" starts a mode for claude and custom only, so for the other three it moves to the
        // plain list.
        const QList<Kind> kinds{
            {"claude", AgentKind::claude, QStringLiteral("!/#"), QStringLiteral("@[a")},
            {"codex", AgentKind::codex, QStringLiteral("!/"), QStringLiteral("#@[a")},
            {"gemini", AgentKind::gemini, QStringLiteral("!/"), QStringLiteral("#@[a")},
            {"opencode", AgentKind::opencode, QStringLiteral("!/"), QStringLiteral("#@[a")},
            {"custom", AgentKind::custom, QStringLiteral("!/#"), QStringLiteral("@[a")},
        };
        for (const Kind &k : kinds) {
            for (const QChar c : k.modes) {
                const QString text = c + QStringLiteral("touch x");
                QTest::addRow("%s %c starts a mode", k.name, c.toLatin1()) << int(k.kind) << text << mark + text;
                // What precedes the mode character is dropped, not kept behind the mark: " \t\n
                // !touch x" is expected as "[Varnel] !touch x".
                QTest::addRow("%s blanks before %c", k.name, c.toLatin1())
                    << int(k.kind) << QStringLiteral(" \t\n ") + text << mark + text;
                QTest::addRow("%s control character before %c", k.name, c.toLatin1())
                    << int(k.kind) << QStringLiteral("\x01\x1b") + text << mark + text;
                // A zero-width space and a byte order mark do not count as white space in Qt, so
                // trimming blanks alone would leave them in front.
                QTest::addRow("%s invisible character before %c", k.name, c.toLatin1())
                    << int(k.kind) << QStringLiteral("\u200b\ufeff") + text << mark + text;
            }
            for (const QChar c : k.plain) {
                const QString text = c + QStringLiteral("touch x");
                QTest::addRow("%s %c is plain", k.name, c.toLatin1()) << int(k.kind) << text << text;
            }
            // A message that already carries the mark does not get a second one.
            QTest::addRow("%s [Varnel] stays", k.name) << int(k.kind) << QStringLiteral("[Varnel] !x") << QStringLiteral("[Varnel] !x");
            QTest::addRow("%s [PR] stays", k.name) << int(k.kind) << QStringLiteral("[PR] /x") << QStringLiteral("[PR] /x");
            QTest::addRow("%s [CI] stays", k.name) << int(k.kind) << QStringLiteral("[CI] falhou: $(x)") << QStringLiteral("[CI] falhou: $(x)");
            QTest::addRow("%s later mode character", k.name) << int(k.kind) << QStringLiteral("rode !x e /y") << QStringLiteral("rode !x e /y");
            // QString compares null and empty as equal, so either result passes.
            QTest::addRow("%s blank", k.name) << int(k.kind) << QStringLiteral(" \n ") << QString();
        }
        // A plain shell runs every line: nothing makes a message safe there,
        // and nothing is typed into one (the callers refuse it).
        QTest::newRow("shell unchanged") << int(AgentKind::shell) << QStringLiteral("!x") << QStringLiteral("!x");
    }

    void forAgent()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QCOMPARE(PlainMessage::forAgent(text, AgentKind(kind)), typed);
    }
};

QTEST_GUILESS_MAIN(PlainMessageTest)
#include "tst_plainmessage.moc"
