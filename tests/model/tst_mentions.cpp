/*
 * Pins down how at-mentions in a prompt are read, completed, matched to agent profiles and edited
 * out again. The rows describe profiles with short texts, which the helpers at the top turn into
 * lists of AgentProfile. Handles come from candidates(); the typing side is covered by
 * activeQuery(), matches() and complete(), and the sending side by tokens(), resolve(), race() and
 * stripLeading(). The last tests cover remove(), replace() and removing(). The tests share no
 * state, since each builds its own profile list from a spec or literal text.
 */
#include "Model/Mentions.h"

#include <QTest>

namespace {

// Starts from ofKind() so that the fields a test does not care about hold the defaults of the
// kind, then overrides the name and the switch.
AgentProfile profile(const QString &name, AgentKind kind, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    p.enabled = enabled;
    return p;
}

// Keeps the order of the list, so a comparison checks ranking as well as membership.
QStringList handles(const QList<Mentions::Candidate> &list)
{
    QStringList out;
    for (const Mentions::Candidate &c : list)
        out.append(c.handle);
    return out;
}

QStringList names(const QList<AgentProfile> &list)
{
    QStringList out;
    for (const AgentProfile &p : list)
        out.append(p.name);
    return out;
}

// Profiles named by a compact spec: "Ana:claude,Bia:claude,Codex:codex".
QList<AgentProfile> profiles(const QString &spec)
{
    QList<AgentProfile> out;
    // Skipping empty parts makes an empty spec an empty list instead of one broken entry.
    for (const QString &entry : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // An entry is name:kind with an optional third field, so a name in a spec cannot hold a
        // colon or a comma.
        const QStringList parts = entry.split(QLatin1Char(':'));
        // The kind must be one that agentKindFromRaw() knows, because the optional is dereferenced
        // without a check. Only "off" as third field disables the profile: "Codex:codex:off" is
        // disabled, "Codex:codex" is enabled.
        out.append(profile(parts.at(0), *agentKindFromRaw(parts.at(1)), parts.size() < 3 || parts.at(2) != u"off"));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two names must stay in step.
class TestMentions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlesAreUniqueAmongCallableProfiles_data();
    void handlesAreUniqueAmongCallableProfiles();
    void activeQuery_data();
    void activeQuery();
    void matchesRankHandleThenKindThenContains();
    void emptyQueryGivesFirstInStoreOrder();
    void complete_data();
    void complete();
    void tokens_data();
    void tokens();
    void resolve_data();
    void resolve();
    void race_data();
    void race();
    void stripLeading_data();
    void stripLeading();
    void editing_data();
    void editing();
    void removingTakesEveryMentionOfTheProfile();
    void accentsAndCombiningMarksStayWhole();
};

void TestMentions::handlesAreUniqueAmongCallableProfiles_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("expected");
    // The disabled Codex and the shell profile get no handle at all. The second Claude is told
    // apart by a number.
    QTest::newRow("duplicates, disabled and shell") << "Claude:claude,Claude:claude,Codex:codex:off,Terminal:shell"
                                                    << QStringList{"claude", "claude-2"};
    // Symbols at the ends vanish, the blank inside becomes a hyphen and the letters become lower
    // case.
    QTest::newRow("symbols in the name") << "@Maria Clara!:claude" << QStringList{"maria-clara"};
    // With nothing usable in the name, the handle falls back to the kind, and the numbering then
    // applies to that fallback too.
    QTest::newRow("a name of symbols only") << "✨:gemini,✨:gemini" << QStringList{"gemini", "gemini-2"};
    QTest::newRow("accents") << "José da Silva:codex" << QStringList{"jose-da-silva"};
    // Numbers start at 2, for the second holder; the first in the list keeps the bare handle.
    QTest::newRow("third of a name") << "A:claude,A:claude,A:claude" << QStringList{"a", "a-2", "a-3"};
}

void TestMentions::handlesAreUniqueAmongCallableProfiles()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, expected);
    QCOMPARE(handles(Mentions::candidates(profiles(spec))), expected);
}

void TestMentions::activeQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("partial") << "oi @cl" << true << "cl";
    // A bare at-sign is a query with empty text, which differs from no query: the first offers
    // candidates, see emptyQueryGivesFirstInStoreOrder().
    QTest::newRow("just the at-sign") << "oi @" << true << "";
    // A blank closes the mention, so an earlier "@cl" is no longer being typed.
    QTest::newRow("a blank after the word") << "oi @cl aí" << false << "";
    // An at-sign right after a letter belongs to the word, which keeps e-mail addresses from
    // opening a query.
    QTest::newRow("inside a word") << "a@b" << false << "";
    QTest::newRow("not a mention character") << "(@!" << false << "";
    QTest::newRow("after a parenthesis") << "(@co" << true << "co";
    // The query comes back as typed, with its accent; folding is left to the matching.
    QTest::newRow("accented word") << "fale @joão" << true << "joão";
    QTest::newRow("no at-sign") << "oi" << false << "";
    QTest::newRow("after a line break") << "oi\n@an" << true << "an";
}

void TestMentions::activeQuery()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(QString, expected);
    const std::optional<QString> q = Mentions::activeQuery(text);
    QCOMPARE(q.has_value(), present);
    // The optional may be dereferenced only here: the comparison above has already left the test
    // if its state was not the expected one.
    if (present)
        QCOMPARE(*q, expected);
}

void TestMentions::matchesRankHandleThenKindThenContains()
{
    const QList<AgentProfile> list = profiles("Claude:claude,Codex:codex,Jacob Coelho:claude");
    // "codex" begins with the query, while "jacob-coelho" merely contains it and so ranks lower.
    // Claude has it in neither handle nor name and is left out.
    QCOMPARE(handles(Mentions::matches("co", list, 6)), (QStringList{"codex", "jacob-coelho"}));
    // A kind name match comes after a handle match.
    const QList<AgentProfile> byKind = profiles("Ana:claude,Clara:codex");
    // Ana is stored first but matches "cl" only through the kind claude, so Clara overtakes her.
    QCOMPARE(handles(Mentions::matches("cl", byKind, 6)), (QStringList{"clara", "ana"}));
    // The name counts without case and accents.
    const QList<AgentProfile> accented = profiles("Zé Mário:codex");
    QCOMPARE(handles(Mentions::matches("mario", accented, 6)), QStringList{"ze-mario"});
    // The same query gave two results above; the last argument cuts the ranked list.
    QCOMPARE(Mentions::matches("co", list, 1).size(), 1);
}

void TestMentions::emptyQueryGivesFirstInStoreOrder()
{
    // Eight callable profiles against a limit of six: G and H fall off the end, and the order is
    // that of the list, not a ranking.
    const QList<AgentProfile> list = profiles("A:claude,B:claude,C:codex,D:codex,E:gemini,F:gemini,G:opencode,H:custom");
    QCOMPARE(handles(Mentions::matches("", list, 6)), (QStringList{"a", "b", "c", "d", "e", "f"}));
}

void TestMentions::complete_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("expected");
    // Everything from the at-sign on is replaced, and a blank is added, which by the rule in
    // activeQuery_data() also ends the query.
    QTest::newRow("replaces the partial handle") << "peça ao @cl" << "claude-2" << "peça ao @claude-2 ";
    // Without an active query the text comes back unchanged and the handle is ignored.
    QTest::newRow("no active query") << "peça ao @cl aí" << "claude" << "peça ao @cl aí";
    QTest::newRow("only the last at-sign") << "@ana e @b" << "bia" << "@ana e @bia ";
}

void TestMentions::complete()
{
    QFETCH(QString, text);
    QFETCH(QString, handle);
    QFETCH(QString, expected);
    QCOMPARE(Mentions::complete(text, handle), expected);
}

void TestMentions::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // "@Ana" and "@ana" fold to one token, listed at its first place. The underscore may stand in
    // a word but is cut from its end.
    QTest::newRow("each once, trailing underscore dropped") << "@Ana, @ana e @bia_" << QStringList{"ana", "bia"};
    QTest::newRow("e-mail-like") << "mande para x@ana" << QStringList{};
    QTest::newRow("accents folded") << "(@João) e @MARIA" << QStringList{"joao", "maria"};
    QTest::newRow("lone at-sign") << "@ e @" << QStringList{};
}

void TestMentions::tokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Mentions::tokens(text), expected);
}

void TestMentions::resolve_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("ambiguous");
    QTest::addColumn<QStringList>("matched");
    // "@zeca" fits no handle or kind. It is passed over silently: it shows up neither as ambiguous
    // nor as matched.
    QTest::newRow("unknown token ignored") << "Ana:claude,Codex:codex" << "@ana @zeca @codex"
                                           << QStringList{"Ana", "Codex"} << QStringList{}
                                           << QStringList{"ana", "codex"};
    // By kind the token would fit both profiles, yet the exact handle settles it before the kind
    // is looked at.
    QTest::newRow("handle beats kind") << "Claude:claude,Ana:claude" << "@claude" << QStringList{"Claude"}
                                       << QStringList{} << QStringList{"claude"};
    // Two profiles share the kind and neither has it as handle, so nobody is chosen and the token
    // is reported instead.
    QTest::newRow("shared kind is ambiguous") << "Ana:claude,Bia:claude" << "@claude faça" << QStringList{}
                                              << QStringList{"claude"} << QStringList{};
    // The order follows the text, not the list: Bia, mentioned first by her kind, precedes Ana.
    QTest::newRow("single of its kind") << "Ana:claude,Bia:codex" << "@codex e @ana" << QStringList{"Bia", "Ana"}
                                        << QStringList{} << QStringList{"codex", "ana"};
    // Handle and kind lead to the same profile, which is listed once, while both tokens count as
    // matched.
    QTest::newRow("same profile twice") << "Ana:claude" << "@ana @claude" << QStringList{"Ana"} << QStringList{}
                                        << QStringList{"ana", "claude"};
    QTest::newRow("no tokens") << "Ana:claude" << "nada aqui" << QStringList{} << QStringList{} << QStringList{};
}

void TestMentions::resolve()
{
    QFETCH(QString, spec);
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    QFETCH(QStringList, ambiguous);
    QFETCH(QStringList, matched);
    const Mentions::Resolution r = Mentions::resolve(text, profiles(spec));
    QCOMPARE(names(r.profiles), named);
    QCOMPARE(r.ambiguous, ambiguous);
    QCOMPARE(r.matched, matched);
}

void TestMentions::race_data()
{
    QTest::addColumn<QString>("text");
    // A count of -1 stands for no race; the test turns it into an expected empty result.
    QTest::addColumn<int>("count");
    QTest::newRow("two") << "@ana @bia" << 2;
    QTest::newRow("one") << "@ana" << -1;
    QTest::newRow("three") << "@ana @bia @cris" << 3;
    // Two and three profiles make a race, four do not. The result is empty, not cut to three.
    QTest::newRow("four") << "@ana @bia @cris @dani" << -1;
    // "@claude" fits both Ana and Bia. One ambiguous mention cancels the race even though two
    // others are clear.
    QTest::newRow("ambiguous") << "@ana @bia @claude" << -1;
    QTest::newRow("unknown does not prevent") << "@ana @zeca @bia" << 2;
}

void TestMentions::race()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    const QList<AgentProfile> list = profiles("Ana:claude,Bia:claude,Cris:codex,Dani:gemini");
    const std::optional<QList<QUuid>> ids = Mentions::race(text, list);
    QCOMPARE(ids.has_value(), count > 0);
    if (ids) {
        QCOMPARE(ids->size(), count);
        // Holds for the rows with a race because each of them mentions Ana first, and she heads
        // the list.
        QCOMPARE(ids->first(), list.first().id);
    }
}

void TestMentions::stripLeading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("expected");
    // The comma, colon and blanks after a stripped mention go with it.
    QTest::newRow("both") << "@ana, @bia: revise o login" << QStringList{"ana", "bia"} << "revise o login";
    // Stripping stops at the first mention that is not among the tokens, so the rest of the text
    // stays in place.
    QTest::newRow("first only") << "@ana, @bia: revise o login" << QStringList{"ana"} << "@bia: revise o login";
    // A text that would become empty is kept whole.
    QTest::newRow("mentions only stay") << "@ana" << QStringList{"ana"} << "@ana";
    // The mention stays, since "bia_" is compared as written here, while tokens() would drop the
    // underscore. The outer blanks are trimmed all the same.
    QTest::newRow("trailing underscore not matched") << " @bia_ faça " << QStringList{"bia"} << "@bia_ faça";
    QTest::newRow("middle mention stays") << "revise @ana" << QStringList{"ana"} << "revise @ana";
}

void TestMentions::stripLeading()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(QString, expected);
    QCOMPARE(Mentions::stripLeading(text, tokens), expected);
}

void TestMentions::editing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The blank after the mention goes too, otherwise two would be left between the words.
    QTest::newRow("remove with blank") << "remove" << "fale com @ana sobre isso" << "fale com sobre isso";
    QTest::newRow("remove in parentheses") << "remove" << "(@ana)" << "()";
    // A longer handle that begins with the same letters is not touched. At the end of the text
    // there is no blank after the mention, and the one before it stays.
    QTest::newRow("remove keeps others") << "remove" << "@anabela e @ana" << "@anabela e ";
    QTest::newRow("remove skips e-mail") << "remove" << "x@ana" << "x@ana";
    QTest::newRow("remove of empty") << "remove" << "" << "";
    // The old handle is found without regard to case, and the new one is written exactly as given.
    QTest::newRow("replace") << "replace" << "@ana, diga (@Ana)" << "@ana-2, diga (@ana-2)";
    QTest::newRow("replace skips underscore form") << "replace" << "@ana_ oi" << "@ana_ oi";
}

void TestMentions::editing()
{
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Any operation other than "remove" runs as a replacement. Both work on the handle "ana", so
    // the rows must use it.
    if (operation == u"remove")
        QCOMPARE(Mentions::remove("ana", text), expected);
    else
        QCOMPARE(Mentions::replace("ana", "ana-2", text), expected);
}

void TestMentions::removingTakesEveryMentionOfTheProfile()
{
    const QList<AgentProfile> list = profiles("Ana:claude,Cris:codex");
    // Ana is the only one of her kind, so "@claude" means her as well and both mentions go.
    QCOMPARE(Mentions::removing(list.at(0), "@claude e @ana façam", list), QStringLiteral("e façam"));
    // With two of the kind, the kind name is not this profile's.
    const QList<AgentProfile> two = profiles("Ana:claude,Bia:claude");
    QCOMPARE(Mentions::removing(two.at(0), "@claude e @ana façam", two), QStringLiteral("@claude e façam"));
    // A profile whose handle is the kind name keeps another's kind mention.
    const QList<AgentProfile> named = profiles("Ana:codex,Codex:claude");
    // Ana is the only codex, but "@codex" is the handle of the second profile and therefore his.
    QCOMPARE(Mentions::removing(named.at(0), "@codex e @ana", named), QStringLiteral("@codex e "));
}

void TestMentions::accentsAndCombiningMarksStayWhole()
{
    // "é" written as e and a combining accent is one character of the word.
    const QString decomposed = QStringLiteral("oi @Jose\u0301");
    // The combining accent counts as part of the word and comes back untouched; ending the word
    // before it would lose the query.
    QCOMPARE(Mentions::activeQuery(decomposed), std::optional<QString>(QStringLiteral("Jose\u0301")));
    QCOMPARE(Mentions::tokens(decomposed), QStringList{"jose"});
    const QList<AgentProfile> list = profiles("José:claude");
    // The whole "@Jose" with its accent must be replaced, or a stray combining mark would remain
    // after the new handle.
    QCOMPARE(Mentions::complete(decomposed, "jose"), QStringLiteral("oi @jose "));
    // The profile name has the composed letter and the text the decomposed one; they meet because
    // both fold to "jose".
    QCOMPARE(names(Mentions::resolve(decomposed, list).profiles), QStringList{"José"});
    // An emoji right before the at-sign is not white space.
    QCOMPARE(Mentions::activeQuery(QStringLiteral("👍🏽@an")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestMentions)
#include "tst_mentions.moc"
