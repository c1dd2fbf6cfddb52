// Reading a project's secrets for an export on a private session bus of
// this program's own: first with no Secret Service at all, then with a real
// gnome-keyring-daemon, unlocked and then locked. Only a keychain that was
// read tells "no secrets"; the others are told apart, and the export asks
// before it writes anything unmasked.

#include "store/StoreTestEnv.h"
#include "support/Prerequisites.h"

#include "Export/TaskExporter.h"
#include "Foundation/IdText.h"
#include "Secrets/SecretsStore.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#undef signals
#include <libsecret/secret.h>

using namespace Qt::StringLiterals;

namespace {

const char *const busConfig = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";

// Locks every collection of the keychain (no prompt is needed to lock).
bool lockAll()
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    GList *collections = secret_service_get_collections(service);
    const gint locked = secret_service_lock_sync(service, collections, nullptr, nullptr, &error);
    g_list_free_full(collections, g_object_unref);
    g_object_unref(service);
    g_clear_error(&error);
    return locked > 0;
}

} // namespace

class ExportKeychainTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QProcess bus;
    QProcess keyring;
    const QString project = u"6F1C2C1E-8C43-4C38-9C51-0A4E5B3E3C11"_s;

    // The export of a one-step task whose reply holds the secret, answered
    // `unmasked` if asked; what was written (empty when nothing) and
    // whether it asked.
    std::pair<QString, int> exportWith(bool unmasked)
    {
        AppStore store;
        TaskItem task;
        task.id = QUuid::createUuid();
        task.projectID = QUuid::fromString(project);
        task.title = u"Tarefa"_s;
        Turn step;
        step.index = 1;
        step.summary = u"chave: sk-a&b<\"c"_s;
        task.turns = {step};
        store.setTasks({task});
        const QString path = scratch.filePath(u"export-%1.html"_s).arg(QUuid::createUuid().toString(QUuid::Id128));
        int asked = 0;
        TaskExporter::Dialogs dialogs;
        dialogs.chooseFile = [path](QString) -> QCoro::Task<std::optional<QString>> { co_return path; };
        dialogs.confirmUnmasked = [&asked, unmasked](QString) -> QCoro::Task<bool> {
            ++asked;
            co_return unmasked;
        };
        dialogs.readSecrets = TaskExporter::keychainSecrets;
        bool done = false;
        const auto run = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> exporting = TaskExporter::exportTask(&store, task.id, dialogs);
            co_await std::move(exporting);
            done = true;
        };
        QCoro::Task<void> job = run();
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return {u"(did not finish)"_s, asked};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {QString(), asked};
        return {QString::fromUtf8(file.readAll()), asked};
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        // A bus of our own, with nothing on it that could be started on
        // demand: no Secret Service answers until this program starts one.
        const QString config = scratch.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(busConfig).arg(scratch.path()).toUtf8());
        file.close();
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(u"dbus-daemon"_s));
        bus.start(u"dbus-daemon"_s, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY(bus.waitForStarted(5000));
        QVERIFY(bus.waitForReadyRead(5000));
        const QByteArray address = bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase()
    {
        keyring.kill();
        keyring.waitForFinished(5000);
        bus.kill();
        bus.waitForFinished(5000);
    }

    void withoutAnyKeychain()
    {
        QVERIFY(!SecretsStore::available());
        const SecretsStore store;
        QVERIFY(!store.readEnvironment(project));
        QVERIFY(store.environment(project).isEmpty()); // what the terminals get: nothing

        const auto [refused, askedFirst] = exportWith(false);
        QCOMPARE(askedFirst, 1);
        QVERIFY(refused.isEmpty());
        const auto [written, askedAgain] = exportWith(true);
        QCOMPARE(askedAgain, 1);
        QVERIFY(written.contains(u"chave: sk-a&amp;b&lt;&quot;c"_s));
    }

    void unlockedThenLocked()
    {
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(u"gnome-keyring-daemon"_s));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, scratch.filePath(u"data"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, scratch.filePath(u"run"_s));
        QDir().mkpath(scratch.filePath(u"data"_s));
        QDir().mkpath(scratch.filePath(u"run"_s));
        keyring.setProcessEnvironment(env);
        keyring.start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        QVERIFY(keyring.waitForStarted(5000));
        // The password of a throwaway keyring, not a secret.
        keyring.write("varnel-tests");
        keyring.closeWriteChannel();
        QVERIFY(QTest::qWaitFor([] { return SecretsStore::available(); }, 15000));

        const SecretsStore store;
        // Read, with nothing in it: no secrets, and nothing asked.
        using Secrets = QMap<QString, QString>;
        QCOMPARE(store.readEnvironment(project), std::optional<Secrets>(Secrets()));
        store.set(project, u"API_KEY"_s, u"sk-a&b<\"c"_s);
        const Secrets one{{u"API_KEY"_s, u"sk-a&b<\"c"_s}};
        QCOMPARE(store.readEnvironment(project), std::optional<Secrets>(one));
        const auto [masked, askedUnlocked] = exportWith(false);
        QCOMPARE(askedUnlocked, 0);
        QVERIFY(masked.contains(u"chave: [segredo API_KEY]"_s));
        QVERIFY(!masked.contains(u"sk-a"_s));

        QVERIFY(lockAll());
        QVERIFY(!store.readEnvironment(project));
        const auto [refused, askedLocked] = exportWith(false);
        QCOMPARE(askedLocked, 1);
        QVERIFY(refused.isEmpty());
    }
};

QTEST_MAIN(ExportKeychainTest)
#include "tst_exportkeychain.moc"
