// The mission log folded into display entries (runs of like events grouped,
// each line split into subject and rest) and the board layout of a
// Maestro's team around its hub.

#include "Mission/MissionBoard.h"
#include "Mission/MissionEntry.h"

#include <QTest>

// Checks how a log becomes what the screen shows: events folded into entries, their labels and
// phrases, and the positions of a team's cards around the hub. Events are written as short codes
// and the entries are turned back into text, so a grouping case reads as one line in and one line
// out. The board cases all but one go through a helper with fixed sizes, which lets the expected
// coordinates be worked out by hand. The tables are filled by the _data slots, and the two
// metatypes declared here let them hold optional texts and event kinds.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(MissionEvent::Kind)

namespace {

// In lower case the first six digits are the short ids "aaaaaa" and "bbbbbb" that the phrase rows
// write into their texts.
const QUuid kA = QUuid::fromString(QStringLiteral("AAAAAA11-0000-0000-0000-000000000001"));
const QUuid kB = QUuid::fromString(QStringLiteral("BBBBBB22-0000-0000-0000-000000000002"));

// An event written as "<who><kind letter><n>": who is "a", "b" or "m" (the
// Maestro's plan); kind f = finished, q = question, p = plan.
MissionEvent logEvent(const QString &code)
{
    MissionEvent e;
    e.id = code;
    // A code needs at least two characters, since both are read without a check.
    const QChar who = code.at(0);
    const QChar kind = code.at(1);
    // Any letter but a and b leaves the event without a task, as a plan has none.
    if (who == QLatin1Char('a'))
        e.taskID = kA;
    else if (who == QLatin1Char('b'))
        e.taskID = kB;
    // Any letter but f and q becomes a plan, so a mistyped code shows up as an event that doesn't
    // group.
    e.kind = kind == QLatin1Char('f') ? MissionEvent::Kind::finished
        : kind == QLatin1Char('q')    ? MissionEvent::Kind::question
                                      : MissionEvent::Kind::plan;
    e.text = code;
    return e;
}

// Entries written back as text: a single as its id, a group as "[id id ...]".
QString shape(const QList<MissionEntry> &entries)
{
    QStringList parts;
    for (const MissionEntry &entry : entries) {
        QStringList codes;
        for (const MissionEvent &e : entry.events())
            codes.append(e.id);
        // The brackets come from isGroup and not from the number of events, so a group of one
        // would print as "[bf1]" and fail where "bf1" is expected.
        parts.append(entry.isGroup() ? QLatin1Char('[') + codes.join(QLatin1Char(' ')) + QLatin1Char(']')
                                     : codes.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(", "));
}

QList<QPointF> points(std::initializer_list<std::pair<double, double>> list)
{
    QList<QPointF> out;
    for (const auto &[x, y] : list)
        out.append(QPointF(x, y));
    return out;
}

// The fixed sizes: cards of 136 by 46 with 10 between them, a hub 44 across, 30 between hub and
// cards, and a margin of 6. A row holds as many cards as fit: at width 460, (460 + 10) / (136 +
// 10) = 3.2, so three; at 300 it is two.
Mission::Board viewBoard(int count, double width)
{
    return Mission::board(count, width, QSizeF(136, 46), 10, 44, 30, 6);
}

} // namespace

// The slots share only the constants and helpers above, so their order doesn't matter.
class TestMissionLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run is a stretch of neighbouring events of the same kind and the same task. It becomes a
    // group once it reaches the threshold; a shorter one comes out as single entries in the same
    // order.
    void grouping_data()
    {
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("minGroup");
        QTest::addColumn<QString>("entries");
        QTest::newRow("empty") << QStringList{} << 2 << "";
        QTest::newRow("one event") << QStringList{"af1"} << 2 << "af1";
        QTest::newRow("one event, high threshold") << QStringList{"af1"} << 9 << "af1";
        QTest::newRow("three steps") << QStringList{"af1", "af2", "af3"} << 2 << "[af1 af2 af3]";
        QTest::newRow("three steps, threshold 4") << QStringList{"af1", "af2", "af3"} << 4 << "af1, af2, af3";
        // The question ends the run, so the two steps around it are not joined across it.
        QTest::newRow("question between steps") << QStringList{"af1", "aq1", "af2"} << 2 << "af1, aq1, af2";
        // The kind matches but the task doesn't, and that is enough to keep them apart.
        QTest::newRow("questions of two members") << QStringList{"aq1", "bq1"} << 2 << "aq1, bq1";
        QTest::newRow("plan updates never group") << QStringList{"mp1", "mp2"} << 2 << "mp1, mp2";
        // Taken literally, a threshold of 0 would turn the lone bf1 into a group of one.
        QTest::newRow("threshold 0 acts as 2") << QStringList{"af1", "af2", "bf1"} << 0 << "[af1 af2], bf1";
        QTest::newRow("threshold 1 acts as 2") << QStringList{"af1", "bf1", "bf2"} << 1 << "af1, [bf1 bf2]";
        QTest::newRow("runs around others") << QStringList{"aq1", "aq2", "mp1", "af1", "af2", "af3", "bf1"} << 2
                                            << "[aq1 aq2], mp1, [af1 af2 af3], bf1";
    }

    void grouping()
    {
        QFETCH(QStringList, log);
        QFETCH(int, minGroup);
        QFETCH(QString, entries);
        QList<MissionEvent> events;
        for (const QString &code : log)
            events.append(logEvent(code));
        QCOMPARE(shape(Mission::entries(events, minGroup)), entries);
    }

    void entryIds()
    {
        const QList<MissionEntry> first = Mission::entries({logEvent("af1"), logEvent("af2")}, 2);
        // The same run with one event more, as it looks when the log has grown.
        const QList<MissionEntry> later = Mission::entries({logEvent("af1"), logEvent("af2"), logEvent("af3")}, 2);
        QCOMPARE(first.size(), 1);
        // The id is built from the first event of the run, the one that stays put while others are
        // added behind it.
        QCOMPARE(first.first().id(), QStringLiteral("grupo-af1"));
        // Later events joining the run keep the group's id.
        QCOMPARE(later.first().id(), first.first().id());
        // The ids are equal but the entries are not: comparison looks at the events too, so a
        // grown group is seen as changed.
        QVERIFY(later.first() != first.first());
        QCOMPARE(MissionEntry::single(logEvent("bq1")).id(), QStringLiteral("bq1"));
        // An empty group has no first event to name, so only the prefix is left.
        QCOMPARE(MissionEntry::group({}).id(), QStringLiteral("grupo-"));
    }

    void groupLabels_data()
    {
        QTest::addColumn<MissionEvent::Kind>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        using K = MissionEvent::Kind;
        QTest::newRow("plan") << K::plan << 2 << "2 versões do plano";
        QTest::newRow("finished") << K::finished << 3 << "3 passos";
        QTest::newRow("question") << K::question << 2 << "2 perguntas";
        QTest::newRow("permission") << K::permission << 4 << "4 pedidos de permissão";
        QTest::newRow("escalated") << K::escalated << 2 << "2 pedidos pra você";
        QTest::newRow("allowed") << K::allowed << 12 << "12 liberados";
        QTest::newRow("denied") << K::denied << 2 << "2 negados";
        QTest::newRow("waiting") << K::waiting << 2 << "2 esperas";
        // Created and delivered have no noun of their own and share "eventos". The wording is
        // plural whatever the count, as the next row shows with 1; entries() makes no groups of
        // fewer than two.
        QTest::newRow("created") << K::created << 2 << "2 eventos";
        QTest::newRow("delivered") << K::delivered << 1 << "1 eventos";
    }

    void groupLabels()
    {
        QFETCH(MissionEvent::Kind, kind);
        QFETCH(int, count);
        QFETCH(QString, label);
        QCOMPARE(Mission::groupLabel(kind, count), label);
    }

    void phrases_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::addColumn<bool>("ofA");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("verb");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("subject");
        QTest::addColumn<QString>("rest");
        const std::optional<QString> none;
        const std::optional<QString> cart("Carrinho");
        // The title given is ignored here: a plan's subject is the Maestro.
        QTest::newRow("Maestro's plan") << true << false << "Plano: x" << std::optional<QString>("atualizou o plano")
                                        << cart << std::optional<QString>("Maestro") << "atualizou o plano";
        // Without a verb the text itself becomes the rest.
        QTest::newRow("plan without verb") << true << false << "Plano: x" << none << none
                                           << std::optional<QString>("Maestro") << "Plano: x";
        QTest::newRow("recorded event") << false << true << "aaaaaa perguntou: e agora?"
                                        << std::optional<QString>("perguntou: e agora?") << cart << cart
                                        << "perguntou: e agora?";
        // The short id at the front is cut because it names the event's own task. Without a title
        // there is no subject, and the id is not used in its place.
        QTest::newRow("own short id dropped") << false << true << "aaaaaa terminou" << none << none << none
                                              << "terminou";
        // "bbbbbb" is not the short id of kA, the event's task, so it is part of the message and
        // must stay.
        QTest::newRow("another task's short id kept") << false << true << "bbbbbb terminou" << none << cart << cart
                                                      << "bbbbbb terminou";
        // 41 characters become 39 plus "…", which is 40, the longest that is shown whole.
        QTest::newRow("title of 41 cut") << false << true << "aaaaaa x" << std::optional<QString>("x")
                                         << std::optional<QString>(QString(41, QLatin1Char('t')))
                                         << std::optional<QString>(QString(39, QLatin1Char('t')) + "…") << "x";
        QTest::newRow("title of 40 whole") << false << true << "aaaaaa x" << std::optional<QString>("x")
                                           << std::optional<QString>(QString(40, QLatin1Char('t')))
                                           << std::optional<QString>(QString(40, QLatin1Char('t'))) << "x";
    }

    void phrases()
    {
        QFETCH(bool, plan);
        QFETCH(bool, ofA);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, verb);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, subject);
        QFETCH(QString, rest);
        MissionEvent e;
        e.kind = plan ? MissionEvent::Kind::plan : MissionEvent::Kind::finished;
        if (ofA)
            e.taskID = kA;
        e.text = text;
        e.verb = verb;
        const Mission::Phrase phrase = Mission::phrase(e, title);
        QCOMPARE(phrase.subject, subject);
        QCOMPARE(phrase.rest, rest);
    }

    void boardOfFiveCards()
    {
        const Mission::Board board = viewBoard(5, 460);
        // The height adds up as margin 6, card 46, gap 30, hub 44, gap 30, card 46, margin 6: 208.
        QCOMPARE(board.size, QSizeF(460, 208));
        QCOMPARE(board.hub, QPointF(230, 104));
        // The larger half goes above: three cards, then two. The top row is centred at 6 + 23 =
        // 29, and neighbours are 136 + 10 = 146 apart, so 230 - 146 = 84. The lower pair is
        // centred as well, 73 to each side of 230.
        QCOMPARE(board.cards, points({{84, 29}, {230, 29}, {376, 29}, {157, 179}, {303, 179}}));
        // Each anchor is the middle of the card edge that faces the hub: 29 + 23 = 52 above, 179 -
        // 23 = 156 below.
        QCOMPARE(board.anchors, points({{84, 52}, {230, 52}, {376, 52}, {157, 156}, {303, 156}}));
        QCOMPARE(board.starts.size(), 5);
        // Straight above the hub: radius + 3 above its centre.
        QCOMPARE(board.starts.at(1), QPointF(230, 79));
    }

    void boardOfSevenCards()
    {
        const Mission::Board board = viewBoard(7, 300);
        // Four cards above in two rows, 46 + 10 = 56 apart, put the lower row at 85. Its edge is
        // at 108, and 30 of gap plus the hub's radius of 22 give 160.
        QCOMPARE(board.hub, QPointF(150, 160));
        QCOMPARE(board.size, QSizeF(300, 320));
        // Rows of 2 and 2 above, 2 and 1 below; the lone card is the last.
        QCOMPARE(board.cards,
                 points({{77, 29}, {223, 29}, {77, 85}, {223, 85}, {77, 235}, {223, 235}, {150, 291}}));
        // The last card is in the outer row, yet its anchor is still on the side of the hub: 291 -
        // 23 = 268.
        QCOMPARE(board.anchors.last(), QPointF(150, 268));
        QCOMPARE(board.starts.last(), QPointF(150, 185));
    }

    void boardRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<QPointF>>("cards");
        QTest::addColumn<QPointF>("hub");
        QTest::addColumn<double>("height");
        // Only the hub with its margins: 6 + 22 = 28 for the centre and 56 for the height. A
        // negative count gives the same.
        QTest::newRow("no cards") << 0 << 460.0 << QList<QPointF>{} << QPointF(230, 28) << 56.0;
        QTest::newRow("negative count") << -3 << 460.0 << QList<QPointF>{} << QPointF(230, 28) << 56.0;
        // With nothing below, the board ends one margin under the hub: 104 + 22 + 6 = 132.
        QTest::newRow("one card above") << 1 << 460.0 << points({{230, 29}}) << QPointF(230, 104) << 132.0;
        QTest::newRow("two: one above, one below") << 2 << 460.0 << points({{230, 29}, {230, 179}}) << QPointF(230, 104)
                                                   << 208.0;
        // Five above in rows of two: the short row is the topmost.
        QTest::newRow("short row on top") << 9 << 300.0
                                          << points({{150, 29}, {77, 85}, {223, 85}, {77, 141}, {223, 141},
                                                     {77, 291}, {223, 291}, {77, 347}, {223, 347}})
                                          << QPointF(150, 216) << 376.0;
        // Not even one card fits in 100, but a row holds at least one, centred at 50. Two go above
        // and one below, and the width stays 100 although the cards stick out.
        QTest::newRow("narrower than a card") << 3 << 100.0 << points({{50, 29}, {50, 85}, {50, 235}})
                                              << QPointF(50, 160) << 264.0;
    }

    void boardRows()
    {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(QList<QPointF>, cards);
        QFETCH(QPointF, hub);
        QFETCH(double, height);
        const Mission::Board board = viewBoard(count, width);
        QCOMPARE(board.cards, cards);
        QCOMPARE(board.hub, hub);
        QCOMPARE(board.size, QSizeF(width, height));
        // Cards, anchors and starts are parallel lists: the same index means the same card.
        QCOMPARE(board.anchors.size(), cards.size());
        QCOMPARE(board.starts.size(), cards.size());
        for (qsizetype i = 0; i < board.starts.size(); ++i) {
            const QPointF fromHub = board.starts.at(i) - board.hub;
            // Wherever its card is, a line starts on a circle of 22 + 3 = 25 around the hub's
            // centre.
            QVERIFY(qFuzzyCompare(std::hypot(fromHub.x(), fromHub.y()), 25.0));
        }
    }

    void boardWithNonsenseSizes()
    {
        // A zero-sized card makes an infinite row: one card per row instead.
        const Mission::Board board = Mission::board(2, 300, QSizeF(0, 46), 0, 44, 30, 6);
        QCOMPARE(board.cards.size(), 2);
        // Alone in its row, the card sits at half the width, 300 / 2.
        QCOMPARE(board.cards.first().x(), 150.0);
    }
};

// QPointF and QSizeF come from Qt Core, so the layout can be checked without a GUI application.
QTEST_GUILESS_MAIN(TestMissionLayout)
#include "tst_missionlayout.moc"
