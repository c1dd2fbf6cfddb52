/*
 * Checks which test and preview commands ProjectTools derives from the files in a project folder,
 * and how long it remembers them. The table in detects_data describes small projects as maps of
 * names to contents; makeFiles writes each one into a fresh temporary folder, and detects runs
 * both detectors on it. The remaining tests cover reading package.json scripts and the cache,
 * whose clock is passed in as an argument so that no test has to wait.
 */
#include "Projects/ProjectTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using Files = QMap<QString, QByteArray>; // a name ending in "/" is a folder
// Makes the optional known to Qt's metatype system, through which test columns and QFETCH pass
// their values.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Writes the map below root, creating parent folders as needed. For a key such as "spec/" only the
// folder is made and the value is ignored.
void makeFiles(const QString &root, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = root + '/' + it.key();
        if (it.key().endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

const QByteArray testScript = "{\"scripts\": {\"test\": \"jest\"}}";
// Once the JSON escapes are read, this is the script that npm init writes by default. It always
// exits with 1, so it must not count as a test command.
const QByteArray placeholderTest = "{\"scripts\": {\"test\": \"echo \\\"Error: no test specified\\\" && exit 1\"}}";

} // namespace

class ToolDetectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the files, then the expected test command, then the expected preview command.
    // none means that the detector must find nothing, which is checked as strictly as a command.
    void detects_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<std::optional<QString>>("tests");
        QTest::addColumn<std::optional<QString>>("preview");

        const std::optional<QString> none;
        const std::optional<QString> pytest = QStringLiteral("python3 -m pytest -q");
        auto is = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };

        QTest::newRow("empty folder") << Files{} << none << none;
        QTest::newRow("npm test") << Files{{"package.json", testScript}} << is("npm test") << none;
        QTest::newRow("yarn") << Files{{"package.json", testScript}, {"yarn.lock", ""}} << is("yarn test") << none;
        // With both lock files present, pnpm wins over yarn.
        QTest::newRow("pnpm before yarn") << Files{{"package.json", testScript}, {"yarn.lock", ""}, {"pnpm-lock.yaml", ""}}
                                          << is("pnpm test") << none;
        QTest::newRow("bun.lockb") << Files{{"package.json", testScript}, {"bun.lockb", ""}} << is("bun test") << none;
        // The placeholder is treated as no test script at all, so detection goes on to Cargo.toml
        // instead of stopping at package.json.
        QTest::newRow("placeholder test falls through")
            << Files{{"package.json", placeholderTest}, {"Cargo.toml", ""}} << is("cargo test") << none;
        // One value that is not a string discards the whole scripts object. "jest" is lost, so
        // go.mod decides the test command, and "vite" is lost too, so there is no preview.
        QTest::newRow("non-text script empties all scripts")
            << Files{{"package.json", "{\"scripts\": {\"test\": \"jest\", \"dev\": \"vite\", \"n\": 1}}"}, {"go.mod", ""}}
            << is("go test ./...") << none;
        // A package.json that cannot be parsed counts as having no scripts and does not stop the
        // search, so index.html still gives a preview.
        QTest::newRow("not JSON") << Files{{"package.json", "{scripts"}, {"index.html", ""}} << none
                                  << is("python3 -m http.server --bind 127.0.0.1 $PORT");
        // Fixes the order between two native toolchains: Package.swift is preferred to Cargo.toml.
        QTest::newRow("swift") << Files{{"Package.swift", ""}, {"Cargo.toml", ""}} << is("swift test") << none;
        QTest::newRow("pytest.ini") << Files{{"pytest.ini", ""}} << pytest << none;
        // The word is looked for in the plain text of the file, so a mention in a comment is
        // enough.
        QTest::newRow("pyproject mentions pytest in a comment")
            << Files{{"pyproject.toml", "# usamos pytest\n[project]\n"}} << pytest << none;
        QTest::newRow("pyproject without pytest") << Files{{"pyproject.toml", "[project]\n"}} << none << none;
        QTest::newRow("setup.cfg") << Files{{"setup.cfg", "[tool:pytest]\n"}} << pytest << none;
        QTest::newRow("tests/test_api.py") << Files{{"tests/test_api.py", ""}} << pytest << none;
        // Only names starting with test_ directly inside tests count; neither the _test suffix nor
        // a deeper folder, as in the next row, is enough.
        QTest::newRow("tests/api_test.py only") << Files{{"tests/api_test.py", ""}} << none << none;
        QTest::newRow("nested test file not searched") << Files{{"tests/unit/test_api.py", ""}} << none << none;
        // The target must begin its line and be exactly "test" before the colon. The two rows
        // after this one show that an indented "test:" and a "tests:" target are not taken.
        QTest::newRow("Makefile test target") << Files{{"Makefile", "build:\n\tcc x.c\ntest: build\n\t./t\n"}}
                                              << is("make test") << none;
        QTest::newRow("Makefile indented target") << Files{{"Makefile", "  test: build\n"}} << none << none;
        QTest::newRow("Makefile tests target only") << Files{{"Makefile", "tests:\n\t./t\n"}} << none << none;
        // The Gemfile alone proves nothing; the spec folder is what selects rspec.
        QTest::newRow("Gemfile with spec") << Files{{"Gemfile", ""}, {"spec/", ""}} << is("bundle exec rspec") << none;
        QTest::newRow("Gemfile without spec") << Files{{"Gemfile", ""}} << none << none;
        // Covers two choices at once: dev is preferred to start, and bun.lock selects bun just as
        // bun.lockb does above.
        QTest::newRow("dev before start with bun.lock")
            << Files{{"package.json", "{\"scripts\": {\"dev\": \"vite\", \"start\": \"node .\"}}"}, {"bun.lock", ""}}
            << none << is("bun run dev");
        QTest::newRow("npm run dev") << Files{{"package.json", "{\"scripts\": {\"dev\": \"vite\"}}"}} << none
                                     << is("npm run dev");
        QTest::newRow("start with pnpm") << Files{{"package.json", "{\"scripts\": {\"start\": \"node .\"}}"},
                                                  {"pnpm-lock.yaml", ""}}
                                         << none << is("pnpm start");
        QTest::newRow("npm start") << Files{{"package.json", "{\"scripts\": {\"start\": \"node .\"}}"}} << none
                                   << is("npm start");
        // $PORT stays unexpanded in the returned text.
        QTest::newRow("static site on the loopback address only")
            << Files{{"index.html", "<h1>oi</h1>"}} << none << is("python3 -m http.server --bind 127.0.0.1 $PORT");
        QTest::newRow("scripts win over index.html")
            << Files{{"package.json", "{\"scripts\": {\"dev\": \"vite\"}}"}, {"index.html", ""}} << none
            << is("npm run dev");
    }

    void detects()
    {
        QFETCH(Files, files);
        QFETCH(std::optional<QString>, tests);
        QFETCH(std::optional<QString>, preview);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        makeFiles(dir.path(), files);
        // Both detectors see the same folder, so every row also checks that files meant for one do
        // not trigger the other.
        QCOMPARE(ProjectTools::detectTests(dir.path()), tests);
        QCOMPARE(ProjectTools::detectPreview(dir.path()), preview);
    }

    void packageScripts()
    {
        QTemporaryDir dir;
        // The name entry lies outside scripts and must not appear in the result.
        makeFiles(dir.path(), {{"package.json", "{\"scripts\": {\"dev\": \"vite\", \"test\": \"jest\"}, \"name\": \"x\"}"}});
        const QMap<QString, QString> expected{{"dev", "vite"}, {"test", "jest"}};
        QCOMPARE(ProjectTools::packageScripts(dir.path()), expected);
        // A folder that does not exist gives an empty map, not an error.
        QCOMPARE(ProjectTools::packageScripts(dir.filePath("nada")), (QMap<QString, QString>()));
        // Without a lock file the runner falls back to npm.
        QCOMPARE(ProjectTools::jsRunner(dir.path()), QStringLiteral("npm"));
    }

    void cacheRemembersForSixtySeconds()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime start = QDateTime::currentDateTimeUtc();
        // These calls must come before the files are made: they store "nothing found" in the
        // cache, and the checks below depend on such absent results being kept like any other.
        QCOMPARE(ProjectTools::cachedTests(dir.path(), start), std::optional<QString>());
        QCOMPARE(ProjectTools::cachedPreview(dir.path(), start), std::optional<QString>());
        // From here a fresh detection would give both a test and a preview command, so an empty
        // answer can only come from the cache.
        makeFiles(dir.path(), {{"Cargo.toml", ""}, {"index.html", ""}});

        // Within the minute the absent results are reused.
        QCOMPARE(ProjectTools::cachedTests(dir.path(), start.addSecs(59)), std::optional<QString>());
        QCOMPARE(ProjectTools::cachedPreview(dir.path(), start.addSecs(59)), std::optional<QString>());
        // Another text for the same folder is another entry.
        QCOMPARE(ProjectTools::cachedTests(dir.path() + "/", start.addSecs(1)), QStringLiteral("cargo test"));
        // After it, the folder is read again.
        QCOMPARE(ProjectTools::cachedTests(dir.path(), start.addSecs(60)), QStringLiteral("cargo test"));
        // The preview result has its own entry and is read again too. The limits are exact: an
        // entry stored at second 0 is still used at 59 and is stale at 60.
        QCOMPARE(ProjectTools::cachedPreview(dir.path(), start.addSecs(61)),
                 QStringLiteral("python3 -m http.server --bind 127.0.0.1 $PORT"));
    }
};

QTEST_GUILESS_MAIN(ToolDetectionTest)
#include "tst_tooldetection.moc"
