/*
 * Checks how the app finds this machine's Tailscale address and name, and which peer addresses it
 * lets in. The text functions are driven by data tables, while detect(), run() and program() meet
 * small shell scripts that script() writes into a temporary folder. A detect() result comes from
 * the program's status text when that is usable and otherwise from the interface list handed in,
 * so the tests need no Tailscale installed. Expected results are built with info(), and the one
 * test that changes PATH restores it before checking anything.
 */
#include "Phone/Tailscale.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray running = R"({"BackendState":"Running","Self":{"DNSName":"mesa.tail1234.ts.net.",
    "TailscaleIPs":["fd7a:115c:a1e0::12","100.70.1.2"]}})";

// Closing the file before it is run flushes its bytes and avoids the busy error Linux gives for a
// program still open for writing. The execute bit is set explicitly, as a newly created file has
// none.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::optional<TailscaleInfo> info(std::optional<QString> name, const char *ip)
{
    return TailscaleInfo{std::move(name), QString::fromLatin1(ip)};
}

} // namespace

class TailscaleTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void allowedPeer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("off");
        QTest::addColumn<bool>("on");
        for (const char *a : {"127.0.0.1", "::1", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.0.10",
                              "169.254.3.4", "fe80::1%en0", "FE80::1", "fd00::5", "::ffff:192.168.1.5",
                              "::FFFF:127.0.0.1", "127.9.9.9"})
            QTest::newRow(a) << QString::fromLatin1(a) << true << true;
        for (const char *a : {"172.32.0.1", "192.169.0.1", "8.8.8.8", "2001:db8::1", "100.128.0.1", "192.0.2.2",
                              "", "garbage", "::ffff:8.8.8.8", "100.63.255.255"})
            QTest::newRow(a) << QString::fromLatin1(a) << false << false;
        for (const char *a : {"100.64.0.1", "100.127.255.255", "fd7a:115c:a1e0::7", "::ffff:100.100.1.1"})
            QTest::newRow(a) << QString::fromLatin1(a) << false << true;
    }

    void allowedPeer()
    {
        QFETCH(QString, address);
        QFETCH(bool, off);
        QFETCH(bool, on);
        QCOMPARE(Tailscale::isAllowedPeer(address, false), off);
        QCOMPARE(Tailscale::isAllowedPeer(address, true), on);
    }

    void octets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("four");
        QTest::newRow("1.2.3.4") << "1.2.3.4" << true;
        QTest::newRow("1.2.3") << "1.2.3" << false;
        QTest::newRow("1.2.3.256") << "1.2.3.256" << false;
        QTest::newRow("1.2.3.4.5") << "1.2.3.4.5" << false;
        // A trailing piece that is no number leaves the four before it valid, whereas the fifth
        // number in the row above does not.
        QTest::newRow("1.2.3.4.x") << "1.2.3.4.x" << true;
        // The empty piece between the two dots does not count, which leaves 1, 2, 3 and 4.
        QTest::newRow("1..2.3.4") << "1..2.3.4" << true;
        QTest::newRow("-1.2.3.4") << "-1.2.3.4" << false;
    }

    void octets()
    {
        QFETCH(QString, text);
        QFETCH(bool, four);
        QCOMPARE(Tailscale::octets(text).has_value(), four);
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("ip");      // empty: no result
        QTest::addColumn<QString>("dnsName"); // "-": absent
        QTest::newRow("running, IPv6 first") << running << "100.70.1.2" << "mesa.tail1234.ts.net";
        // replace() edits in place, so it works on a copy. The address and the name stay in the
        // text, and the state alone rules the result out.
        QTest::newRow("stopped") << QByteArray(running).replace("Running", "Stopped") << "" << "-";
        QTest::newRow("only IPv6")
            << QByteArray(R"({"BackendState":"Running","Self":{"TailscaleIPs":["fd7a:115c:a1e0::1"]}})") << "" << "-";
        QTest::newRow("DNS name of only a dot")
            << QByteArray(R"({"BackendState":"Running","Self":{"DNSName":".","TailscaleIPs":["100.64.0.9"]}})")
            << "100.64.0.9" << "-";
        QTest::newRow("DNS name not text")
            << QByteArray(R"({"BackendState":"Running","Self":{"DNSName":7,"TailscaleIPs":["100.64.0.9"]}})")
            << "100.64.0.9" << "-";
        QTest::newRow("addresses of another type")
            << QByteArray(R"({"BackendState":"Running","Self":{"TailscaleIPs":"100.64.0.9"}})") << "" << "-";
        QTest::newRow("no Self") << QByteArray(R"({"BackendState":"Running"})") << "" << "-";
        QTest::newRow("not JSON") << QByteArray("Tailscale is stopped.") << "" << "-";
        QTest::newRow("outside the range")
            << QByteArray(R"({"BackendState":"Running","Self":{"TailscaleIPs":["100.128.0.1"]}})") << "" << "-";
    }

    void parse()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, ip);
        QFETCH(QString, dnsName);
        const auto info = Tailscale::parse(status);
        if (ip.isEmpty()) {
            QCOMPARE(info, std::nullopt);
            return;
        }
        // A failed QVERIFY returns from the function, so the lines below dereference info only
        // when it holds a value.
        QVERIFY(info);
        QCOMPARE(info->ip, ip);
        QCOMPARE(info->dnsName, dnsName == u"-" ? std::nullopt : std::optional<QString>(dnsName));
    }

    void detectWithNothing()
    {
        QCOMPARE(Tailscale::detect(std::nullopt, {{QStringLiteral("eth0"), QStringLiteral("192.168.1.4")}}),
                 std::nullopt);
    }

    void detectFromInterfaces()
    {
        const QList<Tailscale::InterfaceAddress> only = {{QStringLiteral("eth0"), QStringLiteral("192.168.1.4")},
                                                         {QStringLiteral("wg0"), QStringLiteral("100.101.102.103")}};
        QCOMPARE(Tailscale::detect(std::nullopt, only), info(std::nullopt, "100.101.102.103"));
        // tailscaled's own interface wins over another in the same range.
        const QList<Tailscale::InterfaceAddress> both = {{QStringLiteral("wwan0"), QStringLiteral("100.65.0.1")},
                                                         {QStringLiteral("tailscale0"), QStringLiteral("100.99.0.2")}};
        QCOMPARE(Tailscale::detect(std::nullopt, both), info(std::nullopt, "100.99.0.2"));
    }

    // The real call through a program standing in for tailscale.
    void detectThroughTheProgram()
    {
        // The script exits with 3 unless it is called with exactly "status --json", so the
        // arguments are tested too. The quoted EOF keeps the shell from expanding anything in the
        // JSON, and the empty interface list means the result can only come from the program.
        const QString ok = script(m_dir, QStringLiteral("ok"), "[ \"$1 $2\" = 'status --json' ] || exit 3\ncat <<'EOF'\n"
                                                                   + running + "\nEOF\n");
        QCOMPARE(Tailscale::detect(ok, {}), info(QStringLiteral("mesa.tail1234.ts.net"), "100.70.1.2"));

        // A stopped Tailscale or a failing program falls back to the interfaces.
        const QString stopped = script(m_dir, QStringLiteral("stopped"), "echo '{\"BackendState\":\"Stopped\"}'\n");
        const QString failing = script(m_dir, QStringLiteral("failing"), "echo '" + running + "'\nexit 1\n");
        const QList<Tailscale::InterfaceAddress> ifs = {{QStringLiteral("tailscale0"), QStringLiteral("100.64.3.4")}};
        for (const QString &program : {stopped, failing})
            QCOMPARE(Tailscale::detect(program, ifs), info(std::nullopt, "100.64.3.4"));
        QCOMPARE(Tailscale::detect(m_dir.filePath(QStringLiteral("missing")), {}), std::nullopt);
    }

    // A program that prints nothing and keeps running is ended by the time limit.
    void hangingProgram()
    {
        // With exec the sleep takes the shell's place, so ending the started process ends the
        // sleep as well and leaves no child behind.
        const QString hang = script(m_dir, QStringLiteral("hang"), "exec sleep 30\n");
        QCOMPARE(Tailscale::run(hang), std::nullopt);
    }

    // A `tailscale` put first on PATH (by an agent, say) is never run: its
    // word would widen the names the phone server answers to.
    void programNeverFromPath()
    {
        QTemporaryDir bin;
        const QString fake = script(bin, QStringLiteral("tailscale"), "exit 0\n");
        const QByteArray old = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + old);
        const auto found = Tailscale::program();
        // PATH goes back before the checks, because a failing QVERIFY returns at once and would
        // leave the changed value to the tests that follow.
        qputenv("PATH", old);
        QVERIFY(found != std::optional<QString>(fake));
        // A machine without Tailscale finds nothing, which passes; a program that is found must be
        // one of the fixed paths.
        if (found)
            QVERIFY(Tailscale::fixedPaths().contains(*found));
    }

    // Only the first place that holds a program counts, and only when the
    // program and its folders are root's and writable by root alone.
    void programOnlyWhenSystemOwned_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("found");
        const QString system = QStringLiteral("/usr/bin/true");
        const QString planted = script(m_dir, QStringLiteral("tailscale"), "exit 0\n");
        QTest::newRow("a system program") << QStringList{system} << system;
        QTest::newRow("missing, then a system one") << QStringList{QStringLiteral("/nonexistent/tailscale"), system}
                                                    << system;
        QTest::newRow("in a folder others may write") << QStringList{planted} << QString();
        // The second candidate would be accepted by itself, as the first row shows. A missing file
        // lets the search go on, but one that exists and is refused ends it.
        QTest::newRow("an unsafe one stops the search") << QStringList{planted, system} << QString();
    }

    void programOnlyWhenSystemOwned()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, found);
        QCOMPARE(Tailscale::program(candidates), found.isEmpty() ? std::nullopt : std::optional<QString>(found));
    }
};

QTEST_GUILESS_MAIN(TailscaleTest)
#include "tst_tailscale.moc"
