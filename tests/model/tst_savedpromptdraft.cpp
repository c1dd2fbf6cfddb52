/*
 * Checks how the rows of a prompt editor turn into the two stored lists, project and global, and
 * back. SavedPromptDraft::split sends each row to a store by its global flag, cleaning names and
 * texts and dropping rows with nothing usable; SavedPromptDraft::rows does the reverse. The table
 * test covers the cleaning, and the last test runs both in turn to show that nothing is lost.
 */
#include "Model/SavedPromptDraft.h"

#include <QTest>

// QTest::addColumn and QFETCH pass the rows through Qt's meta-type system, which has to know the
// element type. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(SavedPromptDraft)

namespace {

using Drafts = QList<SavedPromptDraft>;

// Fixed ids that differ in the last hex digit, the one part of the id that described() prints.
const QUuid idA = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000A}"));
const QUuid idB = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000B}"));
const QUuid idC = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000C}"));

SavedPromptDraft draft(QUuid id, const QString &name, const QString &text, bool global)
{
    SavedPromptDraft d;
    d.id = id;
    d.name = name;
    d.text = text;
    d.global = global;
    return d;
}

// "id name text" per stored prompt, so a table row reads as what is stored.
QStringList described(const QList<SavedPrompt> &prompts)
{
    QStringList out;
    // QUuid prints hex digits in lower case, so idA with name "x" and text "um" reads "a x|um".
    for (const SavedPrompt &p : prompts)
        out.append(p.id.toString(QUuid::WithoutBraces).right(1) + u' ' + p.name + u'|' + p.text);
    return out;
}

} // namespace

// Qt Test pairs a slot with its table by name: the one ending in _data runs first, then the plain
// one runs once for each row.
class TestSavedPromptDraft : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsRowsIntoTheTwoStores_data();
    void splitsRowsIntoTheTwoStores();
    void rowsStartWithTheProjectsThenTheGlobalPrompts();
};

void TestSavedPromptDraft::splitsRowsIntoTheTwoStores_data()
{
    QTest::addColumn<Drafts>("rows");
    QTest::addColumn<QStringList>("project");
    QTest::addColumn<QStringList>("global");

    QTest::newRow("no rows") << Drafts{} << QStringList{} << QStringList{};
    QTest::newRow("name in shortcut form")
        << Drafts{draft(idA, QStringLiteral("/Revisão Rápida"), QStringLiteral("Revise."), false)}
        << QStringList{QStringLiteral("a revisao-rapida|Revise.")} << QStringList{};
    // Slashes, like blanks in the next row, leave an empty name after cleaning, and a prompt with
    // no name could not be called up.
    QTest::newRow("name of slashes only is dropped")
        << Drafts{draft(idA, QStringLiteral("///"), QStringLiteral("Texto"), false)}
        << QStringList{} << QStringList{};
    QTest::newRow("name of blanks only is dropped")
        << Drafts{draft(idA, QStringLiteral("   "), QStringLiteral("Texto"), true)}
        << QStringList{} << QStringList{};
    QTest::newRow("blank text is dropped")
        << Drafts{draft(idA, QStringLiteral("nome"), QStringLiteral("  \n\t \n"), false)}
        << QStringList{} << QStringList{};
    // The spaces around the text go together with the outer blank lines, while the blank line
    // between um and dois is part of the content.
    QTest::newRow("outer blank lines go, inner ones stay")
        << Drafts{draft(idA, QStringLiteral("x"), QStringLiteral("\n\n  um\n\ndois  \n\n"), false)}
        << QStringList{QStringLiteral("a x|um\n\ndois")} << QStringList{};
    QTest::newRow("each store in row order, ids kept")
        << Drafts{draft(idA, QStringLiteral("a"), QStringLiteral("1"), true),
                  draft(idB, QStringLiteral("b"), QStringLiteral("2"), false),
                  draft(idC, QStringLiteral("c"), QStringLiteral("3"), true)}
        << QStringList{QStringLiteral("b b|2")}
        << QStringList{QStringLiteral("a a|1"), QStringLiteral("c c|3")};
    // "Dup" is cleaned to "dup", yet the clash is not resolved here: both stay, told apart by
    // their ids.
    QTest::newRow("same name twice is kept twice")
        << Drafts{draft(idA, QStringLiteral("dup"), QStringLiteral("1"), false),
                  draft(idB, QStringLiteral("Dup"), QStringLiteral("2"), false)}
        << QStringList{QStringLiteral("a dup|1"), QStringLiteral("b dup|2")} << QStringList{};
    QTest::newRow("new blank rows store nothing")
        << Drafts{SavedPromptDraft{}, SavedPromptDraft{}} << QStringList{} << QStringList{};
}

void TestSavedPromptDraft::splitsRowsIntoTheTwoStores()
{
    QFETCH(Drafts, rows);
    QFETCH(QStringList, project);
    QFETCH(QStringList, global);

    const SavedPromptDraft::Split split = SavedPromptDraft::split(rows);
    QCOMPARE(described(split.project), project);
    QCOMPARE(described(split.global), global);
}

void TestSavedPromptDraft::rowsStartWithTheProjectsThenTheGlobalPrompts()
{
    SavedPrompt p;
    p.id = idA;
    p.name = QStringLiteral("p");
    p.text = QStringLiteral("P");
    SavedPrompt g;
    g.id = idB;
    g.name = QStringLiteral("g");
    g.text = QStringLiteral("G");

    const Drafts rows = SavedPromptDraft::rows(QList<SavedPrompt>{p}, {g});
    QCOMPARE(rows, (Drafts{draft(idA, QStringLiteral("p"), QStringLiteral("P"), false),
                           draft(idB, QStringLiteral("g"), QStringLiteral("G"), true)}));
    // No project list at all is accepted and adds no rows, like an empty one.
    QCOMPARE(SavedPromptDraft::rows(std::nullopt, {}), Drafts{});

    // Saving what was loaded, untouched, gives back the same two lists.
    const SavedPromptDraft::Split back = SavedPromptDraft::split(rows);
    // This holds because the names are already in shortcut form and the texts have no outer
    // blanks; otherwise split would change them.
    QCOMPARE(back.project, QList<SavedPrompt>{p});
    QCOMPARE(back.global, QList<SavedPrompt>{g});
}

QTEST_GUILESS_MAIN(TestSavedPromptDraft)
#include "tst_savedpromptdraft.moc"
