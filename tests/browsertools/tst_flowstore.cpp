// A project's flows file: what reading keeps of every shape a file can hold,
// the compact private form written back, replacing by name and removing by
// id, a damaged file kept aside before a change writes over it, a change
// that cannot be written saying so, a secret step never carrying its value,
// where a recording starts, and how a step reads in a list.

#include "store/StoreTestEnv.h"

#include "BrowserTools/FlowStore.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Written in lower case with braces, while the file name built from it has neither, so the path
// test sees the id being rewritten.
const QUuid kProject = QUuid::fromString(QStringLiteral("{0b1c2d3e-0000-4000-8000-00000000abcd}"));
const QString kA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
// Upper case on purpose, against the lower case of kA: ids must be read in both.
const QString kB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

// Writes past FlowStore, so a test can put any bytes on disk, damaged ones too. A failed QVERIFY
// leaves only this helper; the test is marked as failed but its next lines still run.
void writeFile(const QByteArray &bytes)
{
    QDir().mkpath(FlowStore::folder());
    QFile out(FlowStore::file(kProject));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// A missing file reads as empty bytes, which equals the empty input of the "no file" row.
QByteArray fileBytes()
{
    QFile in(FlowStore::file(kProject));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

BrowserFlow flow(const QString &name, const QList<FlowStep> &steps = {})
{
    BrowserFlow f;
    f.name = name;
    f.startPath = QStringLiteral("/entrar?x=1");
    f.steps = steps;
    return f;
}

// The permission bits alone, without the file type, or -1 when the path cannot be looked up. A
// private file gives 0600, which a failed comparison prints in decimal as 384.
int mode(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QStringList names(const QList<BrowserFlow> &flows)
{
    QStringList out;
    for (const BrowserFlow &f : flows)
        out.append(f.name);
    return out;
}

} // namespace

// Reading and FlowStore::save work on the project's file alone; saveFlow and deleteFlow also take
// the store, where they raise the flows version and leave error messages. The tests therefore
// check both sides: the bytes on disk and what the store was told. Each starts with a new store,
// so versions count from zero.
class FlowStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void init()
    {
        // The files are reset before the store is made, so the new store starts without leftovers
        // of the test before.
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
    }

    void cleanup() { store.reset(); }

    void theFileLivesInTheDataFolderByProject()
    {
        QCOMPARE(FlowStore::file(kProject),
                 QDir(StoreTest::home()).filePath(QStringLiteral("flows/0B1C2D3E-0000-4000-8000-00000000ABCD.json")));
    }

    void readingKeepsWhatIsWellFormed_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Names of the flows read, in order; and how many elements were left out.
        QTest::addColumn<QStringList>("read");
        // Counts flows, or list elements that are no flow, and not the bad steps inside them.
        // unreadable is about the file as a whole, so in those rows nothing is counted here.
        QTest::addColumn<int>("dropped");
        QTest::addColumn<bool>("unreadable");

        const QByteArray a = "{\"id\":\"" + kA.toUtf8() + "\",\"name\":\"A\",\"startPath\":\"/\",\"steps\":[]}";
        // Left open inside the steps list: each row adds its steps and closes with "]}".
        const QByteArray b = "{\"id\":\"" + kB.toUtf8() + "\",\"name\":\"B\",\"startPath\":\"/\",\"steps\":[";
        QTest::newRow("no file") << QByteArray() << QStringList() << 0 << false;
        QTest::newRow("empty list") << QByteArray("[]") << QStringList() << 0 << false;
        QTest::newRow("not JSON") << QByteArray("[{") << QStringList() << 0 << true;
        QTest::newRow("not a list") << QByteArray("{\"a\":1}") << QStringList() << 0 << true;
        // 42 is no object and the last element has only a name, so two are dropped and A is still
        // read.
        QTest::newRow("a flow, a number, a name only") << "[" + a + ",42,{\"name\":\"X\"}]" << QStringList{"A"} << 2 << false;
        // The first step of B is good and the second has no selector. The flow goes as a whole,
        // since replaying part of it would do something else than what was recorded, and this
        // counts as one.
        QTest::newRow("a step without selector drops its flow")
            << "[" + a + "," + b + "{\"kind\":\"click\",\"selector\":\"#a\"},{\"kind\":\"click\"}]}]" << QStringList{"A"} << 1
            << false;
        QTest::newRow("a value of the wrong type drops its flow")
            << "[" + b + "{\"kind\":\"type\",\"selector\":\"#a\",\"value\":3}]}," + a + "]" << QStringList{"A"} << 1 << false;
        // Null means the same as a missing key for the optional fields, and unknown keys are
        // passed over, so B is kept.
        QTest::newRow("null and missing optional keys, unknown keys")
            << "[" + b + "{\"kind\":\"type\",\"selector\":\"#a\",\"value\":null,\"text\":null,\"x\":1}],\"expectText\":null,\"y\":[]}]"
            << QStringList{"B"} << 0 << false;
        // The first id is a valid one in braces, a form QUuid itself would accept. The file's
        // reader takes only the bare form, so both flows are dropped.
        QTest::newRow("an id that is no UUID")
            << QByteArray("[{\"id\":\"{" + kA.toUtf8() + "}\",\"name\":\"A\",\"startPath\":\"/\",\"steps\":[]},"
                          "{\"id\":\"nada\",\"name\":\"B\",\"startPath\":\"/\",\"steps\":[]}]")
            << QStringList() << 2 << false;
        QTest::newRow("steps that are no list")
            << QByteArray("[{\"id\":\"" + kA.toUtf8() + "\",\"name\":\"A\",\"startPath\":\"/\",\"steps\":{}}]") << QStringList() << 1
            << false;
    }

    void readingKeepsWhatIsWellFormed()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, read);
        QFETCH(int, dropped);
        QFETCH(bool, unreadable);
        // Empty bytes mean that no file is made at all, not that an empty one is.
        if (!file.isEmpty())
            writeFile(file);
        const FlowStore::Read found = FlowStore::read(kProject);
        QCOMPARE(names(found.flows), read);
        QCOMPARE(found.dropped, dropped);
        QCOMPARE(found.unreadable, unreadable);
        // load gives the same flows as read, without telling what was left out.
        QCOMPARE(names(FlowStore::load(kProject)), read);
        // Reading never changes the file.
        QCOMPARE(fileBytes(), file);
    }

    void aFlowRoundTripsInCompactPrivateForm()
    {
        BrowserFlow f = flow(QStringLiteral("Login"), {FlowStep{"type", "#email", QString("a@b.c"), std::nullopt, false},
                                                       FlowStep{"click", "#ir", std::nullopt, QString("Entrar"), false}});
        f.id = QUuid::fromString(kA);
        f.expectText = QStringLiteral("Bem-vindo");
        // save returns the error text, so an empty string means that it worked.
        QCOMPARE(FlowStore::save({f}, kProject), QString());
        const QByteArray bytes = fileBytes();
        QVERIFY(!bytes.contains('\n'));
        // Catches a space after a key's colon. None of the values in this flow holds a colon and a
        // space, so a match could only come from the layout.
        QVERIFY(!bytes.contains(": "));
        QVERIFY(bytes.contains("\"id\":\"" + kA.toUpper().toUtf8() + "\""));
        // Absent values are left out, never written as null.
        QVERIFY(!bytes.contains("null"));
        QCOMPARE(mode(FlowStore::file(kProject)), 0600);
        QCOMPARE(FlowStore::load(kProject), QList<BrowserFlow>{f});

        // A null expectation reads as none and is written back without its key.
        writeFile("[{\"id\":\"" + kA.toUtf8() + "\",\"name\":\"A\",\"startPath\":\"/\",\"steps\":[],\"expectText\":null}]");
        const QList<BrowserFlow> read = FlowStore::load(kProject);
        QVERIFY(!read.first().expectText);
        // Saving B writes the whole file again, A included, and that is when A's null key
        // disappears.
        QVERIFY(FlowStore::saveFlow(*store, flow(QStringLiteral("B")), kProject));
        QVERIFY(!fileBytes().contains("expectText"));
    }

    void savingReplacesByExactNameAndDeletingById()
    {
        QSignalSpy versions(store.get(), &AppStore::flowsVersionChanged);
        BrowserFlow first = flow(QStringLiteral("Login"));
        QVERIFY(FlowStore::saveFlow(*store, first, kProject));
        // Has the same name as the first but is another flow: it takes its place, so the file
        // holds one "Login" after this.
        QVERIFY(FlowStore::saveFlow(*store, flow(QStringLiteral("Login")), kProject));
        // Two of one name on disk (written by hand): both go.
        QList<BrowserFlow> flows = FlowStore::load(kProject);
        // The file held one "Login", so the list now has two, plus "login", which differs only in
        // letter case and must survive.
        flows.prepend(first);
        flows.append(flow(QStringLiteral("login")));
        flows.append(flow(QStringLiteral("Busca")));
        QCOMPARE(FlowStore::save(flows, kProject), QString());
        BrowserFlow newest = flow(QStringLiteral("Login"));
        QVERIFY(FlowStore::saveFlow(*store, newest, kProject));
        // Those that stay keep their order and the saved flow goes to the end, so "Login" moves
        // behind "Busca". Names match by exact case.
        QCOMPARE(names(FlowStore::load(kProject)), (QStringList{"login", "Busca", "Login"}));
        QCOMPARE(FlowStore::load(kProject).last().id, newest.id);

        // Same id, another name: both stay; deleting the id takes both.
        BrowserFlow renamed = newest;
        renamed.name = QStringLiteral("Entrar");
        QVERIFY(FlowStore::saveFlow(*store, renamed, kProject));
        QCOMPARE(names(FlowStore::load(kProject)), (QStringList{"login", "Busca", "Login", "Entrar"}));
        // "Login" and "Entrar" share this id after the save above, so one call removes both.
        QVERIFY(FlowStore::deleteFlow(*store, newest.id, kProject));
        QCOMPARE(names(FlowStore::load(kProject)), (QStringList{"login", "Busca"}));
        // Deleting nothing still writes and tells.
        QVERIFY(FlowStore::deleteFlow(*store, QUuid::createUuid(), kProject));
        // Four saveFlow and two deleteFlow calls make six. The plain save in between has no store
        // to tell and does not count.
        QCOMPARE(store->live().flowsVersion(), 6);
        QCOMPARE(versions.count(), 6);
        QVERIFY(!store->navigation().errorMessage());
    }

    void aDamagedFileIsKeptAsideBeforeAChange()
    {
        // Valid JSON, but the step's kind is a number, so flow A is dropped on reading. Writing B
        // over the file would lose A for good, which is why the old bytes are put aside first.
        const QByteArray damaged = "[{\"id\":\"" + kA.toUtf8() + "\",\"name\":\"A\",\"startPath\":\"/\",\"steps\":[{\"kind\":1}]}]";
        writeFile(damaged);
        QVERIFY(FlowStore::saveFlow(*store, flow(QStringLiteral("B")), kProject));
        QCOMPARE(names(FlowStore::load(kProject)), QStringList{"B"});
        const QStringList aside = QDir(FlowStore::folder()).entryList({QStringLiteral("*-ilegivel-*.json")});
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(FlowStore::folder()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The copy is byte for byte what was there, so the dropped flow can still be recovered by
        // hand.
        QCOMPARE(kept.readAll(), damaged);
        QCOMPARE(mode(kept.fileName()), 0600);
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->navigation().errorMessage()->contains(QDir::toNativeSeparators(kept.fileName())));

        // A file that is not JSON at all, too.
        store->navigation().setErrorMessage(std::nullopt);
        writeFile("nada");
        // No flow has this id, but a delete writes the file anyway, so the unreadable one must be
        // kept aside here too. The second copy gets a name of its own and does not replace the
        // first.
        QVERIFY(FlowStore::deleteFlow(*store, QUuid::createUuid(), kProject));
        QCOMPARE(QDir(FlowStore::folder()).entryList({QStringLiteral("*-ilegivel-*.json")}).size(), 2);
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não consegui ler o arquivo de fluxos")));
    }

    void aFileThatCannotBeReadNorKeptIsNeverOverwritten()
    {
        // Something that is no file where the file should be: it can be
        // neither read nor copied, so nothing replaces it.
        QVERIFY(QDir().mkpath(FlowStore::file(kProject)));
        QVERIFY(!FlowStore::saveFlow(*store, flow(QStringLiteral("B")), kProject));
        QVERIFY(!FlowStore::deleteFlow(*store, QUuid::createUuid(), kProject));
        QVERIFY(QFileInfo(FlowStore::file(kProject)).isDir());
        QVERIFY(store->navigation().errorMessage()->contains(QStringLiteral("não gravei nada por cima")));
        // Nothing was written or even tried, so open lists are not told to reload.
        QCOMPARE(store->live().flowsVersion(), 0);
    }

    void aSaveThatCannotBeWrittenSaysSo()
    {
        // A file where the folder should be: the folder cannot be made.
        QFile blocker(FlowStore::folder());
        // A plain file now has the folder's name, so making the folder fails. There are no flows
        // to keep aside, and the failure comes from the write itself.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!FlowStore::saveFlow(*store, flow(QStringLiteral("B")), kProject));
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não consegui gravar os fluxos em ")));
        // Open lists still reload: they then show what the disk holds.
        QCOMPARE(store->live().flowsVersion(), 1);
    }

    void aSecretStepNeverCarriesItsValue()
    {
        // The value is set on purpose: writing has to leave it out because of the flag, not
        // because the field was empty.
        const FlowStep secret{"type", "#senha", QString("hunter2"), std::nullopt, true};
        QVERIFY(!QJsonDocument(FlowJson::step(secret)).toJson().contains("hunter2"));
        QCOMPARE(FlowJson::step(secret).value("secret").toBool(), true);
        // The same rule on the way in: a value that stands in the file beside secret is dropped on
        // reading, so it cannot reach a label or a later save.
        const std::optional<FlowStep> read =
            FlowJson::readStep(QJsonObject{{"kind", "type"}, {"selector", "#senha"}, {"secret", true}, {"value", "x"}});
        QVERIFY(read);
        QVERIFY(read->secret);
        QVERIFY(!read->value);
        QCOMPARE(FlowSteps::label(*read), QStringLiteral("Digitar (senha não gravada) em #senha"));
    }

    void whereARecordingStarts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::newRow("none") << QString() << "/";
        QTest::newRow("scheme, host and port") << "http://127.0.0.1:3000" << "/";
        // The query belongs to the start, the fragment does not: "/a/b?x=1#topo" becomes
        // "/a/b?x=1".
        QTest::newRow("path, query, fragment") << "http://localhost:3000/a/b?x=1#topo" << "/a/b?x=1";
        // The path stays encoded. Decoding %26 would turn the single value "a&b" into two query
        // items.
        QTest::newRow("encoded") << "http://localhost:3000/a%20b?q=a%26b" << "/a%20b?q=a%26b";
        // A local file has no site to be relative to, so its path is not used and the start is
        // "/".
        QTest::newRow("file") << "file:///home/ana/site/index.html" << "/";
    }

    void whereARecordingStarts()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QCOMPARE(FlowStore::path(address.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(address))), path);
    }

    void howAStepReads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // Forty letters are cut to thirty, so a long text does not fill the list.
        QTest::newRow("typing cut at 30") << "type" << "#q" << QString(40, 'a') << QString()
                                          << QString("Digitar \"%1\" em #q").arg(QString(30, 'a'));
        QTest::newRow("typing without value") << "type" << "#q" << QString() << QString() << "Digitar \"\" em #q";
        QTest::newRow("click with text") << "click" << "#b" << QString() << " Entrar " << "Clicar em \" Entrar \"";
        // Text of nothing but white space would show as empty quotes, so the selector is used
        // instead. The row above shows that other text keeps its outer spaces.
        QTest::newRow("click with blank text") << "click" << "#b" << QString() << "  \n" << "Clicar em #b";
        // Kinds other than "type" read as a click.
        QTest::newRow("other kind") << "drag" << "#b" << QString() << QString() << "Clicar em #b";
    }

    void howAStepReads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, selector);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QString, label);
        // A null QString in a row stands for an absent field, since a test column cannot hold the
        // optional directly here.
        const FlowStep step{kind, selector, value.isNull() ? std::nullopt : std::optional<QString>(value),
                            text.isNull() ? std::nullopt : std::optional<QString>(text), false};
        QCOMPARE(FlowSteps::label(step), label);
    }
};

// No window system is needed: the store and its files work with a core application alone.
QTEST_GUILESS_MAIN(FlowStoreTest)
#include "tst_flowstore.moc"
