// The home screen's one-click requests and its summary parts: which of a
// project's requests come back, in which order and how they are shortened,
// how saved prompts fill the rest, and the words of the summary line.

#include "Home/HomeSuggestions.h"
#include "Home/HomeSummary.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The calls under test ask for projectA or for no project at all; projectB only owns requests that
// must not show up.
const QUuid projectA = QUuid::fromString(QStringLiteral("{0A000000-0000-4000-8000-000000000001}"));
const QUuid projectB = QUuid::fromString(QStringLiteral("{0B000000-0000-4000-8000-000000000002}"));

// Times differ only by the minute within one hour, so a larger number means newer. The minute must
// stay within 0 to 59 for QTime to be valid, and UTC keeps the dates independent of the machine's
// time zone.
QDateTime at(int minute) { return QDateTime(QDate(2026, 5, 4), QTime(10, minute), Qt::UTC); }

// Sets just the fields a plain request needs; the rows change further fields on the result to make
// forks, demos, pipeline stages and the like.
TaskItem task(const QString &prompt, int minute, const QUuid &project = projectA)
{
    TaskItem t;
    t.projectID = project;
    t.initialPrompt = prompt;
    t.createdAt = at(minute);
    return t;
}

// A prompt of std::nullopt stands for a step without a written request, which is different from
// one holding only spaces.
Turn step(qint64 index, const std::optional<QString> &prompt, int minute)
{
    Turn turn;
    turn.index = index;
    turn.prompt = prompt;
    turn.date = at(minute);
    return turn;
}

SavedPrompt saved(const QString &name, const QString &text)
{
    SavedPrompt p;
    p.name = name;
    p.text = text;
    return p;
}

// Reduces entries to their texts in the order given, so one comparison checks both which requests
// were chosen and how they were sorted.
QStringList texts(const QList<HomeSuggestions::Recent> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.text);
    return out;
}

QStringList texts(const QList<HomeSuggestion> &items)
{
    QStringList out;
    for (const auto &s : items)
        out.append(s.text);
    return out;
}

} // namespace

class HomeSuggestionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The limit is 90 characters with the ellipsis included: 95 letters become 89 plus one
        // U+2026, which makes 90. The second line plays no part in the result.
        const QString ninetyFive(95, QLatin1Char('a'));
        QTest::newRow("first line of 95 is cut to 89 and an ellipsis")
            << ninetyFive + QStringLiteral("\nsegunda") << QString(89, QLatin1Char('a')) + QChar(0x2026);
        // The edge of the limit: 90 characters fit whole, so no ellipsis may appear.
        QTest::newRow("exactly 90 stays") << QString(90, QLatin1Char('b')) << QString(90, QLatin1Char('b'));
        QTest::newRow("blank gives empty") << QStringLiteral("  \n\t \n ") << QString();
        QTest::newRow("leading blank lines skipped")
            << QStringLiteral("\n\n  Corrigir o login  \nresto") << QStringLiteral("Corrigir o login");
        // 88 letters and two accented ones are 90 characters but 92 bytes in UTF-8. A length taken
        // in bytes would cut this text.
        QTest::newRow("accents count as one character")
            << QString(88, QLatin1Char('x')) + QStringLiteral("éé") << QString(88, QLatin1Char('x')) + QStringLiteral("éé");
    }
    void oneLine()
    {
        QFETCH(QString, text);
        QTEST(HomeSuggestions::oneLine(text), "expected");
    }

    // Which tasks give a request, from which field, in which order.
    void recent_data()
    {
        QTest::addColumn<QList<TaskItem>>("tasks");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");

        // The store holds the older request first, so the expected order can come only from
        // sorting by date.
        QTest::newRow("newest first, trimmed")
            << QList<TaskItem>{task(QStringLiteral("  corrigir o cabeçalho  "), 1),
                               task(QStringLiteral("escrever testes do login"), 5)}
            << 3 << QStringList{QStringLiteral("escrever testes do login"), QStringLiteral("corrigir o cabeçalho")};

        // The length is measured after trimming: the first text is 14 characters long with its
        // spaces but 11 without them, one short of the minimum of 12.
        QTest::newRow("11 characters are skipped, 12 kept")
            << QList<TaskItem>{task(QStringLiteral("  abcdefghijk "), 1), task(QStringLiteral("abcdefghijkl"), 2)}
            << 3 << QStringList{QStringLiteral("abcdefghijkl")};

        // Repeats are found by a folded form that ignores case and spacing, but the entry keeps
        // the newer request exactly as typed, with its tab and capitals.
        QTest::newRow("case and spacing repeats keep the newer text")
            << QList<TaskItem>{task(QStringLiteral("Corrigir  o login agora"), 1),
                               task(QStringLiteral("corrigir o\tLOGIN agora"), 9)}
            << 3 << QStringList{QStringLiteral("corrigir o\tLOGIN agora")};

        // Each run of spaces, tabs and line breaks folds into one plain
        // space, also beside a request spaced plainly.
        const std::pair<const char *, QString> spaces[] = {
            {"two spaces", u"  "_s}, {"a tab", u"\t"_s}, {"a newline", u"\n"_s},
            {"a return and a newline", u"\r\n"_s}, {"a form feed and a vertical tab", u"\f\v"_s},
        };
        // Each row pairs an older, plainly spaced request with a newer one holding the whitespace
        // under test. If that whitespace did not fold, both would come back instead of the newer
        // one alone.
        for (const auto &[name, space] : spaces) {
            QTest::newRow(qPrintable(u"%1 folds like a plain space"_s.arg(QLatin1String(name))))
                << QList<TaskItem>{task(QStringLiteral("corrigir o login agora"), 1),
                                   task(u"corrigir o"_s + space + u"login agora"_s, 9)}
                << 3 << QStringList{u"corrigir o"_s + space + u"login agora"_s};
        }
        // Folding covers case and spacing but not accents: "revisão" and "revisao" stay two
        // different requests, so both are listed.
        QTest::newRow("accented letters are no spaces")
            << QList<TaskItem>{task(QStringLiteral("revisão da ação agora"), 1),
                               task(QStringLiteral("revisao da acao agora"), 9)}
            << 3 << QStringList{QStringLiteral("revisao da acao agora"), QStringLiteral("revisão da ação agora")};

        // The other project's request is the newer of the two, so it would come first if the
        // project were not checked.
        QTest::newRow("other projects are left out")
            << QList<TaskItem>{task(QStringLiteral("pedido do outro projeto"), 9, projectB),
                               task(QStringLiteral("pedido deste projeto"), 1)}
            << 3 << QStringList{QStringLiteral("pedido deste projeto")};

        // Of the minutes 1, 2 and 3 the walk takes 3 and 2, then has its two entries and never
        // gets to 1.
        QTest::newRow("limit stops the walk")
            << QList<TaskItem>{task(QStringLiteral("primeiro pedido aqui"), 1),
                               task(QStringLiteral("segundo pedido aqui"), 2),
                               task(QStringLiteral("terceiro pedido aqui"), 3)}
            << 2 << QStringList{QStringLiteral("terceiro pedido aqui"), QStringLiteral("segundo pedido aqui")};

        {
            // A Maestro's requests are read from its steps, each with its own date, and its
            // initial prompt is ignored. Step 2 begins with the app's "[Varnel]" mark and step 3
            // has no prompt, which leaves step 4 at minute 6 and step 1 at minute 2, newest first.
            TaskItem maestro;
            maestro.projectID = projectA;
            maestro.maestroFlag = true;
            maestro.initialPrompt = QStringLiteral("nunca usado pelo maestro");
            maestro.turns = {step(1, QStringLiteral("monte a tela de pagamentos"), 2),
                             step(2, QStringLiteral("[Varnel] A tarefa de teste terminou."), 4),
                             step(3, std::nullopt, 5),
                             step(4, QStringLiteral("agora revise o checkout"), 6)};
            QTest::newRow("maestro gives its users' requests, not the app's")
                << QList<TaskItem>{maestro} << 3
                << QStringList{QStringLiteral("agora revise o checkout"), QStringLiteral("monte a tela de pagamentos")};
        }
        {
            // The tasks to be left out have the minutes 5 to 8, newer than the two that stay, and
            // the limit of 5 leaves room to spare. A wrongly accepted one would therefore show at
            // the top and not be hidden by the limit.
            TaskItem delegated = task(QStringLiteral("pedido delegado pelo maestro"), 5);
            delegated.parentID = QUuid::createUuid();
            TaskItem fork = task(QStringLiteral("pedido de uma bifurcação"), 6);
            fork.forkedFrom = ForkInfo{QUuid::createUuid(), 1};
            TaskItem demo = task(QStringLiteral("pedido da demonstração"), 7);
            demo.demo = true;
            // The first stage of a pipeline gives the pipeline's request in place of its own
            // prompt.
            TaskItem first = task(QStringLiteral("não usado: vem do pipeline"), 1);
            first.pipeline = Pipeline{};
            first.pipeline->index = 0;
            first.pipeline->request = QStringLiteral("implementar a busca com revisão");
            // Shares its request with the first stage, so the order is what gives a mistake away:
            // counted at minute 8, the request would stand ahead of the archived one from minute
            // 2.
            TaskItem later = task(QStringLiteral("etapa seguinte do pipeline"), 8);
            later.pipeline = Pipeline{};
            later.pipeline->index = 1;
            later.pipeline->request = QStringLiteral("implementar a busca com revisão");
            // Being archived does not rule a request out.
            TaskItem archived = task(QStringLiteral("pedido de tarefa arquivada"), 2);
            archived.archived = true;
            QTest::newRow("delegated, forks, demo and later stages never")
                << QList<TaskItem>{delegated, fork, demo, first, later, archived} << 5
                << QStringList{QStringLiteral("pedido de tarefa arquivada"), QStringLiteral("implementar a busca com revisão")};
        }
        {
            // Step 1 is only spaces, so step 2 supplies the text and step 3 is not used. The entry
            // takes the task's own minute 3, not the step's minute 10, and so sorts below the
            // request from minute 4.
            TaskItem noPrompt;
            noPrompt.projectID = projectA;
            noPrompt.createdAt = at(3);
            noPrompt.turns = {step(1, QStringLiteral("   "), 9), step(2, QStringLiteral("o primeiro pedido escrito"), 10),
                              step(3, QStringLiteral("o segundo pedido escrito"), 11)};
            // Has neither a prompt nor a written step, so it must add no entry, not even an empty
            // one.
            TaskItem nothing;
            nothing.projectID = projectA;
            nothing.turns = {step(1, std::nullopt, 1)};
            QTest::newRow("without a prompt: its first written step, at the task's date")
                << QList<TaskItem>{noPrompt, nothing, task(QStringLiteral("um pedido mais novo aqui"), 4)} << 3
                << QStringList{QStringLiteral("um pedido mais novo aqui"), QStringLiteral("o primeiro pedido escrito")};
        }
        {
            // Equal dates keep the order of the store.
            QTest::newRow("ties keep store order")
                << QList<TaskItem>{task(QStringLiteral("pedido número um aqui"), 3),
                                   task(QStringLiteral("pedido número dois aqui"), 3)}
                << 3 << QStringList{QStringLiteral("pedido número um aqui"), QStringLiteral("pedido número dois aqui")};
        }
    }
    void recent()
    {
        QFETCH(QList<TaskItem>, tasks);
        QFETCH(int, limit);
        // Only the texts are compared here; the date an entry carries has its own test below.
        QTEST(texts(HomeSuggestions::recent(tasks, projectA, limit)), "expected");
    }

    void recentCarriesTheStepDate()
    {
        TaskItem maestro;
        maestro.projectID = projectA;
        maestro.maestroFlag = true;
        // The task itself is given no creation date, so minute 42 can come only from the step.
        maestro.turns = {step(1, QStringLiteral("monte a tela de pagamentos"), 42)};
        const auto entries = HomeSuggestions::recent({maestro}, projectA, 3);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().date, at(42));
    }

    void pick_data()
    {
        QTest::addColumn<QList<TaskItem>>("tasks");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QList<SavedPrompt>>("prompts");
        QTest::addColumn<QStringList>("expected");

        // The first text has spaces around it to show that saved prompts are trimmed too.
        const QList<SavedPrompt> two{saved(QStringLiteral("testes"), QStringLiteral("  Escreva testes.  ")),
                                     saved(QStringLiteral("revisar"), QStringLiteral("Revise o diff."))};
        QTest::newRow("no tasks: the saved prompts")
            << QList<TaskItem>{} << true << two
            << QStringList{QStringLiteral("Escreva testes."), QStringLiteral("Revise o diff.")};
        // The request is long enough to be listed; it drops out only because there is no project
        // to ask for.
        QTest::newRow("without a project only saved prompts")
            << QList<TaskItem>{task(QStringLiteral("um pedido recente aqui"), 1)} << false << two
            << QStringList{QStringLiteral("Escreva testes."), QStringLiteral("Revise o diff.")};
        // The two recent requests take two of the three places, which leaves one for the first
        // saved prompt and none for "Revise o diff."
        QTest::newRow("recent first, then saved, up to three")
            << QList<TaskItem>{task(QStringLiteral("um pedido recente aqui"), 1),
                               task(QStringLiteral("outro pedido recente"), 2)}
            << true << two
            << QStringList{QStringLiteral("outro pedido recente"), QStringLiteral("um pedido recente aqui"),
                           QStringLiteral("Escreva testes.")};
        // Against saved prompts the comparison is exact after trimming: the spaced copy is
        // dropped, while the one with a small "r" stays. This is stricter than among recent
        // requests, where case is ignored. The blank prompt adds nothing.
        QTest::newRow("a saved text equal to a recent one is not repeated")
            << QList<TaskItem>{task(QStringLiteral("Revise o diff com cuidado"), 1)} << true
            << QList<SavedPrompt>{saved(QStringLiteral("a"), QStringLiteral(" Revise o diff com cuidado ")),
                                  saved(QStringLiteral("b"), QStringLiteral("revise o diff com cuidado")),
                                  saved(QStringLiteral("c"), QStringLiteral("   "))}
            << QStringList{QStringLiteral("Revise o diff com cuidado"), QStringLiteral("revise o diff com cuidado")};
    }
    void pick()
    {
        QFETCH(QList<TaskItem>, tasks);
        QFETCH(bool, withProject);
        QFETCH(QList<SavedPrompt>, prompts);
        // The last argument is the limit on recent and saved entries together.
        const auto items = HomeSuggestions::pick(tasks, withProject ? std::optional(projectA) : std::nullopt,
                                                 prompts, 3);
        QTEST(texts(items), "expected");
    }

    void pickFillsEachKindsFields()
    {
        const QList<SavedPrompt> prompts{saved(QStringLiteral("testes"), QStringLiteral("Escreva testes.\nCom cuidado."))};
        const auto items = HomeSuggestions::pick({task(QStringLiteral("corrigir o login\nem dois passos"), 7)},
                                                 projectA, prompts, 3);
        // Checked before the entries are read: a failed QCOMPARE leaves the test, so the indexes
        // below stay within the list.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].kind, HomeSuggestion::Kind::recent);
        // The title is just the first line, while the text keeps them all, as the saved entry
        // below also shows.
        QCOMPARE(items[0].title, QStringLiteral("corrigir o login"));
        QCOMPARE(items[0].date, std::optional(at(7)));
        QCOMPARE(items[0].shortcut, std::nullopt);
        // The identity is built from the kind and the whole text, so two requests that share only
        // their first line, and thus their title, remain distinct.
        QCOMPARE(items[0].identity(), QStringLiteral("recent:corrigir o login\nem dois passos"));
        QCOMPARE(items[1].kind, HomeSuggestion::Kind::saved);
        QCOMPARE(items[1].text, QStringLiteral("Escreva testes.\nCom cuidado."));
        QCOMPARE(items[1].title, QStringLiteral("Escreva testes."));
        QCOMPARE(items[1].date, std::nullopt);
        // The shortcut is a slash and the saved prompt's name. Date and shortcut exclude each
        // other here: a recent entry has the first, a saved one the second.
        QCOMPARE(items[1].shortcut, std::optional(QStringLiteral("/testes")));
    }

    void summary_data()
    {
        // The counts are not in the order of the output: working comes first here, but the waiting
        // part leads the summary. With {2, 1, 5, 3} the line opens with the 1 that waits, then the
        // 2 working.
        QTest::addColumn<QList<int>>("counts"); // working, waiting, steps, review
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("all four, in order")
            << QList<int>{2, 1, 5, 3}
            << QStringList{"1 precisa de você", "2 trabalhando", "5 passos hoje", "3 pra revisar"}
            << QStringList{"waiting", "running", "", "review"};
        // With nothing to count the result is one fallback part without a state, not an empty
        // list.
        QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << QStringList{"nada rodando agora"} << QStringList{""};
        // A negative count is treated as zero, so its part is left out and the fallback appears.
        QTest::newRow("negatives count as nothing")
            << QList<int>{-1, -3, 0, -2} << QStringList{"nada rodando agora"} << QStringList{""};
        QTest::newRow("one step") << QList<int>{0, 0, 1, 0} << QStringList{"1 passo hoje"} << QStringList{""};
        // The verb follows the number as well: 1 "precisa", 2 "precisam".
        QTest::newRow("two waiting") << QList<int>{0, 2, 0, 0} << QStringList{"2 precisam de você"}
                                     << QStringList{"waiting"};
        // No thousands separator, whatever the locale's habit would be.
        QTest::newRow("large counts in plain digits")
            << QList<int>{1234, 0, 0, 0} << QStringList{"1234 trabalhando"} << QStringList{"running"};
    }
    void summary()
    {
        QFETCH(QList<int>, counts);
        // All four arguments are plain integers, so swapping two would still compile; the first
        // row, with four different numbers, is what would show it.
        const auto parts = HomeSummary::parts(counts[0], counts[1], counts[2], counts[3]);
        QStringList texts, states;
        for (const auto &p : parts) {
            texts.append(p.text);
            // A part without a state adds an empty string, so both lists keep the same length and
            // line up by index.
            states.append(p.state ? rawText(*p.state) : QString());
        }
        QTEST(texts, "texts");
        QTEST(states, "states");
    }
};

QTEST_GUILESS_MAIN(HomeSuggestionsTest)
#include "tst_homesuggestions.moc"
