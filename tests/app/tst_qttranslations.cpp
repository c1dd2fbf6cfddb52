// Qt's own dialogs speak the screens' language: after the app's start-up
// loading, the folder chooser's words are Brazilian Portuguese whatever the
// system locale is.

#include "App/QtTranslations.h"

#include <QCoreApplication>
#include <QtTest>

class QtTranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderChooserWords_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("look in") << QByteArray("QFileDialog") << QByteArray("Look in:") << QStringLiteral("Procurar em:");
        QTest::newRow("directory") << QByteArray("QFileDialog") << QByteArray("Directory:") << QStringLiteral("Pasta:");
        // This word is looked up in another context than the two above, so a catalogue that covers
        // only QFileDialog would fail here.
        QTest::newRow("cancel") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << QStringLiteral("Cancelar");
    }
    void folderChooserWords()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, shown);
        // The function runs once per row; the static installs on the first row only and keeps the
        // result for the later ones.
        static const bool installed = QtTranslations::install(*QCoreApplication::instance());
        QVERIFY2(installed, "Qt's Brazilian Portuguese catalogue is missing (qt6-translations-l10n)");
        // translate() hands back the source text when it finds no translation, so a missing entry
        // shows up as the English word instead of the expected one.
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), shown);
    }
};

QTEST_GUILESS_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
