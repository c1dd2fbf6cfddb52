// The settings every git the app runs gets on top of the configuration:
// what the repository sets that names a program is emptied or replaced by
// the person's own value; the person's own settings stay.

#include "Git/SafeGitConfig.h"

#include <QtTest>

using Entries = SafeGitConfig::Entries;
using Hooks = SafeGitConfig::Hooks;

// Checks SafeGitConfig on values built in memory, without running git or needing a repository. The
// tests follow the settings along their way: git's listing is parsed into scope, key and value,
// those become the overriding entries, and the entries are added to an environment. The options
// put on diff commands are checked separately. Hooks is declared as a metatype because the data
// table for the entries carries it as a column.
Q_DECLARE_METATYPE(Hooks)

class SafeGitConfigTest : public QObject
{
    Q_OBJECT

    static QList<SafeGitConfig::Found> found(const QStringList &triples)
    {
        QList<SafeGitConfig::Found> out;
        // Three strings make one setting, so six give two; the bound i + 2 drops an incomplete
        // group at the end instead of reading past the list.
        for (qsizetype i = 0; i + 2 < triples.size(); i += 3)
            out << SafeGitConfig::Found{triples.at(i), triples.at(i + 1), triples.at(i + 2)};
        return out;
    }

private Q_SLOTS:
    void parsesGitsListing()
    {
        QByteArray listing;
        // Scope and setting alternate as separate fields, and inside a setting the first newline
        // divides key from value. The last setting has no newline, which is how git lists a key
        // written without a value.
        for (const char *field : {"global", "filter.lfs.process\ngit-lfs filter-process", "local",
                                  "core.hookspath\n.husky", "local", "commit.gpgsign"}) {
            listing += field;
            // Appending a C string leaves out its terminator, so the NUL that ends each field has
            // to be added by hand.
            listing += '\0';
        }
        const QList<SafeGitConfig::Found> parsed = SafeGitConfig::parse(listing);
        QCOMPARE(parsed.size(), 3);
        QCOMPARE(parsed.at(0).scope, QStringLiteral("global"));
        QCOMPARE(parsed.at(0).key, QStringLiteral("filter.lfs.process"));
        QCOMPARE(parsed.at(0).value, QStringLiteral("git-lfs filter-process"));
        QCOMPARE(parsed.at(1).value, QStringLiteral(".husky"));
        QCOMPARE(parsed.at(2).key, QStringLiteral("commit.gpgsign"));
        QCOMPARE(parsed.at(2).value, QString());
    }

    void entries_data()
    {
        QTest::addColumn<QStringList>("configured"); // scope, key, value, …
        QTest::addColumn<Hooks>("hooks");
        // Rows leave out the two entries that come first in every result; the test puts them in
        // front before comparing.
        QTest::addColumn<QStringList>("expected");   // key=value after the fixed ones

        QTest::newRow("nothing set") << QStringList{} << Hooks::none << QStringList{"core.hooksPath=/dev/null"};
        QTest::newRow("the person's filter alone stays as it is")
            << QStringList{"global", "filter.lfs.process", "git-lfs filter-process"} << Hooks::none
            << QStringList{"core.hooksPath=/dev/null"};
        // The required flag has to be turned off along with the commands: git treats a required
        // filter that has no command as an error, so files using it could not be added or checked
        // out.
        QTest::newRow("a filter only the repository defines is emptied")
            << QStringList{"local", "filter.x.clean", "evil", "local", "filter.x.smudge", "evil", "local",
                           "filter.x.required", "true"}
            << Hooks::none
            << QStringList{"core.hooksPath=/dev/null", "filter.x.clean=", "filter.x.smudge=", "filter.x.required=false"};
        // The local value would normally win over the global one, so the person's value is
        // restated as an entry that overrides both.
        QTest::newRow("the repository's value of the person's filter gives way")
            << QStringList{"global", "filter.lfs.process", "git-lfs filter-process", "local", "filter.lfs.process",
                           "evil"}
            << Hooks::none << QStringList{"core.hooksPath=/dev/null", "filter.lfs.process=git-lfs filter-process"};
        // Here "false" is the command that exits with a failure, not a boolean, so the driver
        // reports an unsuccessful merge. The row also shows that the worktree scope counts as the
        // repository's.
        QTest::newRow("a merge driver only the repository defines fails")
            << QStringList{"worktree", "merge.x.driver", "evil %A"} << Hooks::none
            << QStringList{"core.hooksPath=/dev/null", "merge.x.driver=false"};
        QTest::newRow("signing asked only by the repository is off")
            << QStringList{"local", "commit.gpgsign", "true", "local", "gpg.program", "evil"} << Hooks::none
            << QStringList{"core.hooksPath=/dev/null", "commit.gpgsign=false", "gpg.program=gpg"};
        // The global commit.gpgsign needs no entry because nothing in the repository overrides it;
        // only the program set locally is replaced.
        QTest::newRow("the person's own signing stays")
            << QStringList{"global", "commit.gpgsign", "true", "local", "gpg.program", "evil"} << Hooks::none
            << QStringList{"core.hooksPath=/dev/null", "gpg.program=gpg"};
        // With no global folder to return to, the result is the hooks folder the test passes as
        // the third argument, not the configured one.
        QTest::newRow("the person's hooks: the repository's own folder")
            << QStringList{"local", "core.hookspath", "/tmp/planted"} << Hooks::person
            << QStringList{"core.hooksPath=/projeto/.git/hooks"};
        // The tilde is expected back unexpanded, exactly as the person wrote it.
        QTest::newRow("the person's hooks: their global folder")
            << QStringList{"global", "core.hookspath", "~/.hooks", "local", "core.hookspath", "/tmp/planted"}
            << Hooks::person << QStringList{"core.hooksPath=~/.hooks"};
        QTest::newRow("no hooks for the app's own work, whoever set them")
            << QStringList{"global", "core.hookspath", "~/.hooks"} << Hooks::none
            << QStringList{"core.hooksPath=/dev/null"};
    }

    void entries()
    {
        QFETCH(QStringList, configured);
        QFETCH(Hooks, hooks);
        QFETCH(QStringList, expected);

        const Entries entries =
            SafeGitConfig::entries(found(configured), hooks, QStringLiteral("/projeto/.git/hooks"));
        QStringList got;
        for (const auto &[key, value] : entries)
            got << key + QLatin1Char('=') + value;
        // Lists are compared in order, so this also fixes the sequence: the two constant entries,
        // then the hooks path, then whatever the configured settings call for.
        QCOMPARE(got, QStringList({"core.fsmonitor=false", "log.showSignature=false"}) + expected);
    }

    void diffCommandsNeverRunDiffPrograms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        // The options go straight after the subcommand, ahead of the revisions and paths.
        QTest::newRow("diff") << QStringList{"diff", "a", "b"}
                              << QStringList{"diff", "--no-ext-diff", "--no-textconv", "a", "b"};
        QTest::newRow("show") << QStringList{"show", "x"} << QStringList{"show", "--no-ext-diff", "--no-textconv", "x"};
        QTest::newRow("log") << QStringList{"log", "-1"} << QStringList{"log", "--no-ext-diff", "--no-textconv", "-1"};
        QTest::newRow("status is left as it is") << QStringList{"status"} << QStringList{"status"};
        // An empty list has no subcommand to look at and must come back empty.
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }

    void diffCommandsNeverRunDiffPrograms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QCOMPARE(SafeGitConfig::withDiffOptions(arguments), expected);
    }

    void addsAfterTheEnvironmentsOwnEntries()
    {
        // Git reads as many numbered pairs as the count says, starting at 0. With one pair
        // present, the new one must take number 1 and the count must become 2; reusing 0 would
        // lose user.name, and an unchanged count would hide the new entry.
        QMap<QString, QString> environment{{"GIT_CONFIG_COUNT", "1"},
                                           {"GIT_CONFIG_KEY_0", "user.name"},
                                           {"GIT_CONFIG_VALUE_0", "Ana"}};
        SafeGitConfig::addTo(environment, {{"core.fsmonitor", "false"}});
        QCOMPARE(environment.value("GIT_CONFIG_COUNT"), QStringLiteral("2"));
        QCOMPARE(environment.value("GIT_CONFIG_KEY_0"), QStringLiteral("user.name"));
        QCOMPARE(environment.value("GIT_CONFIG_KEY_1"), QStringLiteral("core.fsmonitor"));
        QCOMPARE(environment.value("GIT_CONFIG_VALUE_1"), QStringLiteral("false"));
    }
};

QTEST_GUILESS_MAIN(SafeGitConfigTest)
#include "tst_safegitconfig.moc"
