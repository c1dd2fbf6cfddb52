// The settings sheet's secrets over a real Secret Service (the test command
// starts an unlocked gnome-keyring-daemon on a private session bus): list,
// add, change, rename, remove, the 20-second reveal, and a locked keychain.
// Each run uses its own service name so runs never see each other's items.

#include "ProjectSecrets/ProjectSecretsModel.h"
#include "Secrets/KeychainLock.h"
#include "Secrets/SecretsStore.h"
#include "support/Prerequisites.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <libsecret/secret.h>

using namespace Qt::StringLiterals;

namespace {

const QString project = u"6F1C2C1E-8C43-4C38-9C51-0A4E5B3E3C11"_s;
const QString other = u"0B6C5C61-1111-4A2B-9C3D-5E6F7A8B9C0D"_s;

// Locks or unlocks the default collection the way another program would.
bool setDefaultLocked(bool lock)
{
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
    if (!service)
        return false;
    SecretCollection *collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, nullptr);
    bool ok = false;
    if (collection) {
        GList *objects = g_list_append(nullptr, collection);
        GList *done = nullptr;
        if (lock)
            secret_service_lock_sync(service, objects, nullptr, &done, nullptr);
        else
            secret_service_unlock_sync(service, objects, nullptr, &done, nullptr);
        ok = done != nullptr;
        g_list_free_full(done, g_object_unref);
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_object_unref(service);
    return ok;
}

} // namespace

class TestProjectSecrets : public QObject
{
    Q_OBJECT

    SecretsStore store{u"dev.varnel.secrets.sheet-%1"_s.arg(QCoreApplication::applicationPid())};
    qint64 now = 0;

    std::unique_ptr<ProjectSecretsModel> section()
    {
        auto model = std::make_unique<ProjectSecretsModel>(store);
        model->setClock([this] { return now; });
        QSignalSpy idle(model.get(), &ProjectSecretsModel::idle);
        model->setProjectId(project);
        settle(*model);
        return model;
    }

    static void settle(ProjectSecretsModel &model)
    {
        if (!model.busy())
            return;
        QSignalSpy idle(&model, &ProjectSecretsModel::idle);
        QVERIFY(idle.wait(15000));
    }

    static QString shown(const ProjectSecretsModel &model, const QString &name)
    {
        const int row = int(model.names().indexOf(name));
        return model.data(model.index(row), ProjectSecretsModel::ValueRole).toString();
    }

private Q_SLOTS:
    void init()
    {
        if (qEnvironmentVariableIsEmpty("VARNEL_OWN_KEYRING") && QTest::currentTestFunction() == QByteArray("lockedKeychain"))
            return; // it makes a keychain of its own
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu no barramento de sessão: rode os testes com "
                  "scripts/test-session.sh, que inicia um gnome-keyring-daemon próprio.");
        now = 0;
    }

    void cleanup()
    {
        if (SecretsStore::available() && qEnvironmentVariableIsEmpty("VARNEL_OWN_KEYRING")) {
            store.removeAll(project);
            store.removeAll(other);
        }
    }

    void listsOnlyThisProjectsNamesInOrder()
    {
        store.set(project, u"ZETA"_s, u"z"_s);
        store.set(project, u"ALFA"_s, u"a"_s);
        store.set(other, u"OUTRO"_s, u"o"_s);
        auto model = section();
        QCOMPARE(model->names(), (QStringList{u"ALFA"_s, u"ZETA"_s}));
        QVERIFY(!model->showsEmptyHint());
        QCOMPARE(shown(*model, u"ALFA"_s), u"••••••••••"_s); // listing never reads a value
        QVERIFY(!model->locked());
    }

    void addChangeRenameRemove()
    {
        auto model = section();
        QVERIFY(model->showsEmptyHint());
        model->startNew();
        QVERIFY(!model->showsEmptyHint());
        model->setDraftName(u"OPENAI_API_KEY"_s);
        QVERIFY(!model->canSave()); // a new secret needs a value
        model->setDraftValue(u"sk-um"_s);
        QVERIFY(model->canSave());
        model->commit();
        settle(*model);
        QCOMPARE(model->names(), QStringList{u"OPENAI_API_KEY"_s});
        QVERIFY(!model->editingNew());
        QCOMPARE(store.value(project, u"OPENAI_API_KEY"_s), std::optional<QString>(u"sk-um"_s));

        // A new value under the same name.
        model->startEditing(u"OPENAI_API_KEY"_s);
        model->setDraftValue(u"sk-dois"_s);
        model->commit();
        settle(*model);
        QCOMPARE(store.value(project, u"OPENAI_API_KEY"_s), std::optional<QString>(u"sk-dois"_s));

        // A new name with the value field empty moves the stored value.
        model->startEditing(u"OPENAI_API_KEY"_s);
        model->setDraftName(u"openai_api_key"_s); // letter case alone makes another name
        model->commit();
        settle(*model);
        QCOMPARE(model->names(), QStringList{u"openai_api_key"_s});
        QCOMPARE(store.value(project, u"openai_api_key"_s), std::optional<QString>(u"sk-dois"_s));

        model->askRemove(u"openai_api_key"_s);
        QCOMPARE(model->removeTitle(), u"Apagar o segredo openai_api_key?"_s);
        model->confirmRemove();
        QCOMPARE(model->removing(), QString());
        settle(*model);
        QVERIFY(model->names().isEmpty());
        QVERIFY(!store.value(project, u"openai_api_key"_s));
    }

    void savingRefusals_data()
    {
        QTest::addColumn<QString>("editing"); // empty: a new secret
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("new under a listed name") << QString() << u"ALFA"_s
                                                 << u"Já existe um segredo ALFA. Edite o que está na lista."_s;
        QTest::newRow("rename onto another") << u"ZETA"_s << u"ALFA"_s
                                             << u"Já existe um segredo ALFA. Edite o que está na lista."_s;
        QTest::newRow("reserved") << QString() << u"path"_s
                                  << u"path já é usado pelo Varnel ou pelo terminal. Escolha outro nome."_s;
        QTest::newRow("starts with a digit") << QString() << u"1KEY"_s
                                             << u"Use só letras, números e _ (sem começar com número), ex.: STRIPE_SECRET_KEY."_s;
    }

    void savingRefusals()
    {
        QFETCH(QString, editing);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        store.set(project, u"ALFA"_s, u"a"_s);
        store.set(project, u"ZETA"_s, u"z"_s);
        auto model = section();
        model->startEditing(editing);
        model->setDraftName(typed);
        model->setDraftValue(u"novo"_s);
        model->commit();
        settle(*model);
        QCOMPARE(model->error(), error);
        QCOMPARE(model->editingName(), editing); // the editor stays open
        QCOMPARE(store.value(project, u"ALFA"_s), std::optional<QString>(u"a"_s));
        QCOMPARE(store.value(project, u"ZETA"_s), std::optional<QString>(u"z"_s));
        model->setDraftName(typed + u"X"_s);
        QCOMPARE(model->error(), QString()); // any change of the name clears it
    }

    // Return saves under the trimmed name even while the button is off.
    void returnSavesTheTrimmedName()
    {
        auto model = section();
        model->startNew();
        model->setDraftName(u"  STRIPE_KEY "_s);
        model->setDraftValue(u"x"_s);
        QVERIFY(!model->nameProblem().isEmpty());
        QVERIFY(!model->canSave());
        model->commit();
        settle(*model);
        QCOMPARE(model->names(), QStringList{u"STRIPE_KEY"_s});
    }

    // Each reveal masks its own text after 20 seconds of the clock; a hide
    // and a second reveal do not extend the first one's time.
    void revealLastsTwentySecondsOfTheFirstReveal()
    {
        store.set(project, u"ALFA"_s, u"valor-a"_s);
        auto model = section();
        model->toggleReveal(u"ALFA"_s);
        settle(*model);
        QCOMPARE(shown(*model, u"ALFA"_s), u"valor-a"_s);
        now = 5000;
        model->toggleReveal(u"ALFA"_s); // hide
        QCOMPARE(shown(*model, u"ALFA"_s), u"••••••••••"_s);
        model->toggleReveal(u"ALFA"_s); // and show again
        settle(*model);
        now = 19999;
        model->expireReveals();
        QCOMPARE(shown(*model, u"ALFA"_s), u"valor-a"_s);
        now = 20000;
        model->expireReveals();
        QCOMPARE(shown(*model, u"ALFA"_s), u"••••••••••"_s);
    }

    // Off screen, nothing of the section stays: no value, no draft.
    void droppingForgetsValuesAndDrafts()
    {
        store.set(project, u"ALFA"_s, u"valor-a"_s);
        auto model = section();
        model->toggleReveal(u"ALFA"_s);
        settle(*model);
        model->startNew();
        model->setDraftValue(u"rascunho"_s);
        model->drop();
        QCOMPARE(shown(*model, u"ALFA"_s), u"••••••••••"_s);
        QVERIFY(!model->editingNew());
        QCOMPARE(model->draftValue(), QString());
    }

    void revealOfAGoneItemShowsTheReadFailure()
    {
        store.set(project, u"ALFA"_s, u"a"_s);
        auto model = section();
        store.remove(project, u"ALFA"_s);
        model->toggleReveal(u"ALFA"_s);
        settle(*model);
        QCOMPARE(model->error(), u"Não consegui ler ALFA do Chaveiro."_s);
        QCOMPARE(shown(*model, u"ALFA"_s), u"••••••••••"_s);
    }

    void deletingAGoneItemSucceeds()
    {
        store.set(project, u"ALFA"_s, u"a"_s);
        auto model = section();
        store.remove(project, u"ALFA"_s);
        model->askRemove(u"ALFA"_s);
        model->confirmRemove();
        settle(*model);
        QCOMPARE(model->error(), QString());
        QVERIFY(model->names().isEmpty());
    }

    // A locked keychain: names still listed, the lock shown, a value not
    // given, a write refused with the Secret Service's reason, and an
    // unlock that cannot prompt here says it stayed locked. Locking the
    // shared test keyring would fail the tests running beside this one, so
    // the test runs again in a session and keyring of its own.
    void lockedKeychain()
    {
        if (qEnvironmentVariableIsEmpty("VARNEL_OWN_KEYRING")) {
            QTemporaryDir data;
            QProcess inner;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VARNEL_OWN_KEYRING"_s, u"1"_s);
            env.insert(u"XDG_DATA_HOME"_s, data.path());
            inner.setProcessEnvironment(env);
            inner.setProcessChannelMode(QProcess::MergedChannels);
            REQUIRE_PREREQUISITE(Prerequisites::missingProgram(u"dbus-run-session"_s));
            REQUIRE_PREREQUISITE(Prerequisites::missingProgram(u"gnome-keyring-daemon"_s));
            inner.start(u"dbus-run-session"_s,
                        {u"--"_s, u"sh"_s, u"-c"_s,
                         u"eval \"$(printf owned | gnome-keyring-daemon --unlock --components=secrets)\"; exec \"$0\" lockedKeychain"_s,
                         QCoreApplication::applicationFilePath()});
            QVERIFY(inner.waitForStarted());
            QVERIFY(inner.waitForFinished(60000));
            const QByteArray output = inner.readAll();
            if (output.contains("SKIP"))
                QSKIP(output.constData());
            QVERIFY2(inner.exitCode() == 0, output.constData());
            return;
        }
        store.set(project, u"ALFA"_s, u"a"_s);
        if (!setDefaultLocked(true))
            QSKIP("Este chaveiro não deixa trancar a coleção padrão.");
        auto model = section();
        QVERIFY(model->locked());
        QCOMPARE(KeychainLock::locked(), std::optional<bool>(true));
        QCOMPARE(model->names(), QStringList{u"ALFA"_s});

        model->toggleReveal(u"ALFA"_s);
        settle(*model);
        QCOMPARE(model->error(), u"Não consegui ler ALFA do Chaveiro."_s);

        model->startNew();
        model->setDraftName(u"NOVO"_s);
        model->setDraftValue(u"n"_s);
        model->commit();
        settle(*model);
        QVERIFY2(model->error().startsWith(u"O chaveiro do sistema não aceitou ("_s), qPrintable(model->error()));
        QVERIFY(model->editingNew());
        QCOMPARE(model->draftValue(), u"n"_s);
        QVERIFY(!store.value(project, u"NOVO"_s));

        model->unlock();
        settle(*model);
        if (!model->locked())
            QSKIP("Este chaveiro destrancou sem perguntar.");
        QVERIFY2(model->error().startsWith(u"O chaveiro do sistema continua trancado"_s), qPrintable(model->error()));
    }
};

QTEST_GUILESS_MAIN(TestProjectSecrets)
#include "tst_projectsecrets.moc"
