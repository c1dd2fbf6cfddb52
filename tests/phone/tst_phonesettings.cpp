/*
 * Checks how phone settings turn into JSON and back, and how they are kept on disk. A data table
 * drives decode() with accepted and rejected input, and further tests look at the values it fills
 * in, the exact bytes encode() writes, and the permissions save() leaves. Tests that touch the
 * disk share one temporary directory for the whole run, so they use different file names to stay
 * independent.
 */
#include "Phone/PhoneSettings.h"
#include "Phone/PhoneToken.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// 43 letters and digits. decode() has to keep it unchanged, so the round trip below also relies on
// it passing as a well-formed token. Being a QByteArray, it lets the raw string pieces be joined
// with +.
const QByteArray goodToken = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456";

// Returns the permission bits, including setuid, setgid and sticky, with the file type masked off.
// A failed stat gives -1, which equals no real mode, so a missing file fails the comparison
// instead of passing by chance.
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class PhoneSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test pairs this table with decoding() by name, and the column names must match the QFETCH
    // names there. A single bad field makes the whole text unreadable, even beside a good token.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::newRow("empty token") << QByteArray(R"({"enabled":true,"port":9000,"token":""})") << false;
        QTest::newRow("no token") << QByteArray(R"({"enabled":true})") << false;
        QTest::newRow("port 70000") << QByteArray(R"({"token":")" + goodToken + R"(","port":70000})") << false;
        QTest::newRow("port as text") << QByteArray(R"({"token":")" + goodToken + R"(","port":"9000"})") << false;
        QTest::newRow("port with a fraction") << QByteArray(R"({"token":")" + goodToken + R"(","port":80.5})") << false;
        QTest::newRow("negative port") << QByteArray(R"({"token":")" + goodToken + R"(","port":-1})") << false;
        QTest::newRow("enabled as a number") << QByteArray(R"({"token":")" + goodToken + R"(","enabled":1})") << false;
        QTest::newRow("ntfy of the wrong type") << QByteArray(R"({"token":")" + goodToken + R"(","ntfy":[]})") << false;
        QTest::newRow("not JSON") << QByteArray("{") << false;
        QTest::newRow("only a token") << QByteArray(R"({"token":")" + goodToken + R"("})") << true;
        // Port 0 is accepted, unlike -1 and 70000, and a missing ntfy object is no error.
        QTest::newRow("keys in another order")
            << QByteArray(R"({"port":0,"remote":true,"token":")" + goodToken + R"(","enabled":true})") << true;
    }

    void decoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QCOMPARE(PhoneSettings::decode(json).has_value(), readable);
    }

    void onlyATokenTakesEveryDefault()
    {
        const auto s = PhoneSettings::decode(R"({"token":")" + goodToken + R"("})");
        QVERIFY(s);
        QCOMPARE(s->token, QString::fromLatin1(goodToken));
        QVERIFY(!s->enabled && !s->remote);
        QCOMPARE(s->port, PhoneSettings::defaultPort);
        QVERIFY(!s->ntfy.enabled);
        // The topic is generated, so its length is checked: 31 is the 7 characters of "varnel-"
        // plus 24 more.
        QCOMPARE(s->ntfy.topic.size(), 31);
    }

    // A hand-made token that anyone could guess is replaced; the rest stays.
    void weakTokenReplaced()
    {
        // A weak token is treated differently from an empty one: "a" is replaced and the text
        // still decodes, while "" makes decode() return nothing.
        const auto s = PhoneSettings::decode(R"({"token":"a","enabled":true,"port":9000})");
        QVERIFY(s);
        QVERIFY(PhoneToken::isWellFormed(s->token));
        QVERIFY(s->enabled);
        QCOMPARE(s->port, quint16(9000));
    }

    void defaultsWhenUnreadable()
    {
        const QString path = m_dir.filePath(QStringLiteral("bad.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The enabled and port values are valid by themselves. The empty token must make load()
        // drop them too, rather than keep half of the file.
        f.write(R"({"enabled":true,"port":9000,"token":""})");
        f.close();
        const PhoneSettings s = PhoneSettings::load(path);
        QVERIFY(!s.enabled);
        QCOMPARE(s.port, PhoneSettings::defaultPort);
        QVERIFY(PhoneToken::isWellFormed(s.token));
        // Without a file every load makes another token, and writes nothing.
        const QString missing = m_dir.filePath(QStringLiteral("missing.json"));
        QVERIFY(PhoneSettings::load(missing).token != PhoneSettings::load(missing).token);
        QVERIFY(!QFile::exists(missing));
    }

    void compactInDeclarationOrder()
    {
        PhoneSettings s;
        s.enabled = true;
        s.token = QString::fromLatin1(goodToken);
        s.port = 9000;
        // The short topic has to survive the round trip as it is; it is not replaced the way a
        // weak token is.
        s.ntfy.server = QStringLiteral("https://n.example");
        s.ntfy.topic = QStringLiteral("varnel-t");
        QCOMPARE(s.encode(), QByteArray(R"({"enabled":true,"token":")" + goodToken
                                        + R"(","port":9000,"remote":false,"ntfy":{"enabled":false,"server":)"
                                        + "\"https://n.example\"" + R"(,"topic":"varnel-t"}})"));
        QCOMPARE(PhoneSettings::decode(s.encode()), std::optional<PhoneSettings>(s));
    }

    // The token never sits in a file others can read, not even for a moment:
    // the file is made private, and an old wider file is replaced.
    void privateFromTheFirstByte()
    {
        const QString path = m_dir.filePath(QStringLiteral("sub/phone.json"));
        PhoneSettings s = PhoneSettings::defaults();
        QVERIFY(s.save(path));
        QCOMPARE(modeOf(path), 0600);
        // Widening the mode to 0604, and confirming it, gives the second save something to
        // correct. Otherwise the last 0600 could simply be left over from the first save.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QCOMPARE(modeOf(path), 0604);
        s.enabled = true;
        QVERIFY(s.save(path));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(PhoneSettings::load(path), s);
        QCOMPARE(modeOf(m_dir.filePath(QStringLiteral("sub"))), 0700);
    }
};

QTEST_GUILESS_MAIN(PhoneSettingsTest)
#include "tst_phonesettings.moc"
