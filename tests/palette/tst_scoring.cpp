// The palette's word rule on whole characters (accents, case, combining
// marks, emoji, flags), its sections and caps, the order of recent tasks,
// and the matching of key presses against shortcut texts.

#include "Palette/PaletteKey.h"
#include "Palette/PaletteRanking.h"
#include "Palette/PaletteSearch.h"
#include "Palette/PaletteText.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fills just the three fields that the section and order tests look at; everything else in the
// item keeps its default.
PaletteItem item(const QString &id, PaletteGroup group, int score)
{
    PaletteItem i;
    i.id = id;
    i.group = group;
    i.score = score;
    return i;
}

// Keeps the order of the items, so one compare checks both which items are there and how they are
// sorted.
QStringList ids(const QList<PaletteItem> &items)
{
    QStringList out;
    for (const PaletteItem &i : items)
        out.append(i.id);
    return out;
}

// Gives one text such as "Tarefa:1 Ação:1", label and item count in section order, so a single
// compare covers which sections exist, their order and their caps. No sections give an empty text,
// as the row "nothing" expects. A changed label breaks these rows.
QString groupsOf(const QList<PaletteSection> &sections)
{
    QStringList out;
    for (const PaletteSection &s : sections)
        out.append(PaletteGroups::label(s.group) + u':' + QString::number(s.items.size()));
    return out.join(u' ');
}

} // namespace

class ScoringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows expect 3 for a match at the start of the text, 2 right after a space, 1 anywhere
    // else or for an empty query, and 0 when some word is not found.
    void score_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("expected"); // 0: no match

        QTest::newRow("empty query") << u"qualquer"_s << u""_s << 1;
        QTest::newRow("spaces only, empty text") << u""_s << u"   "_s << 1;
        QTest::newRow("accent and case at the start") << u"Ação rápida"_s << u"acao"_s << 3;
        QTest::newRow("upper case after a space") << u"Ação rápida"_s << u"RAPIDA"_s << 2;
        // The second word alone would score 3, as it opens the text; the expected 2 shows that a
        // later word does not raise the result.
        QTest::newRow("two words, first after a space") << u"Ação rápida"_s << u"rapida acao"_s << 2;
        QTest::newRow("inside a word") << u"Ação rápida"_s << u"ida"_s << 1;
        QTest::newRow("accented query, plain text") << u"acao"_s << u"AÇÃO"_s << 3;
        // "ab" opens the text, but one word that is not found undoes the whole match.
        QTest::newRow("a missing word") << u"abc"_s << u"ab zz"_s << 0;
        QTest::newRow("a hyphen is no boundary") << u"pré-venda"_s << u"venda"_s << 1;
        QTest::newRow("a space is") << u" venda"_s << u"venda"_s << 2;
        QTest::newRow("a line break is not") << u"x\nvenda"_s << u"venda"_s << 1;
        // Only spaces split the query. Were the tab a separator too, "a" and "b" would both be
        // found here and the result would not be 0.
        QTest::newRow("a tab is part of the word") << u"a b"_s << u"a\tb"_s << 0;
        QTest::newRow("the tab in the text") << u"a\tb"_s << u"a\tb"_s << 3;
        QTest::newRow("spaces around one word") << u"xvenda"_s << u"  venda  "_s << 1;
        // Each word is looked for on its own in the whole text, so "a" may match a letter that
        // "ab" has already used.
        QTest::newRow("overlapping words") << u"ab"_s << u"ab a"_s << 3;
        QTest::newRow("repeated words") << u"ab"_s << u"b b"_s << 1;
        QTest::newRow("combining accent in the text") << u"Ac\u0327a\u0303o"_s << u"acao"_s << 3;
        // The accent is dropped from the query as well, so it matches the capital A at the start
        // rather than the ã further on, hence 3 and not 1.
        QTest::newRow("combining accent in the query") << u"Ação"_s << u"a\u0303"_s << 3;
        QTest::newRow("cedilla alone") << u"Preço"_s << u"co"_s << 1;
        QTest::newRow("emoji with skin tone, whole") << u"ok 👍🏽 feito"_s << u"👍🏽"_s << 2;
        QTest::newRow("emoji without its skin tone is another character") << u"👍🏽"_s << u"👍"_s << 0;
        // The family is several emoji tied by zero-width joiners, so the woman's code point is in
        // the text but is not a character of its own there.
        QTest::newRow("one of a joined family is not found") << u"👩‍👩‍👧"_s << u"👩"_s << 0;
        QTest::newRow("the whole family is") << u"casa 👩‍👩‍👧"_s << u"👩‍👩‍👧"_s << 2;
        QTest::newRow("a flag") << u"🇧🇷 Brasil"_s << u"🇧🇷"_s << 3;
        // By code points the text is B, R, R, B, and the middle two would spell the searched flag.
        // Counted in pairs from the start there are only the flags BR and RB.
        QTest::newRow("no flag across two flags") << u"🇧🇷🇷🇧"_s << u"🇷🇷"_s << 0;
        QTest::newRow("the letter under an accent is not cut off") << u"é"_s << u"e"_s << 3;
        QTest::newRow("a letter before a combining mark") << u"xe\u0301y"_s << u"ey"_s << 1;
        QTest::newRow("Greek capitals") << u"ΑΘΗΝΑ"_s << u"αθηνα"_s << 3;
        QTest::newRow("Hangul syllables stay whole") << u"한국"_s << u"국"_s << 1;
        // The lone line feed has to stay a query word: dropped as blank, it would leave an empty
        // query, which scores 1.
        QTest::newRow("CR LF is one character") << u"a\r\nb"_s << u"\n"_s << 0;
    }

    void score()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(int, expected);
        const std::optional<int> got = PaletteSearch::score(text, query);
        // No match comes back as an empty optional and is compared as 0; the scores of real
        // matches in the rows start at 1.
        QCOMPARE(got.value_or(0), expected);
    }

    // A match mapped back to the text it came from covers whole characters.
    void originalRangeCoversWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("found");
        QTest::newRow("precomposed") << u"Olá, ação!"_s << u"acao"_s << u"ação"_s;
        QTest::newRow("decomposed") << u"Olá, ac\u0327a\u0303o!"_s << u"acao"_s << u"ac\u0327a\u0303o"_s;
        QTest::newRow("after an emoji") << u"👩‍👩‍👧 ação"_s << u"ação"_s << u"ação"_s;
        QTest::newRow("the emoji") << u"x 👍🏽 y"_s << u"👍🏽"_s << u"👍🏽"_s;
    }

    void originalRangeCoversWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, found);
        // The text is folded with the extra flag because its result goes to originalRange below;
        // the query is never mapped back and does without it.
        const PaletteText::Folded hay = PaletteText::fold(text, true);
        const PaletteText::Folded needle = PaletteText::fold(query);
        const qsizetype at = PaletteText::find(hay, needle);
        QVERIFY(at >= 0);
        // The positions passed in count in the folded text, the ones returned in the original. In
        // the row "decomposed" the four letters of the query must come back as six UTF-16 units,
        // the two combining marks included.
        const auto [start, end] = PaletteText::originalRange(hay, at, at + needle.text.size(), text.size());
        QCOMPARE(text.mid(start, end - start), found);
    }

    void sections_data()
    {
        QTest::addColumn<QList<PaletteItem>>("items");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("first");

        // The scores run 1, 2, 3, 1 and so on: t2, t5 and t8 have 3, t1, t4 and t7 have 2, and t0,
        // t3, t6 and t9 have 1. A cap of six ends exactly after the 2s; a cap of eight lets in t0
        // and t3 and leaves out t6 and t9.
        QList<PaletteItem> tenTasks;
        for (int i = 0; i < 10; ++i)
            tenTasks.append(item(u"t"_s + QString::number(i), PaletteGroup::tasks, i % 3 + 1));
        QTest::newRow("no query: six tasks by score, ties in input order")
            << tenTasks << u""_s << u"Tarefa:6"_s << QStringList{u"t2"_s, u"t5"_s, u"t8"_s, u"t1"_s, u"t4"_s, u"t7"_s};
        // Here a tab counts as blank, unlike in score(), where it belongs to a word; the cap must
        // stay at six and not rise to eight.
        QTest::newRow("spaces and tabs are no query") << tenTasks << u" \t "_s << u"Tarefa:6"_s
                                                      << QStringList{u"t2"_s, u"t5"_s, u"t8"_s, u"t1"_s, u"t4"_s, u"t7"_s};
        QTest::newRow("a query: eight") << tenTasks << u"x"_s << u"Tarefa:8"_s
                                        << QStringList{u"t2"_s, u"t5"_s, u"t8"_s, u"t1"_s, u"t4"_s, u"t7"_s, u"t0"_s, u"t3"_s};

        // More commands than either task cap, to show that without a query this group is not cut.
        QList<PaletteItem> commands;
        for (int i = 0; i < 20; ++i)
            commands.append(item(u"a"_s + QString::number(i), PaletteGroup::actions, 1));
        QTest::newRow("no query: every command") << commands << u""_s << u"Ação:20"_s << QStringList{u"a0"_s};

        const QList<PaletteItem> mixed{item(u"a"_s, PaletteGroup::actions, 1), item(u"t"_s, PaletteGroup::tasks, 1),
                                       item(u"p"_s, PaletteGroup::prompts, 3)};
        QTest::newRow("no query: base order whatever the scores") << mixed << u""_s << u"Tarefa:1 Ação:1 Pedido salvo:1"_s
                                                                  << QStringList{u"t"_s};
        // The prompt leads with 3. The other two tie at 1 and fall back to the base order, tasks
        // before actions, although the input has them the other way round.
        QTest::newRow("a query: best score first") << mixed << u"x"_s << u"Pedido salvo:1 Tarefa:1 Ação:1"_s
                                                   << QStringList{u"p"_s};

        // Taken as it is, 72 would put the conversation first; counted as 1, it loses to the
        // prompt's 2.
        const QList<PaletteItem> hits{item(u"s"_s, PaletteGroup::steps, 72), item(u"sp"_s, PaletteGroup::prompts, 2)};
        QTest::newRow("a content hit counts 1") << hits << u"x"_s << u"Pedido salvo:1 Conversa:1"_s << QStringList{u"sp"_s};
        // The 9 counts as 1 as well, so all three sections tie and only the base order decides.
        const QList<PaletteItem> ties{item(u"s"_s, PaletteGroup::steps, 9), item(u"t"_s, PaletteGroup::tasks, 1),
                                      item(u"p"_s, PaletteGroup::plan, 1)};
        QTest::newRow("ties keep the base order") << ties << u"x"_s << u"Tarefa:1 Conversa:1 Plano:1"_s << QStringList{u"t"_s};
        const QList<PaletteItem> code{item(u"c"_s, PaletteGroup::code, 0), item(u"p"_s, PaletteGroup::plan, 1)};
        QTest::newRow("code counts 0") << code << u"x"_s << u"Plano:1 Código:1"_s << QStringList{u"p"_s};
        QTest::newRow("nothing") << QList<PaletteItem>{} << u"x"_s << u""_s << QStringList{};
    }

    void sections()
    {
        QFETCH(QList<PaletteItem>, items);
        QFETCH(QString, query);
        QFETCH(QString, groups);
        QFETCH(QStringList, first);
        const QList<PaletteSection> got = PaletteRanking::sections(items, query);
        QCOMPARE(groupsOf(got), groups);
        // Only the first section is looked into, and only as far as the row lists ids: the
        // commands row names a0 and leaves the other 19 to the count. The check for empty comes
        // first because first() must not be called on an empty list.
        if (!got.isEmpty())
            QCOMPARE(ids(got.first().items).mid(0, first.size()), first);
    }

    void flatKeepsSectionOrder()
    {
        PaletteSection a{PaletteGroup::tasks, {item(u"1"_s, PaletteGroup::tasks, 1), item(u"2"_s, PaletteGroup::tasks, 1)}};
        PaletteSection b{PaletteGroup::actions, {item(u"3"_s, PaletteGroup::actions, 1)}};
        // The parentheses around the list keep the commas inside its braces from being read as
        // further macro arguments.
        QCOMPARE(ids(PaletteRanking::flat({a, b})), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    }

    void groupsFromRaw()
    {
        // A number outside the groups gives an empty result instead of a made-up group. The value
        // 3 is pinned to steps, so reordering the enum shows up here.
        QVERIFY(!PaletteGroups::fromRaw(6));
        QVERIFY(!PaletteGroups::fromRaw(-1));
        QCOMPARE(*PaletteGroups::fromRaw(3), PaletteGroup::steps);
    }

    void recentOrder_data()
    {
        QTest::addColumn<int>("statusA");
        QTest::addColumn<int>("statusB");
        QTest::addColumn<int>("daysA"); // last activity, days after a base date
        QTest::addColumn<int>("daysB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("bFirst");
        const int running = int(TaskStatus::running), waiting = int(TaskStatus::waiting), review = int(TaskStatus::review),
                  idle = int(TaskStatus::idle);
        // The second task is nine days newer and still comes last: dates count only between tasks
        // of the same status.
        QTest::newRow("waiting before running, whatever the dates") << waiting << running << 0 << 9 << true << false;
        QTest::newRow("running before review") << running << review << 0 << 9 << true << false;
        QTest::newRow("review before idle") << review << idle << 0 << 9 << true << false;
        QTest::newRow("same status: newer first") << review << review << 3 << 1 << true << false;
        // Neither may come before the other. A comparison that said yes both ways would break the
        // strict ordering that standard sorts rely on.
        QTest::newRow("equal: neither") << idle << idle << 2 << 2 << false << false;
    }

    void recentOrder()
    {
        QFETCH(int, statusA);
        QFETCH(int, statusB);
        QFETCH(int, daysA);
        QFETCH(int, daysB);
        QFETCH(bool, aFirst);
        QFETCH(bool, bFirst);
        // A fixed moment in UTC keeps the day arithmetic free of the local time zone and its clock
        // changes.
        const QDateTime base(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        TaskItem a, b;
        a.status = TaskStatus(statusA);
        b.status = TaskStatus(statusB);
        // A task without steps is dated by its creation.
        a.createdAt = base.addDays(daysA);
        // The second task is created 30 days before the base but dated by its step. If its
        // creation counted, the row "equal: neither" would put the first task ahead, day 2 against
        // day -30, and fail.
        Turn step;
        step.date = base.addDays(daysB);
        b.createdAt = base.addDays(-30);
        b.turns = {step};
        QCOMPARE(PaletteRanking::recentOrder(a, b), aFirst);
        QCOMPARE(PaletteRanking::recentOrder(b, a), bFirst);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("matches");
        const int cs = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("the panel key") << u"Ctrl+Shift+K"_s << int(Qt::Key_K) << cs << true;
        // Qt adds the keypad flag to keys of the numeric pad; it says where the key sits, not what
        // is held down, so it is left out of the comparison.
        QTest::newRow("keypad flag does not count") << u"Ctrl+Shift+K"_s << int(Qt::Key_K) << (cs | int(Qt::KeypadModifier)) << true;
        QTest::newRow("Ctrl alone is the terminal's") << u"Ctrl+Shift+K"_s << int(Qt::Key_K) << int(Qt::ControlModifier) << false;
        // Apart from the keypad flag the modifiers must be exactly those of the text: a missing
        // Shift fails in the row above, an extra Alt here.
        QTest::newRow("one more modifier") << u"Ctrl+Shift+K"_s << int(Qt::Key_K) << (cs | int(Qt::AltModifier)) << false;
        QTest::newRow("copy") << u"Ctrl+Shift+C"_s << int(Qt::Key_C) << cs << true;
        QTest::newRow("Return") << u"Ctrl+Shift+↩"_s << int(Qt::Key_Return) << cs << true;
        // Qt reports the keypad's Enter as Key_Enter, a different code from Key_Return; the one
        // sign ↩ stands for both.
        QTest::newRow("keypad Enter is Return") << u"Ctrl+Shift+↩"_s << int(Qt::Key_Enter) << (cs | int(Qt::KeypadModifier)) << true;
        QTest::newRow("plain Return is not the chord") << u"Ctrl+Shift+↩"_s << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("plain Return") << u"↩"_s << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Backspace") << u"Ctrl+⌫"_s << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << true;
        // Pressing Shift while Ctrl is held is itself a key press, with Key_Shift as its key. A
        // text that names no key must not fire on it.
        QTest::newRow("modifiers only never match") << u"Ctrl+Shift"_s << int(Qt::Key_Shift) << cs << false;
        // A text holds one key; of A and B the last one stays, so Ctrl+B matches.
        QTest::newRow("the later key wins") << u"Ctrl+A+B"_s << int(Qt::Key_B) << int(Qt::ControlModifier) << true;
        QTest::newRow("no key") << u"Ctrl+Shift+K"_s << 0 << cs << false;
    }

    void keys()
    {
        QFETCH(QString, shortcut);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, matches);
        QCOMPARE(PaletteKey::matches(shortcut, key, Qt::KeyboardModifiers(modifiers)), matches);
    }
};

// Needs no display: the tests run under a plain QCoreApplication. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(ScoringTest)
#include "tst_scoring.moc"
