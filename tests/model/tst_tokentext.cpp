// Token counts in words, the same under every locale.

#include "Model/TokenText.h"

#include <QLocale>
#include <QtTest>

class TokenTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<qint64>("tokens");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << "0 tokens";
        QTest::newRow("negative") << qint64(-5) << "-5 tokens";
        QTest::newRow("below a thousand") << qint64(999) << "999 tokens";
        QTest::newRow("one thousand") << qint64(1000) << "1 mil tokens";
        QTest::newRow("just under a half") << qint64(1499) << "1 mil tokens";
        // Halves go up: 1500 is 1.5 thousands and becomes 2, while 1499 stays at 1.
        QTest::newRow("a half goes up") << qint64(1500) << "2 mil tokens";
        QTest::newRow("twelve thousand") << qint64(12345) << "12 mil tokens";
        // 999.499 thousands still rounds to 999. One token more reaches 1000, which is why the
        // next row changes unit.
        QTest::newRow("last count shown in thousands") << qint64(999499) << "999 mil tokens";
        // Rounding that reaches a thousand thousands is shown in millions.
        QTest::newRow("rounds up to a million") << qint64(999500) << "1,0 mi tokens";
        QTest::newRow("top of the thousands") << qint64(999999) << "1,0 mi tokens";
        QTest::newRow("one million") << qint64(1000000) << "1,0 mi tokens";
        QTest::newRow("millions") << qint64(2340000) << "2,3 mi tokens";
        // The number of millions has no upper unit, so 1260 millions stay as they are, with one
        // decimal and no separator in the thousands.
        QTest::newRow("many millions, no grouping") << qint64(1260000000) << "1260,0 mi tokens";
    }

    void words()
    {
        QFETCH(qint64, tokens);
        QFETCH(QString, text);
        QCOMPARE(tokenText(tokens), text);
        // A locale that groups digits and writes its own decimal sign
        // changes nothing.
        const QLocale before;
        // This locale groups with commas and writes a decimal point; the Brazilian one below does
        // the reverse. Text taken from the default locale would differ between them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(tokenText(tokens), text);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(tokenText(tokens), text);
        // The default locale belongs to the whole process, so the one found at the start is put
        // back for the rows that follow.
        QLocale::setDefault(before);
    }
};

QTEST_GUILESS_MAIN(TokenTextTest)
#include "tst_tokentext.moc"
