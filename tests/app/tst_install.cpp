// Installing into a prefix: the programs side by side in the app's own tree
// (lib/varnel) with links to the three a person runs in the prefix's bin/
// (the picture decoder is the app's alone), a desktop entry that starts the
// app for varnel: links, and the app's icon.

#include "support/BuildPaths.h"
#include "support/Prerequisites.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real cmake install step once into a temporary prefix, then inspects what landed there.
// The tests after initTestCase() share that one tree and only read it, so their order does not
// matter. If the install fails, initTestCase() fails and Qt Test runs none of the others. The
// prefix is a member, so the tree lasts as long as the test object and is removed with it.
class InstallTest : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    // The parent of the folder that holds the pty program: for build/bin/x this is build/bin/..,
    // which initTestCase() cleans to build.
    static QString buildFolder() { return QFileInfo(BuildPaths::ptyProgram()).absoluteDir().filePath(QStringLiteral("..")); }

    QString installed(const QString &relative) const { return QDir(prefix.path()).filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("cmake")));
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        // --prefix overrides the prefix chosen at configure time, so the build need not be
        // configured again.
        install.start(cmake, {QStringLiteral("--install"), QDir::cleanPath(buildFolder()), QStringLiteral("--prefix"),
                              prefix.path()});
        // QProcess waits only 30 seconds by default.
        QVERIFY(install.waitForFinished(120000));
        // The channels are merged, so a failure message carries cmake's errors too.
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void programsSideBySide_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("app") << "Varnel";
        QTest::newRow("session server") << "varnel-pty";
        QTest::newRow("agents' tool") << "varnel";
    }

    void programsSideBySide()
    {
        QFETCH(QString, name);
        const QFileInfo program(installed(QStringLiteral("lib/varnel/bin/") + name));
        QVERIFY(program.isExecutable() && !program.isSymLink());
        // What the desktop entry and the search path start.
        const QFileInfo link(installed(QStringLiteral("bin/") + name));
        QVERIFY(link.isSymLink());
        // symLinkTarget() is absolute even when the link is stored as a relative one, so either
        // kind passes.
        QCOMPARE(link.symLinkTarget(), program.canonicalFilePath());
        QVERIFY(link.isExecutable());
    }

    void pictureDecoderBesideTheAppOnly()
    {
        const QFileInfo program(installed(QStringLiteral("lib/varnel/bin/varnel-picture")));
        QVERIFY(program.isExecutable() && !program.isSymLink());
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("bin/varnel-picture"))));
    }

    void markerInTheAppsTree()
    {
        QVERIFY(QFileInfo(installed(QStringLiteral("lib/varnel/build-info.json"))).isFile());
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("build-info.json"))));
    }

    void desktopEntry()
    {
        QFile file(installed(QStringLiteral("share/applications/dev.varnel.Varnel.desktop")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        // Whole lines are compared, so a longer value or a trailing space fails.
        for (const char *line : {"Type=Application", "Name=Varnel", "Exec=Varnel %u", "Icon=dev.varnel.Varnel",
                                 "Categories=Development;", "MimeType=x-scheme-handler/varnel;"})
            QVERIFY2(lines.contains(QString::fromLatin1(line)), line);

        // Comes after the line checks, so those also run where the validator is not installed.
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("desktop-file-validate")));
        const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, {file.fileName()});
        QVERIFY(check.waitForFinished(60000));
        const QByteArray said = check.readAll();
        // The validator can print warnings and still exit with 0, so any output fails.
        QVERIFY2(check.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
    }

    void icon()
    {
        QSvgRenderer icon(installed(QStringLiteral("share/icons/hicolor/scalable/apps/dev.varnel.Varnel.svg")));
        QVERIFY(icon.isValid());
        // isValid() only says that the file was loaded; this pins the canvas.
        QCOMPARE(icon.viewBox(), QRect(0, 0, 128, 128));
    }
};

// The renderer only loads here and paints nothing, so no display is needed.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
