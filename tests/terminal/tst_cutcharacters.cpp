// A character the program's output cuts in two, between two reads, through
// the session server the app runs every terminal in: as it happens, and
// replayed from the session's history to a viewer that attaches after the
// cut. Real varnel-pty sessions, real pseudo-terminals, the real engine.

#include "support/BuildPaths.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QStringList environment()
{
    return {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("TERM=xterm-256color"),
            QStringLiteral("LANG=C.UTF-8")};
}

// Bytes as the shell's printf writes them back.
QString octal(const QByteArray &bytes)
{
    QString out;
    for (const char byte : bytes)
        out += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(byte)), 3, 8, QLatin1Char('0'));
    return out;
}

QString screen(const TerminalSession &session)
{
    return session.engine()->screenText().join(QLatin1Char('\n'));
}

// A terminal joined to the session on `socket`, which `open` starts with the
// script when nothing answers there yet.
std::unique_ptr<TerminalSession> open(const QString &socket, const QString &script, const QString &folder)
{
    auto session = std::make_unique<TerminalSession>(6, 60);
    const QStringList arguments{QStringLiteral("open"), socket, QStringLiteral("--"), QStringLiteral("/bin/sh"),
                                QStringLiteral("-c"), script};
    if (!session->start(BuildPaths::ptyProgram(), arguments, environment(), folder))
        return nullptr;
    return session;
}

} // namespace

class TestCutCharacters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void liveOutput_data() { cuts(); }
    void liveOutput();
    void replayedHistory_data() { cuts(); }
    void replayedHistory();

private:
    static void cuts()
    {
        QTest::addColumn<QByteArray>("character");
        QTest::addColumn<int>("cut"); // bytes of it before the cut

        const QList<QByteArray> characters{"\xc3\xa7", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}; // ç € 😀
        for (const QByteArray &character : characters) {
            for (int cut = 1; cut < character.size(); ++cut) {
                QTest::addRow("%s cut after %d of %d bytes", character.constData(), cut, int(character.size()))
                    << character << cut;
            }
        }
    }
};

void TestCutCharacters::liveOutput()
{
    QFETCH(QByteArray, character);
    QFETCH(int, cut);
    QTemporaryDir dir(QStringLiteral("/tmp/vct-XXXXXX")); // a socket path must be short
    QVERIFY(dir.isValid());
    // The halves are written apart, so they leave the terminal in two reads.
    const QString script = QStringLiteral("printf 'antes %1'; sleep 0.3; printf '%2 depois\\r\\nFEITO\\r\\n'")
                               .arg(octal(character.left(cut)), octal(character.mid(cut)));
    const auto session = open(dir.filePath(QStringLiteral("s.sock")), script, dir.path());
    QVERIFY(session);
    QTRY_VERIFY2_WITH_TIMEOUT(screen(*session).contains(QStringLiteral("FEITO")), qPrintable(screen(*session)), 15000);
    QCOMPARE(session->engine()->screenText(0, 1),
             (QStringList{QStringLiteral("antes ") + QString::fromUtf8(character) + QStringLiteral(" depois"),
                          QStringLiteral("FEITO")}));
}

void TestCutCharacters::replayedHistory()
{
    QFETCH(QByteArray, character);
    QFETCH(int, cut);
    QTemporaryDir dir(QStringLiteral("/tmp/vct-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("s.sock"));
    // The program turns on a mode (as shells and agents do, so the replay
    // restores it) and writes the first part of the character; the rest
    // waits until the test lets it go. Removing the folder removes the
    // socket, which ends a session a failed test leaves behind.
    const QString script = QStringLiteral("printf '\\033[?2004hantes %1'; while [ ! -e go ]; do sleep 0.05; done; "
                                          "printf '%2 depois\\r\\nFEITO\\r\\n'")
                               .arg(octal(character.left(cut)), octal(character.mid(cut)));
    {
        const auto first = open(socket, script, dir.path());
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(screen(*first).contains(QStringLiteral("antes")), 15000);
    } // that viewer goes; the session keeps the cut in its history

    const auto later = open(socket, script, dir.path());
    QVERIFY(later);
    QTRY_VERIFY_WITH_TIMEOUT(screen(*later).contains(QStringLiteral("antes")), 15000);
    QVERIFY(later->engine()->bracketedPaste()); // the modes came back with the history
    QFile go(dir.filePath(QStringLiteral("go")));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    QTRY_VERIFY2_WITH_TIMEOUT(screen(*later).contains(QStringLiteral("FEITO")), qPrintable(screen(*later)), 15000);
    QCOMPARE(later->engine()->screenText(0, 1),
             (QStringList{QStringLiteral("antes ") + QString::fromUtf8(character) + QStringLiteral(" depois"),
                          QStringLiteral("FEITO")}));
}

QTEST_GUILESS_MAIN(TestCutCharacters)
#include "tst_cutcharacters.moc"
