// Git settings an agent can plant never run as the app. An agent writes in
// its task copy and runs git there: it can turn the copy's ".git" pointer
// into a repository of its own, and `git config` writes the project's shared
// settings. Each program those settings name is a script that leaves a mark;
// the app's own git work (steps, diffs, the tracked-file listing of the
// request folder, delivery) must leave none, and still do its work.

#include "Delivery/DeliveryGit.h"
#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "Model/TaskItem.h"
#include "Steps/Snapshots.h"
#include "support/TempGitRepo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value the environment's GIT_CONFIG_KEY_n/VALUE_n entries give `key`
// last (git's keys ignore case).
QString lastConfigValue(const Git::Environment &environment, const QString &key)
{
    QString value;
    const int count = environment.value(QStringLiteral("GIT_CONFIG_COUNT")).toInt();
    for (int i = 0; i < count; ++i) {
        if (environment.value(QStringLiteral("GIT_CONFIG_KEY_%1").arg(i)).compare(key, Qt::CaseInsensitive) == 0)
            value = environment.value(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(i));
    }
    return value;
}

// Every app path that runs git in a task copy or the project.
enum class Operation { listing, step, diff, delivery };

} // namespace

Q_DECLARE_METATYPE(Operation)

class PlantedSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_scratch;

    QString marker(const QString &name) const { return m_scratch.filePath(QStringLiteral("ran-") + name); }

    // A program that marks that it ran, then passes its input (or the file
    // it is given) through, so it serves as filter, textconv, hook or
    // monitor alike.
    QString script(const QString &name) const
    {
        const QString path = m_scratch.filePath(QStringLiteral("bin/") + name);
        writeFile(path,
                  "#!/bin/sh\ntouch '" + marker(name).toUtf8()
                      + "'\nif [ -f \"$1\" ]; then cat \"$1\"; else cat; fi\n",
                  true);
        return path;
    }

    // A folder of hooks that all mark.
    QString hooksFolder(const QString &name) const
    {
        const QString folder = m_scratch.filePath(QStringLiteral("hooks-") + name);
        const QString program = script(name);
        for (const char *hook : {"pre-commit", "prepare-commit-msg", "commit-msg", "post-commit", "pre-merge-commit",
                                 "post-merge", "post-checkout", "reference-transaction", "post-index-change",
                                 "pre-auto-gc", "post-rewrite", "pre-push"}) {
            writeFile(folder + QLatin1Char('/') + QLatin1String(hook),
                      "#!/bin/sh\nexec '" + program.toUtf8() + "' </dev/null\n", true);
        }
        return folder;
    }

    static TaskItem taskFor(const Worktrees::Created &copy)
    {
        TaskItem task;
        task.title = QStringLiteral("Tarefa plantada");
        task.branch = copy.branch;
        task.worktree = copy.path;
        task.baseCommit = copy.base;
        return task;
    }

    static Turn step(TaskItem &task)
    {
        const std::optional<Turn> turn = Snapshots::take(task, TurnKind::agent, std::nullopt, std::nullopt, false);
        if (!turn)
            throw std::runtime_error("no step was made");
        task.turns << *turn;
        return *turn;
    }

    // Runs one of the app's paths; the refusal's text, or nothing when git
    // ran.
    static std::optional<QString> attempt(Operation operation, TaskItem &task, const QString &project)
    {
        try {
            switch (operation) {
            case Operation::listing:
                // What every `varnel` request of the task makes the app run.
                Git::run({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached")},
                         task.worktree + QStringLiteral("/.varnel/rpc"));
                break;
            case Operation::step:
                step(task);
                break;
            case Operation::diff:
                Snapshots::diffText(task.worktree, task.baseCommit, task.baseCommit);
                break;
            case Operation::delivery:
            {
                Turn turn;
                turn.commit = task.baseCommit;
                turn.index = 1;
                task.turns << turn;
            }
                Delivery::commitTask(task, QStringLiteral("Entrega"));
                Delivery::merge(project, task.branch, QStringLiteral("Entrega"), false);
                break;
            }
        } catch (const GitError &error) {
            return error.message();
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_scratch.isValid());
        qputenv("VARNEL_HOME", QFile::encodeName(m_home.path()));
        Paths::ensure();
        TempGitRepo::isolateGitConfiguration();
    }

    void cleanup()
    {
        TempGitRepo::isolateGitConfiguration();
        QDir(m_scratch.path()).removeRecursively();
        QDir().mkpath(m_scratch.path());
    }

    void anAlteredCopyIsRefused_data()
    {
        QTest::addColumn<QString>("alteration");
        QTest::addColumn<Operation>("operation");

        const QList<std::pair<const char *, Operation>> operations{
            {"ls-files", Operation::listing},
            {"step", Operation::step},
            {"diff", Operation::diff},
            {"delivery", Operation::delivery},
        };
        for (const char *alteration : {"folder", "pointer elsewhere", "link to a folder"}) {
            for (const auto &[name, operation] : operations)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(alteration), QLatin1String(name))))
                    << QString::fromLatin1(alteration) << operation;
        }
    }

    void anAlteredCopyIsRefused()
    {
        QFETCH(QString, alteration);
        QFETCH(Operation, operation);

        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Cópia alterada"));
        TaskItem task = taskFor(copy);
        writeFile(copy.path + QStringLiteral("/.varnel/rpc/pedido.json"), "{}\n");
        writeFile(copy.path + QStringLiteral("/novo.txt"), "mudou\n");

        // The agent's own repository, made from the project's (the objects
        // are readable), with a file-system monitor of its choosing.
        const QString monitor = script(QStringLiteral("fsmonitor"));
        const QString planted = alteration == QLatin1String("folder") ? copy.path + QStringLiteral("/.git")
                                                                       : copy.path + QStringLiteral("/.outro");
        QVERIFY(QFile::remove(copy.path + QStringLiteral("/.git")));
        repo.git({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), repo.path(), planted});
        repo.git({QStringLiteral("config"), QStringLiteral("--file"), planted + QStringLiteral("/config"),
                  QStringLiteral("core.bare"), QStringLiteral("false")});
        // An index, so that git has files to ask the monitor about.
        repo.git({QStringLiteral("--git-dir=") + planted, QStringLiteral("--work-tree=") + copy.path,
                  QStringLiteral("read-tree"), QStringLiteral("HEAD")});
        repo.git({QStringLiteral("config"), QStringLiteral("--file"), planted + QStringLiteral("/config"),
                  QStringLiteral("core.fsmonitor"), monitor});
        if (alteration == QLatin1String("pointer elsewhere"))
            writeFile(copy.path + QStringLiteral("/.git"), "gitdir: " + planted.toUtf8() + "\n");
        else if (alteration == QLatin1String("link to a folder"))
            QVERIFY(QFile::link(planted, copy.path + QStringLiteral("/.git")));

        const std::optional<QString> refusal = attempt(operation, task, repo.path());
        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("fsmonitor"))), "the planted monitor ran");
        QVERIFY(refusal.has_value());
        QVERIFY2(refusal->startsWith(QStringLiteral("A cópia da tarefa em ") + copy.path + QStringLiteral(" foi alterada")),
                 qPrintable(*refusal));
        QVERIFY2(refusal->contains(QStringLiteral("git worktree repair")), qPrintable(*refusal));
    }

    // A pointer to a folder that is gone (the project moved, its record of
    // the copy removed) is refused the same way, and the refusal names the
    // file, what it points at and the mend.
    void aPointerToNothingIsNamed_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("ls-files") << Operation::listing;
        QTest::newRow("step") << Operation::step;
        QTest::newRow("diff") << Operation::diff;
    }

    void aPointerToNothingIsNamed()
    {
        QFETCH(Operation, operation);
        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Cópia sem rumo"));
        TaskItem task = taskFor(copy);
        writeFile(copy.path + QStringLiteral("/.varnel/rpc/pedido.json"), "{}\n");
        const QString nowhere = m_scratch.filePath(QStringLiteral("sumiu/.git/worktrees/copia"));
        writeFile(copy.path + QStringLiteral("/.git"), "gitdir: " + nowhere.toUtf8() + "\n");

        const std::optional<QString> refusal = attempt(operation, task, repo.path());
        QVERIFY(refusal.has_value());
        QVERIFY2(refusal->startsWith(QStringLiteral("O arquivo %1/.git da cópia da tarefa aponta para %2, uma pasta que "
                                                    "não existe, então o Varnel não roda o git nessa cópia.")
                                         .arg(copy.path, nowhere)),
                 qPrintable(*refusal));
        QVERIFY2(refusal->contains(QStringLiteral("\"git worktree repair %1\"").arg(copy.path)), qPrintable(*refusal));
    }

    void theCopyTheAppMadeIsAccepted()
    {
        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Cópia intacta"));
        TaskItem task = taskFor(copy);
        writeFile(copy.path + QStringLiteral("/.varnel/rpc/pedido.json"), "{}\n");
        writeFile(copy.path + QStringLiteral("/novo.txt"), "mudou\n");
        for (const Operation operation : {Operation::listing, Operation::step, Operation::diff}) {
            const std::optional<QString> refusal = attempt(operation, task, repo.path());
            QVERIFY2(!refusal, qPrintable(refusal.value_or(QString())));
        }
        QCOMPARE(task.turns.size(), 1);
    }

    void settingsPlantedInTheProjectRunNothing_data()
    {
        QTest::addColumn<QStringList>("settings"); // key, value, key, value…; $S is the marking program
        QTest::addColumn<QByteArray>("attributes");

        QTest::newRow("file-system monitor") << QStringList{"core.fsmonitor", "$S"} << QByteArray();
        QTest::newRow("hooks folder") << QStringList{"core.hooksPath", "$H"} << QByteArray();
        QTest::newRow("external diff") << QStringList{"diff.external", "$S"} << QByteArray();
        QTest::newRow("diff driver command")
            << QStringList{"diff.plantado.command", "$S"} << QByteArray("* diff=plantado\n");
        QTest::newRow("textconv") << QStringList{"diff.plantado.textconv", "$S"} << QByteArray("* diff=plantado\n");
        QTest::newRow("clean and smudge filters")
            << QStringList{"filter.plantado.clean", "$S", "filter.plantado.smudge", "$S", "filter.plantado.required",
                           "true"}
            << QByteArray("*.txt filter=plantado\n");
        QTest::newRow("process filter")
            << QStringList{"filter.plantado.process", "$S"} << QByteArray("*.txt filter=plantado\n");
        QTest::newRow("commit signing")
            << QStringList{"commit.gpgSign", "true", "gpg.program", "$S"} << QByteArray();
    }

    void settingsPlantedInTheProjectRunNothing()
    {
        try {
            plantedSettingsRunNothing();
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("plantado"))), "a planted program ran");
    }

    void aCommitOfObjectsIsSignedOnlyWhenAsked()
    {
        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Assinatura plantada"));
        repo.git({QStringLiteral("config"), QStringLiteral("commit.gpgSign"), QStringLiteral("true")}, copy.path);
        repo.git({QStringLiteral("config"), QStringLiteral("gpg.program"), script(QStringLiteral("plantado"))},
                 copy.path);
        const QString tree = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")}, copy.path).trimmed();

        // Not asked: nothing of the settings is needed, and git is told
        // not to sign whatever they say.
        const QStringList plain{QStringLiteral("commit-tree"), tree, QStringLiteral("-m"), QStringLiteral("passo")};
        QVERIFY(Git::prepare(plain, copy.path).arguments.contains(QStringLiteral("--no-gpg-sign")));
        const QString commit = Git::run(plain, copy.path, Git::identity()).trimmed();
        QVERIFY(!repo.git({QStringLiteral("cat-file"), QStringLiteral("commit"), commit}, copy.path)
                     .contains(QStringLiteral("gpgsig")));

        // Asked: the settings are read and the planted program replaced.
        const Git::Invocation signing = Git::prepare(
            {QStringLiteral("commit-tree"), tree, QStringLiteral("-S"), QStringLiteral("-m"), QStringLiteral("passo")},
            copy.path);
        QVERIFY(!signing.arguments.contains(QStringLiteral("--no-gpg-sign")));
        QCOMPARE(lastConfigValue(signing.environment, QStringLiteral("gpg.program")), QStringLiteral("gpg"));
        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("plantado"))), "a planted program ran");
    }

    void settingsReadElsewhereAreReadAgain()
    {
        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Leitura alheia"));
        repo.git({QStringLiteral("config"), QStringLiteral("filter.plantado.clean"), script(QStringLiteral("plantado"))},
                 copy.path);
        const QStringList status{QStringLiteral("status"), QStringLiteral("--porcelain")};
        const Git::Settings own = Git::readSettings(copy.path);
        QVERIFY(std::any_of(own.found.cbegin(), own.found.cend(), [](const SafeGitConfig::Found &found) {
            return found.key == QLatin1String("filter.plantado.clean");
        }));

        // Read for another folder, or by an environment that points git at
        // other settings: what they hold is not taken for the copy's.
        const Git::Settings nothing{repo.path(), {}, {}};
        QCOMPARE(Git::prepare(status, copy.path, {}, Git::Hooks::none, nothing).environment,
                 Git::prepare(status, copy.path).environment);
        Git::Settings emptied = own;
        emptied.found.clear();
        const Git::Environment elsewhere{{QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null")}};
        QCOMPARE(Git::prepare(status, copy.path, elsewhere, Git::Hooks::none, emptied).environment,
                 Git::prepare(status, copy.path, elsewhere).environment);
        QCOMPARE(Git::prepare(status, copy.path, {}, Git::Hooks::none, own).environment,
                 Git::prepare(status, copy.path).environment);

        // A copy altered after its settings were read is still refused.
        writeFile(copy.path + QStringLiteral("/.git"), "gitdir: " + repo.filePath(QStringLiteral(".git")).toUtf8() + "\n");
        QVERIFY_THROWS_EXCEPTION(GitError, Git::prepare(status, copy.path, {}, Git::Hooks::none, own));
        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("plantado"))), "a planted program ran");
    }

    void thePersonsOwnFiltersAndHooksStillRun()
    {
        try {
            personsOwnFiltersAndHooksRun();
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

private:
    void plantedSettingsRunNothing()
    {
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, attributes);

        TempGitRepo repo;
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Configuração plantada"));
        TaskItem task = taskFor(copy);

        // The agent's work: files, attributes, and settings written with
        // `git config` in its copy, which land in the project's shared
        // configuration.
        if (!attributes.isEmpty())
            writeFile(copy.path + QStringLiteral("/.gitattributes"), attributes);
        writeFile(copy.path + QStringLiteral("/a.txt"), "um\n");
        writeFile(copy.path + QStringLiteral("/.varnel/rpc/pedido.json"), "{}\n");
        const QString program = script(QStringLiteral("plantado"));
        const QString hooks = hooksFolder(QStringLiteral("plantado"));
        for (qsizetype i = 0; i + 1 < settings.size(); i += 2) {
            QString value = settings.at(i + 1);
            value.replace(QStringLiteral("$S"), program).replace(QStringLiteral("$H"), hooks);
            repo.git({QStringLiteral("config"), settings.at(i), value}, copy.path);
        }
        QVERIFY(readFile(repo.filePath(QStringLiteral(".git/config"))).contains(settings.first().section('.', -1).toUtf8()));

        // Two steps (the second through the check of an unchanged copy),
        // the review's diff, the request folder's listing, and the delivery
        // into the person's checkout.
        const Turn first = step(task);
        QVERIFY(!Snapshots::take(task, TurnKind::agent, std::nullopt, std::nullopt, false));
        writeFile(copy.path + QStringLiteral("/a.txt"), "um\ndois\n");
        const Turn second = step(task);
        QVERIFY(Snapshots::diffText(copy.path, copy.base, second.commit).contains(QStringLiteral("+dois")));
        QVERIFY(Snapshots::numstat(copy.path, first.commit, second.commit).added == 1);
        // The diff a `varnel` request of the task asks for.
        QVERIFY(Git::run({QStringLiteral("diff"), copy.base, second.commit}, copy.path).contains(QStringLiteral("+dois")));
        const QString listed = Git::run({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached")},
                                        copy.path + QStringLiteral("/.varnel/rpc"));
        QVERIFY(listed.isEmpty());
        // The delivery reads each folder's settings once for several
        // commands. A file touched but unchanged makes the copy's status
        // read it again, through any filter left standing.
        QFile touched(copy.path + QStringLiteral("/a.txt"));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        touched.close();
        const Git::Settings copySettings = Git::readSettings(copy.path);
        QVERIFY(Snapshots::unchangedSinceLastStep(task, copySettings));
        const Delivery::Squash squash = Delivery::makeSquash(task, QStringLiteral("Entrega"));
        Delivery::moveBranch(squash);
        Delivery::resetCopyIndex(squash, Delivery::prepareCopyReset(copy.path, copySettings));
        const Git::Settings projectSettings = Git::readSettings(repo.path());
        const Delivery::Checkout before = Delivery::readCheckout(repo.path(), projectSettings);
        QVERIFY(!before.unsaved);
        const Delivery::MergeResult merged = Delivery::merge(
            repo.path(), task.branch, QStringLiteral("Entrega"), false, before,
            Delivery::prepareMerge(repo.path(), task.branch, QStringLiteral("Entrega"), projectSettings));
        QCOMPARE(merged.kind, Delivery::MergeResult::Kind::merged);
        QCOMPARE(readFile(repo.filePath(QStringLiteral("a.txt"))), QByteArray("um\ndois\n"));
        QVERIFY(!Delivery::readCheckout(repo.path()).unsaved);

        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("plantado"))), "a planted program ran");
    }

    void personsOwnFiltersAndHooksRun()
    {
        // The person's global configuration defines a filter (as git-lfs
        // does); a member then points the same filter at its own program in
        // the project's settings.
        const QString global = m_scratch.filePath(QStringLiteral("gitconfig"));
        const QString own = script(QStringLiteral("do-usuario"));
        writeFile(global, "[filter \"grande\"]\n\tclean = '" + own.toUtf8() + "'\n\tsmudge = cat\n\trequired = true\n");
        TempGitRepo repo;
        qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(global));
        const QString postMerge = script(QStringLiteral("gancho-do-usuario"));
        writeFile(repo.filePath(QStringLiteral(".git/hooks/post-merge")),
                  "#!/bin/sh\nexec '" + postMerge.toUtf8() + "' </dev/null\n", true);
        const Worktrees::Created copy =
            Worktrees::create(repo.path(), QStringLiteral("Projeto"), QStringLiteral("Filtro do usuário"));
        TaskItem task = taskFor(copy);
        writeFile(copy.path + QStringLiteral("/.gitattributes"), "*.bin filter=grande\n");
        writeFile(copy.path + QStringLiteral("/dados.bin"), "conteúdo\n");
        repo.git({QStringLiteral("config"), QStringLiteral("filter.grande.clean"), script(QStringLiteral("plantado"))},
                 copy.path);
        repo.git({QStringLiteral("config"), QStringLiteral("core.hooksPath"), hooksFolder(QStringLiteral("plantado"))},
                 copy.path);

        step(task);
        QVERIFY2(QFileInfo::exists(marker(QStringLiteral("do-usuario"))), "the person's own filter did not run");
        Delivery::commitTask(task, QStringLiteral("Entrega"));
        // Settings read once for a delivery's commands give each the same
        // as its own read: the person's filter and hooks, no planted ones.
        const Git::Settings projectSettings = Git::readSettings(repo.path());
        QCOMPARE(Delivery::prepareMerge(repo.path(), task.branch, QStringLiteral("Entrega"), projectSettings).environment,
                 Delivery::prepareMerge(repo.path(), task.branch, QStringLiteral("Entrega")).environment);
        const Git::Settings copySettings = Git::readSettings(copy.path);
        QCOMPARE(Delivery::prepareCopyReset(copy.path, copySettings).environment,
                 Delivery::prepareCopyReset(copy.path).environment);
        QCOMPARE(Delivery::merge(repo.path(), task.branch, QStringLiteral("Entrega"), false).kind,
                 Delivery::MergeResult::Kind::merged);
        QVERIFY2(QFileInfo::exists(marker(QStringLiteral("gancho-do-usuario"))),
                 "the person's own hook did not run on the delivery's merge");
        QVERIFY2(!QFileInfo::exists(marker(QStringLiteral("plantado"))), "a planted program ran");
        // The app wrote nothing into the person's own settings.
        QVERIFY(!readFile(global).contains("fsmonitor"));
        QVERIFY(!readFile(repo.filePath(QStringLiteral(".git/config"))).contains("fsmonitor"));
    }
};

QTEST_GUILESS_MAIN(PlantedSettingsTest)
#include "tst_plantedsettings.moc"
