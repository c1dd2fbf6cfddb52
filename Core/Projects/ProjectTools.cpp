/*
 * Guesses a project's test and preview commands from the files at the top of its folder. The
 * detect functions read the disk at each call and return the first match, so the order of their
 * checks is the order of preference. The cached forms go through remembered, which keeps one
 * answer per folder text in a mutex-guarded table, one table for tests and one for previews. Files
 * are read with a size cap, and one that cannot be read counts as saying nothing about the tools.
 */
#include "Projects/ProjectTools.h"

#include "Foundation/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>

namespace {

// The largest project file read to tell its tools (agents write there).
constexpr std::uint64_t kMaxFileBytes = 4 * 1024 * 1024;

bool exists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(folder + QLatin1Char('/') + name);
}

// A missing or refused file reads as empty text, so callers can search the result without a
// separate check.
QString readText(const QString &folder, const QString &name)
{
    // A file of the project (agents write there): small, or not read.
    const std::optional<QByteArray> bytes = LogFile::readSmall(folder + QLatin1Char('/') + name, kMaxFileBytes);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// npm has its own wording; other runners are put before otherForm. "yarn" with "run dev" gives
// "yarn run dev", while "npm" returns npmForm unchanged.
QString withRunner(const QString &runner, const QString &npmForm, const QString &otherForm)
{
    return runner == QLatin1String("npm") ? npmForm : runner + QLatin1Char(' ') + otherForm;
}

// Looks at names directly inside tests and does not go into subfolders: tests/test_api.py counts,
// tests/unit/test_api.py does not.
bool hasPythonTests(const QString &folder)
{
    const QDir tests(folder + QStringLiteral("/tests"));
    if (!tests.exists())
        return false;
    const QStringList names = tests.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("test_")) && name.endsWith(QLatin1String(".py")))
            return true;
    }
    return false;
}

struct CacheEntry
{
    QDateTime date;
    std::optional<QString> command;
};

// The lock guards entries. Entries are replaced when the same folder is asked for again after
// expiry, but are not removed.
struct Cache
{
    QMutex lock;
    QHash<QString, CacheEntry> entries;
};

Cache &testCache()
{
    static Cache cache;
    return cache;
}

// Kept apart from testCache because both are keyed by folder alone; one shared table would hand a
// test command to a caller asking for the preview.
Cache &previewCache()
{
    static Cache cache;
    return cache;
}

// The lock is released while detect reads the disk, so a slow folder does not hold up lookups of
// others. Two threads may therefore detect the same folder at once; the later insert stands.
std::optional<QString> remembered(Cache &cache, const QString &folder, const QDateTime &now,
                                  std::optional<QString> (*detect)(const QString &))
{
    {
        QMutexLocker locker(&cache.lock);
        const auto found = cache.entries.constFind(folder);
        // An answer 59,999 ms old is reused, one of 60,000 ms is not. The second test drops
        // entries dated after now, which would otherwise outlive their minute when the clock is
        // set back.
        if (found != cache.entries.cend() && found->date.msecsTo(now) < ProjectTools::cacheSeconds * 1000
            && found->date <= now)
            return found->command;
    }
    std::optional<QString> command = detect(folder);
    QMutexLocker locker(&cache.lock);
    // Dated with the moment passed in, not the end of the detection, so time spent detecting
    // counts towards the entry's age.
    cache.entries.insert(folder, {now, command});
    return command;
}

} // namespace

// vendor/bundle is nested, which is why shareDependencies makes the parent folder before it links.
const QStringList ProjectTools::sharedDependencyFolders = {
    QStringLiteral("node_modules"),
    QStringLiteral(".venv"),
    QStringLiteral("venv"),
    QStringLiteral("vendor/bundle"),
};

QMap<QString, QString> ProjectTools::packageScripts(const QString &folder)
{
    const std::optional<QByteArray> bytes = LogFile::readSmall(folder + QStringLiteral("/package.json"), kMaxFileBytes);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return {};
    const QJsonValue scripts = document.object().value(QStringLiteral("scripts"));
    if (!scripts.isObject())
        return {};
    QMap<QString, QString> result;
    const QJsonObject object = scripts.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One script that is not text empties the whole answer, so callers never see a partial
        // list.
        if (!it.value().isString())
            return {};
        result.insert(it.key(), it.value().toString());
    }
    return result;
}

// With several lock files present the earlier check wins: pnpm, then yarn, then bun. npm is also
// the answer when there is no lock file at all.
QString ProjectTools::jsRunner(const QString &folder)
{
    if (exists(folder, QStringLiteral("pnpm-lock.yaml")))
        return QStringLiteral("pnpm");
    if (exists(folder, QStringLiteral("yarn.lock")))
        return QStringLiteral("yarn");
    if (exists(folder, QStringLiteral("bun.lockb")) || exists(folder, QStringLiteral("bun.lock")))
        return QStringLiteral("bun");
    return QStringLiteral("npm");
}

std::optional<QString> ProjectTools::detectTests(const QString &folder)
{
    const QMap<QString, QString> scripts = packageScripts(folder);
    const auto test = scripts.constFind(QStringLiteral("test"));
    // "no test specified" is part of the placeholder script that npm init writes; such a script
    // would only fail, so the search moves on to the other tools.
    if (test != scripts.cend() && !test->contains(QLatin1String("no test specified")))
        return withRunner(jsRunner(folder), QStringLiteral("npm test"), QStringLiteral("test"));

    const QString pytest = QStringLiteral("python3 -m pytest -q");
    if (exists(folder, QStringLiteral("Package.swift")))
        return QStringLiteral("swift test");
    if (exists(folder, QStringLiteral("Cargo.toml")))
        return QStringLiteral("cargo test");
    if (exists(folder, QStringLiteral("go.mod")))
        return QStringLiteral("go test ./...");
    if (exists(folder, QStringLiteral("pytest.ini")))
        return pytest;
    if (readText(folder, QStringLiteral("pyproject.toml")).contains(QLatin1String("pytest")))
        return pytest;
    if (readText(folder, QStringLiteral("setup.cfg")).contains(QLatin1String("pytest")))
        return pytest;
    if (hasPythonTests(folder))
        return pytest;
    // MultilineOption lets ^ match at the start of each line, so a "test:" target is found
    // anywhere in the Makefile, but "unittest:" or an indented "test:" is not.
    static const QRegularExpression makeTarget(QStringLiteral("^test:"), QRegularExpression::MultilineOption);
    if (readText(folder, QStringLiteral("Makefile")).contains(makeTarget))
        return QStringLiteral("make test");
    if (exists(folder, QStringLiteral("Gemfile")) && exists(folder, QStringLiteral("spec")))
        return QStringLiteral("bundle exec rspec");
    return std::nullopt;
}

// A "dev" script is preferred to "start", and a plain index.html is the last resort. $PORT stays
// unexpanded in that command, for the shell that runs it.
std::optional<QString> ProjectTools::detectPreview(const QString &folder)
{
    const QMap<QString, QString> scripts = packageScripts(folder);
    if (scripts.contains(QStringLiteral("dev")))
        return withRunner(jsRunner(folder), QStringLiteral("npm run dev"), QStringLiteral("run dev"));
    if (scripts.contains(QStringLiteral("start")))
        return withRunner(jsRunner(folder), QStringLiteral("npm start"), QStringLiteral("start"));
    // Bound to the loopback address: the task copy holds its environment file
    // and must not be served to the local network.
    if (exists(folder, QStringLiteral("index.html")))
        return QStringLiteral("python3 -m http.server --bind 127.0.0.1 $PORT");
    return std::nullopt;
}

std::optional<QString> ProjectTools::cachedTests(const QString &folder)
{
    return cachedTests(folder, QDateTime::currentDateTimeUtc());
}

std::optional<QString> ProjectTools::cachedPreview(const QString &folder)
{
    return cachedPreview(folder, QDateTime::currentDateTimeUtc());
}

std::optional<QString> ProjectTools::cachedTests(const QString &folder, const QDateTime &now)
{
    return remembered(testCache(), folder, now, &ProjectTools::detectTests);
}

std::optional<QString> ProjectTools::cachedPreview(const QString &folder, const QDateTime &now)
{
    return remembered(previewCache(), folder, now, &ProjectTools::detectPreview);
}
