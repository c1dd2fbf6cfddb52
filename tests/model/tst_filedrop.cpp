// Dropped files as text: which paths are quoted for the shell, how the
// attachment joins a draft, and the confirmation.

#include "Model/FileDrop.h"

#include <QtTest>

class FileDropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain path") << QStringList{"/tmp/a.txt"} << "/tmp/a.txt";
        QTest::newRow("safe punctuation stays bare")
            << QStringList{"/home/x/v1.2_final-b,c+d@e:f/%g=h"} << "/home/x/v1.2_final-b,c+d@e:f/%g=h";
        QTest::newRow("accents alone stay bare") << QStringList{"/tmp/relatório/ação.png"} << "/tmp/relatório/ação.png";
        QTest::newRow("space, in order with a bare one")
            << QStringList{"/Users/x/My File.png", "/tmp/b"} << "'/Users/x/My File.png' /tmp/b";
        QTest::newRow("single quote") << QStringList{"/tmp/it's"} << "'/tmp/it'\\''s'";
        QTest::newRow("only single quotes") << QStringList{"''"} << "''\\'''\\'''";
        // Control characters become escapes: typed raw, a line break would
        // send the request and a tab or an escape would act as a key.
        QTest::newRow("newline") << QStringList{"/tmp/a\nb"} << "$'/tmp/a\\x0ab'";
        QTest::newRow("tab") << QStringList{"/tmp/a\tb"} << "$'/tmp/a\\x09b'";
        QTest::newRow("carriage return, quote and backslash")
            << QStringList{"/tmp/it's\r\\x"} << "$'/tmp/it\\'s\\x0d\\\\x'";
        QTest::newRow("escape and a C1 control") << QStringList{"/tmp/\x1b[2J\u0085"} << "$'/tmp/\\x1b[2J\\xc2\\x85'";
        QTest::newRow("no-break space") << QStringList{"/tmp/a\u00a0b"} << "'/tmp/a\u00a0b'";
        QTest::newRow("empty list") << QStringList{} << "";
        // Each of the shell's special characters alone makes a path quoted.
        const QString special = QStringLiteral("'\"`$\\!&;|<>()*?[]{}#~");
        QCOMPARE(special.size(), 21);
        for (const QChar c : special) {
            const QString path = QStringLiteral("/tmp/x") + c + QStringLiteral("y");
            QString inside = path;
            inside.replace(QLatin1String("'"), QLatin1String("'\\''"));
            QTest::addRow("special %s", qPrintable(QString(c))) << QStringList{path} << "'" + inside + "'";
        }
    }

    void text()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, text);
        QCOMPARE(FileDrop::text(paths), text);
    }

    void quotedTextReadsBackAsThePaths()
    {
        // What the shell makes of the typed text is the dropped paths, word
        // for word, whatever they hold (bash: names with control characters
        // use its $'...' form).
        const QStringList paths{"/tmp/a b", "/tmp/it's", "/tmp/$(echo dito)", "/tmp/`id`", "/tmp/a\nb",
                                "/tmp/a\rb\t\x1b", "/tmp/~x", "/tmp/#1", "/tmp/*", "/tmp/ação \"v2\"", "/tmp/plain"};
        QProcess sh;
        sh.start(QStringLiteral("/bin/bash"),
                 {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + FileDrop::text(paths)});
        QVERIFY(sh.waitForFinished(30000));
        QCOMPARE(sh.exitCode(), 0);
        QStringList words = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
        QCOMPARE(words.takeLast(), QString());
        QCOMPARE(words, paths);
    }

    void appending_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty draft") << "" << "a.txt";
        QTest::newRow("word") << "veja" << "veja a.txt";
        QTest::newRow("ends in a blank") << "veja " << "veja a.txt";
        QTest::newRow("ends in a line break") << "veja\n" << "veja\na.txt";
        QTest::newRow("only a blank") << " " << " a.txt";
    }

    void appending()
    {
        QFETCH(QString, draft);
        QFETCH(QString, result);
        QCOMPARE(FileDrop::appending(QStringLiteral("a.txt"), draft), result);
    }

    void notice_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1 << "Arquivo anexado";
        QTest::newRow("two") << 2 << "2 arquivos anexados";
        QTest::newRow("three") << 3 << "3 arquivos anexados";
        QTest::newRow("thousands, no grouping") << 1200 << "1200 arquivos anexados";
    }

    void notice()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(FileDrop::notice(count), text);
    }
};

QTEST_GUILESS_MAIN(FileDropTest)
#include "tst_filedrop.moc"
