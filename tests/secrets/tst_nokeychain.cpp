#include <QtTest>

#include "Secrets/SecretsStore.h"

// With no keychain on the bus, reading looks like a project without secrets
// and writing fails with a sentence the user can act on; nothing throws past
// the store and nothing hangs.
class NoKeychainTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEmptyAndWritesFailClearly()
    {
        SecretsStore store;
        const QString project = QStringLiteral("6F1C2C1E-8C43-4C38-9C51-0A4E5B3E3C11");
        QVERIFY(!SecretsStore::available());
        QVERIFY(store.names(project).isEmpty());
        QVERIFY(!store.value(project, QStringLiteral("TOKEN")));
        QVERIFY(store.environment(project).isEmpty());
        store.removeAll(project);
        try {
            store.set(project, QStringLiteral("TOKEN"), QStringLiteral("valor"));
            QFAIL("writing without a keychain succeeded");
        } catch (const SecretsStore::Failure &f) {
            QCOMPARE(f.kind(), SecretsStore::Failure::Kind::Keychain);
            QVERIFY2(f.message().startsWith(QStringLiteral("O chaveiro do sistema não aceitou (")), qPrintable(f.message()));
            QVERIFY(!f.message().contains(QStringLiteral("valor")));
        }
    }
};

int main(int argc, char **argv)
{
    // Point the session bus at nothing before anything connects to it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnel-no-bus");
    QCoreApplication app(argc, argv);
    NoKeychainTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_nokeychain.moc"
