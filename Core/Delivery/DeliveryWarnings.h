#pragma once

// The scan run before a task's work leaves its copy: likely credentials and
// debug leftovers in added lines, environment files about to be committed,
// and very large files. Secrets and environment files hold the delivery
// back until the user acknowledges them; a scan that cannot run holds it
// back the same way.

#include "Git/Git.h"

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

struct DeliveryWarning
{
    enum class Kind { secret, debug, bigFile, envFile };

    Kind kind = Kind::debug;
    // Path relative to the task copy, as git prints it (empty for a scan
    // that could not run).
    QString file;
    // Line in the new version of the file; none for envFile and bigFile.
    std::optional<int> line;
    // Short Portuguese label of the finding.
    QString detail;

    // kind|file|line (0 when none)|detail
    QString id() const;
    bool blocks() const { return kind == Kind::secret || kind == Kind::envFile; }
    bool operator==(const DeliveryWarning &) const = default;
};

QString rawText(DeliveryWarning::Kind kind);
size_t qHash(const DeliveryWarning &warning, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(DeliveryWarning)

namespace DeliveryGuard {

// At most this many warnings are listed, but never at the cost of a
// blocking one.
constexpr int maxWarnings = 40;
// Files above this size (bytes) are reported.
constexpr qint64 bigFileBytes = 5000000;
// Files up to this size (bytes) are read into the app and scanned line by
// line; a bigger one is searched by git for credentials only, without line
// numbers, so no file can make the scan hold it whole in memory.
constexpr qint64 scanBytes = 10000000;

// Scans the change from `from` to `to` in the task copy. Blocking (git runs
// a few times, and once more per changed file whose old version is
// compared): call it off the GUI thread. An empty `from`
// gives no warnings. Every file is read as text whatever its attributes,
// diff driver or content make git think of it. When git cannot list the
// change, the answer is one blocking warning saying the check could not run;
// a file it cannot read gives a blocking warning of its own.
QList<DeliveryWarning> scan(const QString &worktree, const QString &from, const QString &to);
// The same with the copy's settings as Git::readSettings(worktree) read
// them for this piece of work: no git program of the scan reads them again.
QList<DeliveryWarning> scan(const QString &worktree, const QString &from, const QString &to,
                            const Git::Settings &settings);

// The warnings of one `git diff --unified=0` output (no sizes, no cap).
QList<DeliveryWarning> scanDiff(const QString &diff);

// Keeps every blocking warning and fills up to maxWarnings with the others,
// in their order.
QList<DeliveryWarning> capped(const QList<DeliveryWarning> &warnings);

// True when any warning holds the delivery back (secret or envFile).
bool blocks(const QList<DeliveryWarning> &warnings);

// Test, spec, mock, end-to-end and script files (no debug warnings there).
bool isTestFile(const QString &path);

// True for .env and .env.<anything> except .example and .sample.
bool isEnvFile(const QString &path);

// The label of the first credential pattern matching `line`, if any.
std::optional<QString> secretIn(const QString &line);
// The label of the first debug pattern matching `line`, if any.
std::optional<QString> debugIn(const QString &line);

// The warning of a scan that could not run.
DeliveryWarning scanFailed(const QString &reason);

} // namespace DeliveryGuard
