/*
 * Cuts small plans into blocks with PlanMarkdown::blocks and compares the whole list with the
 * expected one. Each row pairs a plan with its blocks, and cutsLines runs once per row. When a row
 * fails, the toString specialization prints both lists in readable form. A last test covers
 * equality and hashing of single blocks.
 */
#include "Team/PlanBlocks.h"

#include <QTest>

using PlanMarkdown::Block;
using Blocks = QList<Block>;

// Lets the test table store the lists in a column and QFETCH read them back.
Q_DECLARE_METATYPE(Blocks)

namespace QTest {
// QCOMPARE picks this up for its failure text and frees the result with delete[], hence qstrdup. A
// block prints as kind(number|text|level), so numbered("1.", "um", 0) gives "numbered(1.|um|0)".
template<>
char *toString(const Blocks &list)
{
    QStringList parts;
    for (const Block &b : list) {
        // Indexed by the value of kind, so the names must keep the order of that enum.
        static const char *names[] = {"heading", "bullet", "numbered", "text", "code", "gap"};
        parts << QStringLiteral("%1(%2|%3|%4)")
                     .arg(QLatin1String(names[int(b.kind)]), b.number, b.text)
                     .arg(b.level);
    }
    return qstrdup(parts.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace QTest

class TestPlanBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsLines_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<Blocks>("blocks");

        QTest::newRow("empty") << QString() << Blocks{};
        QTest::newRow("blank lines only") << QStringLiteral("\n  \n\t\n") << Blocks{};
        // Three blank lines between texts make one gap, and those at either end make none.
        QTest::newRow("gaps trimmed and merged")
            << QStringLiteral("\n\nUm\n\n\n\nDois\n\n")
            << Blocks{Block::plain("Um"), Block::gap(), Block::plain("Dois")};
        QTest::newRow("lines are not joined")
            << QStringLiteral("primeira\n  segunda  ")
            << Blocks{Block::plain("primeira"), Block::plain("segunda")};

        // The space after the marks is optional, and marks alone give an empty heading.
        QTest::newRow("headings")
            << QStringLiteral("## Título\n###\n#colado\n   # recuado")
            << Blocks{Block::heading("Título"), Block::heading(""), Block::heading("colado"), Block::heading("recuado")};

        // The level is the indent halved, rounded down and capped at 3: five spaces give 2, ten
        // give 3. A tab counts as one character, so two tabs give level 1.
        QTest::newRow("bullet levels")
            << QStringLiteral("- a\n - b\n  - c\n   - d\n    - e\n     - f\n      - g\n          - h\n\t\t- i")
            << Blocks{Block::bullet("a", 0), Block::bullet("b", 0), Block::bullet("c", 1), Block::bullet("d", 1),
                      Block::bullet("e", 2), Block::bullet("f", 2), Block::bullet("g", 3), Block::bullet("h", 3),
                      Block::bullet("i", 1)};
        QTest::newRow("bullet markers")
            << QStringLiteral("* estrela\n+ mais\n-\u00a0nbsp")
            << Blocks{Block::bullet("estrela", 0), Block::bullet("mais", 0), Block::bullet("nbsp", 0)};
        // A bullet needs white space after its marker and then some text.
        QTest::newRow("not bullets")
            << QStringLiteral("---\n*ênfase*\n-\n+1")
            << Blocks{Block::plain("---"), Block::plain("*ênfase*"), Block::plain("-"), Block::plain("+1")};
        // The box is dropped whether ticked or not; another letter inside it stays as text.
        QTest::newRow("check boxes")
            << QStringLiteral("- [ ] falta\n- [x]  feito\n- [X]colado\n- [y] outro")
            << Blocks{Block::bullet("falta", 0), Block::bullet("feito", 0), Block::bullet("colado", 0),
                      Block::bullet("[y] outro", 0)};

        // Numbers are kept as text with their delimiter, so a repeated "1." is not renumbered.
        QTest::newRow("numbered as written")
            << QStringLiteral("1. um\n1. dois\n  2) três\n10.   dez")
            << Blocks{Block::numbered("1.", "um", 0), Block::numbered("1.", "dois", 0),
                      Block::numbered("2)", "três", 1), Block::numbered("10.", "dez", 0)};
        QTest::newRow("not numbered")
            << QStringLiteral("1.2.3 versão\n3.14\n2)")
            << Blocks{Block::plain("1.2.3 versão"), Block::plain("3.14"), Block::plain("2)")};
        QTest::newRow("unicode digits")
            << QStringLiteral("\u0663. árabe")
            << Blocks{Block::numbered(QStringLiteral("\u0663."), "árabe", 0)};

        // The closing fence may be indented, longer than the opening one and followed by text. The
        // language name is dropped.
        QTest::newRow("code kept exactly")
            << QStringLiteral("Antes\n```cpp\n  int x;  \n\n\tfoo();\n  ```` fim\nDepois")
            << Blocks{Block::plain("Antes"), Block::code("  int x;  \n\n\tfoo();"), Block::plain("Depois")};
        QTest::newRow("empty fence") << QStringLiteral("```\n```") << Blocks{Block::code("")};
        // A fence left open runs to the end of the plan.
        QTest::newRow("code at the ends")
            << QStringLiteral("```\n# não é título\n- nem item")
            << Blocks{Block::code("# não é título\n- nem item")};
        QTest::newRow("gap before code") << QStringLiteral("a\n\n```\nx\n```\n\n")
                                         << Blocks{Block::plain("a"), Block::gap(), Block::code("x")};

        QTest::newRow("crlf like lf")
            << QStringLiteral("# T\r\n\r\n- a\r\n```\r\nx\r\n```")
            << Blocks{Block::heading("T"), Block::gap(), Block::bullet("a", 0), Block::code("x")};
        // Only a line feed, alone or after a carriage return, ends a line.
        QTest::newRow("lone carriage return")
            << QStringLiteral("um\rdois") << Blocks{Block::plain("um\rdois")};
    }

    void cutsLines()
    {
        QFETCH(QString, plan);
        QFETCH(Blocks, blocks);
        QCOMPARE(PlanMarkdown::blocks(plan), blocks);
    }

    // Equal blocks must hash alike; the level and the kind both count for equality.
    void equalBlocksHashAlike()
    {
        QCOMPARE(qHash(Block::numbered("1.", "a", 1)), qHash(Block::numbered("1.", "a", 1)));
        QVERIFY(Block::bullet("a", 1) != Block::bullet("a", 2));
        QVERIFY(Block::plain("a") != Block::heading("a"));
    }
};

QTEST_GUILESS_MAIN(TestPlanBlocks)
#include "tst_planblocks.moc"
