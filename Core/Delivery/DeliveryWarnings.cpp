/*
 * Searches the changes between two commits for written-in credentials, leftover debug calls,
 * environment files and very large files. scan() asks git for the changed files and their blob
 * sizes, then sends a file down one of three routes: a blob-to-blob diff, a whole read when there
 * is no small old version, or line counts by git grep when the new version is too big. The first
 * two end in checkAddedLine. A git step that fails turns into a warning, so an unsearched file is
 * not passed over in silence. scanDiff() applies the same line checks to a diff text already at
 * hand.
 */
#include "Delivery/DeliveryWarnings.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QStringTokenizer>

#include <algorithm>

#include <utility>

namespace {

// The label goes into the warning in place of the matched text, so the credential itself is not
// copied there. scanHugeFile also passes the expression's text to git grep, so a credential
// pattern must be valid for both engines.
struct Pattern
{
    QRegularExpression expression;
    QString label;
};

QRegularExpression compiled(const QString &pattern, bool ignoreCase = false)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

const QList<Pattern> &secretPatterns()
{
    // Built once, on first use. The order counts, as firstMatch reports the first hit: specific
    // formats stand before the general rule at the end. That rule wants a quoted value of ten or
    // more characters without blanks or quotes, so token: "abcdefghij" matches and token:
    // "abcdefghi" does not.
    static const QList<Pattern> patterns = {
        {compiled(QStringLiteral("AKIA[0-9A-Z]{16}")), QStringLiteral("chave da AWS")},
        {compiled(QStringLiteral("-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----")), QStringLiteral("chave privada")},
        {compiled(QStringLiteral("gh[pousr]_[A-Za-z0-9]{30,}")), QStringLiteral("token do GitHub")},
        {compiled(QStringLiteral("github_pat_[A-Za-z0-9_]{30,}")), QStringLiteral("token do GitHub")},
        {compiled(QStringLiteral("sk-(?:ant-|proj-)?[A-Za-z0-9_\\-]{20,}")),
         QStringLiteral("chave de API (OpenAI/Anthropic)")},
        {compiled(QStringLiteral("xox[abposr]-[A-Za-z0-9\\-]{10,}")), QStringLiteral("token do Slack")},
        {compiled(QStringLiteral("AIza[0-9A-Za-z_\\-]{35}")), QStringLiteral("chave do Google")},
        {compiled(QStringLiteral("(?:api[_\\-]?key|secret|token|password|passwd)\\s*[:=]\\s*"
                                 "(?:\"[^\"'\\s]{10,}\"|'[^\"'\\s]{10,}')"),
                  true),
         QStringLiteral("senha ou chave escrita no código")},
    };
    return patterns;
}

const QList<Pattern> &debugPatterns()
{
    // The anchors make debugger count only when alone on its line: "  debugger;" matches and "if
    // (x) debugger;" does not. The \b before the calls keeps a longer name such as my_var_dump(
    // from matching.
    static const QList<Pattern> patterns = {
        {compiled(QStringLiteral("\\bconsole\\.log\\(")), QStringLiteral("console.log")},
        {compiled(QStringLiteral("^\\s*debugger;?\\s*$")), QStringLiteral("debugger")},
        {compiled(QStringLiteral("\\bbinding\\.pry\\b")), QStringLiteral("binding.pry")},
        {compiled(QStringLiteral("\\bvar_dump\\(")), QStringLiteral("var_dump")},
        {compiled(QStringLiteral("\\bbreakpoint\\(\\)")), QStringLiteral("breakpoint()")},
    };
    return patterns;
}

std::optional<QString> firstMatch(const QList<Pattern> &patterns, const QString &line)
{
    for (const Pattern &pattern : patterns) {
        if (pattern.expression.match(line).hasMatch())
            return pattern.label;
    }
    return std::nullopt;
}

QString lastComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString withoutExtension(const QString &name)
{
    // A dot at position 0 starts a hidden name, not an extension: ".env" stays whole, while
    // "a.test.ts" becomes "a.test".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? name : name.left(dot);
}

// git writes a path holding quotes, backslashes or control characters as a
// C string ("b/a\tb"). Answers the path inside, bytes decoded as UTF-8.
QString unquoted(const QString &quoted)
{
    // Bytes are gathered first and decoded at the end, since one character may be spread over
    // several escapes: \303\251 gives the bytes C3 A9, which together are "é".
    QByteArray bytes;
    const QByteArray raw = quoted.toUtf8();
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '"')
            break;
        if (c != '\\' || i + 1 >= raw.size()) {
            bytes.append(c);
            continue;
        }
        const char next = raw.at(++i);
        switch (next) {
        case 'n': bytes.append('\n'); break;
        case 't': bytes.append('\t'); break;
        case 'r': bytes.append('\r'); break;
        case 'a': bytes.append('\a'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'v': bytes.append('\v'); break;
        default:
            // Three octal digits make one byte. i stands on the first digit, so adding 2 leaves it
            // on the third and the loop steps past.
            if (next >= '0' && next <= '7' && i + 2 < raw.size()) {
                bytes.append(char(raw.mid(i, 3).toInt(nullptr, 8)));
                i += 2;
            } else {
                bytes.append(next);
            }
        }
    }
    return QString::fromUtf8(bytes);
}

// The new-side path of a "+++ " header, or empty for a deleted file.
QString newSidePath(const QString &header)
{
    // Drops the "+++ ". Then "b/src/a.ts" gives "src/a.ts", while "/dev/null", which git writes
    // for a deleted file, has no b/ and falls through to the empty answer.
    const QString rest = header.mid(4);
    if (rest.startsWith(QStringLiteral("b/")))
        return rest.mid(2);
    if (rest.startsWith(QStringLiteral("\"b/"))) {
        const QString path = unquoted(rest);
        return path.mid(2);
    }
    return {};
}

// One added, modified, renamed, copied or retyped file of a change, from
// `git diff --raw -z`.
struct ChangedFile
{
    QString path;
    // Same as path except for a rename or copy; scanHugeFile needs it to find the old version.
    QString oldPath;
    QString oldBlob; // empty when the file is new (or was no file before)
    QString newBlob;
    QString newMode;

    // Regular files and symbolic links have content to read; a submodule
    // does not.
    bool isBlob() const { return newMode.startsWith(QStringLiteral("100")) || newMode == QStringLiteral("120000"); }
};

bool isZeroId(const QString &id)
{
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c == QLatin1Char('0'); });
}

QList<ChangedFile> changedFiles(const QString &raw)
{
    // ":<old mode> <new mode> <old id> <new id> <status>" NUL path NUL, and a
    // second path for renames and copies.
    QList<ChangedFile> files;
    const QStringList fields = raw.split(QChar(u'\0'));
    qsizetype i = 0;
    while (i < fields.size()) {
        const QString header = fields.at(i);
        if (!header.startsWith(QLatin1Char(':'))) {
            ++i;
            continue;
        }
        const QStringList parts = header.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 5 || i + 1 >= fields.size())
            break;
        // The letter may carry a score: "R090" with old.txt and new.txt gives status R, oldPath
        // old.txt, path new.txt and a step of three fields.
        const QChar status = parts.at(4).isEmpty() ? QChar() : parts.at(4).at(0);
        const bool twoPaths = status == QLatin1Char('R') || status == QLatin1Char('C');
        if (twoPaths && i + 2 >= fields.size())
            break;
        ChangedFile file;
        file.oldPath = fields.at(i + 1);
        file.path = twoPaths ? fields.at(i + 2) : file.oldPath;
        // Moved on before the deletion test, because the continue would otherwise come back to the
        // same record for ever. A deleted file adds nothing to scan.
        i += twoPaths ? 3 : 2;
        if (status == QLatin1Char('D'))
            continue;
        const QString oldMode = parts.at(0);
        file.newMode = parts.at(1);
        // If the old side was a submodule, its id names a commit, not a blob; leaving oldBlob
        // empty makes the whole new file count as added.
        const bool oldIsBlob = oldMode.startsWith(QStringLiteral("100")) || oldMode == QStringLiteral("120000");
        file.oldBlob = oldIsBlob && !isZeroId(parts.at(2)) ? parts.at(2) : QString();
        file.newBlob = parts.at(3);
        files.append(file);
    }
    return files;
}

// An object id as git prints it in full (SHA-1 or SHA-256): the only kind
// of name ever given to cat-file on its input, one a line.
bool isObjectId(const QString &id)
{
    // The strict form matters because cat-file would also resolve a branch name or another
    // expression. Short and upper-case ids are refused, which is why scan() asks for --no-abbrev.
    if (id.size() != 40 && id.size() != 64)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

QByteArray idLines(const QStringList &ids)
{
    QByteArray input;
    for (const QString &id : ids)
        input += id.toLatin1() + '\n';
    return input;
}

GitError missingBlob(const QString &blob)
{
    return GitError(QStringLiteral("git cat-file: o objeto %1 não está no repositório").arg(blob));
}

// The sizes of the blobs, all asked of one git program. A blob git does not
// have is left out.
QHash<QString, qint64> blobSizes(const QString &worktree, const QStringList &blobs)
{
    QHash<QString, qint64> sizes;
    QStringList asked;
    for (const QString &blob : blobs) {
        if (isObjectId(blob) && !asked.contains(blob))
            asked << blob;
    }
    if (asked.isEmpty())
        return sizes;
    Git::Invocation check = Git::prepare(
        {QStringLiteral("cat-file"), QStringLiteral("--batch-check=%(objectname) %(objectsize)")}, worktree);
    check.input = idLines(asked);
    // "<id> <size>" a line, or "<id> missing".
    const QByteArray out = Git::runBytes(check, worktree);
    for (const QByteArray &line : out.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        bool ok = false;
        // "missing" is not a number, so ok turns false and the blob stays out; callers then raise
        // missingBlob for it.
        const qint64 size = line.mid(space + 1).toLongLong(&ok);
        const QString id = QString::fromLatin1(line.left(space));
        if (ok && size >= 0 && asked.contains(id))
            sizes.insert(id, size);
    }
    return sizes;
}

// The contents of the blobs, all read by one git program; a blob git does
// not have is left out.
QHash<QString, QByteArray> blobContents(const QString &worktree, const QStringList &blobs)
{
    QHash<QString, QByteArray> contents;
    QStringList asked;
    for (const QString &blob : blobs) {
        if (isObjectId(blob) && !asked.contains(blob))
            asked << blob;
    }
    if (asked.isEmpty())
        return contents;
    Git::Invocation read = Git::prepare({QStringLiteral("cat-file"), QStringLiteral("--batch")}, worktree);
    read.input = idLines(asked);
    // Per blob "<id> blob <size>\n<content>\n", or "<id> missing\n".
    const QByteArray out = Git::runBytes(read, worktree);
    // Content may hold newlines and NULs, so the output is walked by the sizes it announces and
    // not split into lines.
    qsizetype at = 0;
    while (at < out.size()) {
        const qsizetype end = out.indexOf('\n', at);
        if (end < 0)
            break;
        const QList<QByteArray> header = out.mid(at, end - at).split(' ');
        at = end + 1;
        // A "missing" line has two parts and no content, and at already points at the next header.
        if (header.size() != 3)
            continue;
        bool ok = false;
        const qint64 size = header.at(2).toLongLong(&ok);
        // A size larger than the bytes left means the position is lost, and content could then be
        // taken for headers, so reading stops with an error.
        if (!ok || size < 0 || size > out.size() - at)
            throw GitError(QStringLiteral("git cat-file: resposta ilegível"));
        const QString id = QString::fromLatin1(header.at(0));
        if (header.at(1) == "blob" && asked.contains(id))
            contents.insert(id, out.mid(at, size));
        // One more for the newline git adds after the content: for size 5 the position moves by 6.
        at += size + 1;
    }
    return contents;
}

// Checks one added line of `file`; a NUL byte between the characters (a
// file written in UTF-16, or a NUL put there to make git call the file
// binary) does not hide what the line says.
void checkAddedLine(const QString &file, int number, QString text, QList<DeliveryWarning> &warnings)
{
    // text is this function's own copy, so the NULs can be removed in place: "k\0e\0y\0" becomes
    // "key".
    if (text.contains(QChar(u'\0')))
        text.remove(QChar(u'\0'));
    // Credentials are looked for in test files too; only the debug check is waived there. A line
    // can give one warning of each kind.
    if (const auto label = DeliveryGuard::secretIn(text))
        warnings.append({DeliveryWarning::Kind::secret, file, number, *label});
    if (!DeliveryGuard::isTestFile(file)) {
        if (const auto label = DeliveryGuard::debugIn(text))
            warnings.append({DeliveryWarning::Kind::debug, file, number, *label});
    }
}

// The added lines of a `git diff --unified=0` of one file.
void scanHunks(const QString &file, const QString &diff, QList<DeliveryWarning> &warnings)
{
    // Takes the first plus sign followed by digits: "@@ -10,2 +12,3 @@" gives 12, the line in the
    // new version.
    static const QRegularExpression hunkStart(QStringLiteral("\\+(\\d+)"));
    int lineNumber = 0;
    bool inHunk = false;
    for (const QStringView line : QStringTokenizer(diff, QLatin1Char('\n'))) {
        if (line.startsWith(u"@@")) {
            const QRegularExpressionMatch match = hunkStart.match(line.toString());
            if (match.hasMatch()) {
                bool ok = false;
                const int number = match.captured(1).toInt(&ok);
                lineNumber = ok ? number : 0;
            }
            inHunk = true;
        } else if (inHunk && line.startsWith(QLatin1Char('+'))) {
            checkAddedLine(file, lineNumber, line.mid(1).toString(), warnings);
            // Only added lines count up: after +12 the first is 12 and the next 13. Removed lines
            // have no place in the new version.
            ++lineNumber;
        }
    }
}

// A file small enough to read: a new one is all added lines; a changed one
// is compared blob to blob, as text whatever git would think of it, so no
// attribute, diff driver or NUL byte turns it into "Binary files differ".
// Whether a changed file is compared blob to blob (its old version small
// enough to read), rather than read whole as added lines.
bool comparedByDiff(const ChangedFile &file, const QHash<QString, qint64> &sizes)
{
    if (file.oldBlob.isEmpty())
        return false;
    const auto size = sizes.constFind(file.oldBlob);
    // An old blob without a known size means git did not report it; throwing lets scan() name the
    // file in a warning instead of picking a route blindly.
    if (size == sizes.cend())
        throw missingBlob(file.oldBlob);
    return *size <= DeliveryGuard::scanBytes;
}

// Expects a new version of at most scanBytes and, for a whole read, its blob already in contents.
// file.path is handed to the checks because a diff of two blob ids does not carry the file's name.
QList<DeliveryWarning> scanFile(const QString &worktree, const Git::Settings &settings, const ChangedFile &file,
                                const QHash<QString, qint64> &sizes, const QHash<QString, QByteArray> &contents)
{
    QList<DeliveryWarning> warnings;
    if (comparedByDiff(file, sizes)) {
        const QString diff = Git::run({QStringLiteral("diff"), QStringLiteral("--text"), QStringLiteral("--no-ext-diff"),
                                       QStringLiteral("--no-textconv"), QStringLiteral("--no-color"),
                                       QStringLiteral("--unified=0"), file.oldBlob, file.newBlob},
                                      worktree, {}, Git::Hooks::none, settings);
        scanHunks(file.path, diff, warnings);
        return warnings;
    }
    const auto blob = contents.constFind(file.newBlob);
    if (blob == contents.cend())
        throw missingBlob(file.newBlob);
    const QString content = QString::fromUtf8(*blob);
    int number = 1;
    for (const QStringView line : QStringTokenizer(content, QLatin1Char('\n'))) {
        checkAddedLine(file.path, number, line.toString(), warnings);
        ++number;
    }
    return warnings;
}

// How many lines of `path` in `commit` match `pattern`, counted by git
// without the file ever coming into the app.
int matchingLines(const QString &worktree, const Git::Settings &settings, const QString &commit, const QString &path,
                  const QString &pattern)
{
    try {
        // The path is a file name, never a pattern.
        const QString out = Git::run({QStringLiteral("grep"), QStringLiteral("--text"), QStringLiteral("--no-color"),
                                      QStringLiteral("--count"), QStringLiteral("-z"), QStringLiteral("--perl-regexp"),
                                      QStringLiteral("-e"), pattern, commit, QStringLiteral("--"), path},
                                     worktree, {{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}},
                                     Git::Hooks::none, settings);
        // The count follows the last NUL, after the commit and path git prints in front. When
        // nothing matches, git prints nothing and the answer comes from the catch below.
        const qsizetype nul = out.lastIndexOf(QChar(u'\0'));
        bool ok = false;
        const int count = out.mid(nul + 1).trimmed().toInt(&ok);
        if (!ok)
            throw GitError(QStringLiteral("git grep: contagem ilegível"));
        return count;
    } catch (const GitError &error) {
        // git grep ends with status 1, saying nothing, when nothing matches.
        if (error.message().contains(QStringLiteral("(código 1)")))
            return 0;
        throw;
    }
}

// A file too big to read: git counts the lines matching each credential
// pattern, in the new version and in the old one; a pattern found more
// often than before is a credential added somewhere in the file.
QList<DeliveryWarning> scanHugeFile(const QString &worktree, const Git::Settings &settings, const QString &from,
                                    const QString &to, const ChangedFile &file)
{
    QList<DeliveryWarning> warnings;
    for (const Pattern &pattern : secretPatterns()) {
        QString expression = pattern.expression.pattern();
        if (pattern.expression.patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption))
            expression.prepend(QStringLiteral("(?i)"));
        const int now = matchingLines(worktree, settings, to, file.path, expression);
        if (now == 0)
            continue;
        const int before
            = file.oldBlob.isEmpty() ? 0 : matchingLines(worktree, settings, from, file.oldPath, expression);
        // With 3 lines now and 2 before there is one warning for the pattern, without a line
        // number. Equal counts, as when a line was moved within the file, give none.
        if (now > before)
            warnings.append({DeliveryWarning::Kind::secret, file.path, std::nullopt, pattern.label});
    }
    return warnings;
}

// The kind is secret although nothing was found: a file that could not be searched is reported
// under the same kind as one with a credential.
DeliveryWarning unreadable(const QString &path, const std::exception &error)
{
    QString reason;
    if (const auto *gitError = dynamic_cast<const GitError *>(&error))
        reason = gitError->message();
    else
        reason = QString::fromUtf8(error.what());
    QString detail = QStringLiteral("não deu pra ler este arquivo pra procurar senhas e chaves");
    if (!reason.trimmed().isEmpty())
        detail += QStringLiteral(" (") + reason.trimmed() + QLatin1Char(')');
    return {DeliveryWarning::Kind::secret, path, std::nullopt, detail};
}

} // namespace

QString DeliveryWarning::id() const
{
    // For example "debug|src/a.js|12|console.log"; a warning without a line has 0 there. As the
    // line is part of it, the same finding on another line has another id.
    return rawText(kind) + QLatin1Char('|') + file + QLatin1Char('|') + QString::number(line.value_or(0))
           + QLatin1Char('|') + detail;
}

QString rawText(DeliveryWarning::Kind kind)
{
    switch (kind) {
    case DeliveryWarning::Kind::secret: return QStringLiteral("secret");
    case DeliveryWarning::Kind::debug: return QStringLiteral("debug");
    case DeliveryWarning::Kind::bigFile: return QStringLiteral("bigFile");
    case DeliveryWarning::Kind::envFile: return QStringLiteral("envFile");
    }
    return {};
}

size_t qHash(const DeliveryWarning &warning, size_t seed) noexcept
{
    return ::qHash(warning.id(), seed);
}

namespace DeliveryGuard {

std::optional<QString> secretIn(const QString &line)
{
    return firstMatch(secretPatterns(), line);
}

std::optional<QString> debugIn(const QString &line)
{
    return firstMatch(debugPatterns(), line);
}

bool isEnvFile(const QString &path)
{
    // Goes by the file name in whatever folder: ".env" and ".env.local" count, ".env.example" and
    // "prod.env" do not.
    const QString name = lastComponent(path);
    if (name == QStringLiteral(".env"))
        return true;
    return name.startsWith(QStringLiteral(".env.")) && !name.endsWith(QStringLiteral(".example"))
           && !name.endsWith(QStringLiteral(".sample"));
}

bool isTestFile(const QString &path)
{
    const QString lower = path.toLower();
    // The scripts folder counts only at the start of the path, while the folders listed below
    // count at any depth.
    if (lower.startsWith(QStringLiteral("scripts/")))
        return true;
    static const QStringList folders = {QStringLiteral("test"),      QStringLiteral("tests"),
                                        QStringLiteral("__tests__"), QStringLiteral("spec"),
                                        QStringLiteral("specs"),     QStringLiteral("__mocks__"),
                                        QStringLiteral("e2e")};
    const QStringList parts = lower.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (folders.contains(part))
            return true;
    }
    const QString name = lastComponent(lower);
    if (name.contains(QStringLiteral(".test.")) || name.contains(QStringLiteral(".spec.")))
        return true;
    const QString stem = withoutExtension(name);
    if (stem.endsWith(QStringLiteral("_test")) || stem.endsWith(QStringLiteral("_spec"))
        || stem.startsWith(QStringLiteral("test_")))
        return true;
    // Needs the original case: "UserTest.java" counts, but "latest.js", whose stem ends in a
    // lower-case "test", does not.
    const QString keptStem = withoutExtension(lastComponent(path));
    return keptStem.endsWith(QStringLiteral("Tests")) || keptStem.endsWith(QStringLiteral("Test"));
}

QList<DeliveryWarning> scanDiff(const QString &diff)
{
    static const QRegularExpression hunkStart(QStringLiteral("\\+(\\d+)"));

    QList<DeliveryWarning> warnings;
    QString file;
    int lineNumber = 0;
    bool inHunk = false;
    const QStringList lines = diff.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("diff --git "))) {
            // Leaving the hunk here lets the next "+++ " line be read as a header; inside a hunk
            // the same text is an added line that begins with "++ ".
            inHunk = false;
        } else if (!inHunk && line.startsWith(QStringLiteral("+++ "))) {
            file = newSidePath(line);
            // A deleted file gives an empty path, which also shuts off the line checks below until
            // the next header.
            if (!file.isEmpty() && isEnvFile(file)) {
                warnings.append({DeliveryWarning::Kind::envFile, file, std::nullopt,
                                 QStringLiteral("arquivo de ambiente indo pro git")});
            }
            inHunk = false;
        } else if (line.startsWith(QStringLiteral("@@"))) {
            const QRegularExpressionMatch match = hunkStart.match(line);
            if (match.hasMatch()) {
                bool ok = false;
                const int number = match.captured(1).toInt(&ok);
                lineNumber = ok ? number : 0;
            }
            inHunk = true;
        } else if (inHunk && line.startsWith(QLatin1Char('+')) && !file.isEmpty()) {
            checkAddedLine(file, lineNumber, line.mid(1), warnings);
            ++lineNumber;
        }
    }
    return warnings;
}

QList<DeliveryWarning> capped(const QList<DeliveryWarning> &warnings)
{
    qsizetype blocking = 0;
    for (const DeliveryWarning &warning : warnings) {
        if (warning.blocks())
            ++blocking;
    }
    // Blocking warnings are kept even beyond maxWarnings; the rest share what is left, in their
    // order. With a limit of 10, 7 blocking ones leave room for 3 others and 12 leave none, as max
    // stops the number from going below zero.
    qsizetype roomForOthers = std::max<qsizetype>(0, maxWarnings - blocking);
    QList<DeliveryWarning> kept;
    for (const DeliveryWarning &warning : warnings) {
        if (warning.blocks()) {
            kept.append(warning);
        } else if (roomForOthers > 0) {
            kept.append(warning);
            --roomForOthers;
        }
    }
    return kept;
}

bool blocks(const QList<DeliveryWarning> &warnings)
{
    return std::any_of(warnings.cbegin(), warnings.cend(), [](const DeliveryWarning &w) { return w.blocks(); });
}

DeliveryWarning scanFailed(const QString &reason)
{
    QString detail = QStringLiteral("não deu pra procurar senhas e chaves nas mudanças");
    if (!reason.trimmed().isEmpty())
        detail += QStringLiteral(" (") + reason.trimmed() + QLatin1Char(')');
    return {DeliveryWarning::Kind::secret, QString(), std::nullopt, detail};
}

QList<DeliveryWarning> scan(const QString &worktree, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return {};
    std::optional<Git::Settings> settings;
    try {
        settings = Git::readSettings(worktree);
    } catch (const GitError &error) {
        return {scanFailed(error.message())};
    } catch (const std::exception &error) {
        return {scanFailed(QString::fromUtf8(error.what()))};
    }
    return scan(worktree, from, to, *settings);
}

QList<DeliveryWarning> scan(const QString &worktree, const QString &from, const QString &to,
                            const Git::Settings &settings)
{
    if (from.isEmpty())
        return {};

    // The list of changed files comes from git's raw form: blob ids and
    // paths only, which no attribute, driver or file content can hide.
    QList<ChangedFile> files;
    try {
        // --no-abbrev gives the full ids that isObjectId accepts, --find-renames pairs a moved
        // file with its old version so unchanged lines are not reported as new, and the closing --
        // keeps the commits from being read as paths.
        files = changedFiles(Git::run({QStringLiteral("diff"), QStringLiteral("--raw"), QStringLiteral("-z"),
                                       QStringLiteral("--no-abbrev"), QStringLiteral("--no-relative"),
                                       QStringLiteral("--no-color"), QStringLiteral("--find-renames"),
                                       QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"), from, to,
                                       QStringLiteral("--")},
                                      worktree, {}, Git::Hooks::none, settings));
    } catch (const GitError &error) {
        // Without the list nothing says the change is clean: hold the
        // delivery back until the user has looked.
        return {scanFailed(error.message())};
    } catch (const std::exception &error) {
        return {scanFailed(QString::fromUtf8(error.what()))};
    }

    // The sizes of every blob the files name, old and new, in one program.
    QStringList blobs;
    for (const ChangedFile &file : std::as_const(files)) {
        if (!file.isBlob())
            continue;
        blobs << file.newBlob;
        if (!file.oldBlob.isEmpty())
            blobs << file.oldBlob;
    }
    QHash<QString, qint64> sizes;
    // Kept rather than returned, so the files are still gone through: environment files are
    // reported by name, and the loop throws this error for each file with content.
    std::optional<GitError> sizesFailed;
    try {
        sizes = blobSizes(worktree, blobs);
    } catch (const GitError &error) {
        sizesFailed = error;
    }

    // The files read whole, in turn, a few at a time: as many as fit in
    // scanBytes together (always at least one) are read by one program.
    QHash<QString, QByteArray> contents;
    // Index of the first file the last batch did not reach; -1 makes the first file to be read
    // whole start a batch.
    qsizetype readUpTo = -1;
    std::optional<GitError> contentsFailed;
    // from is a file index here and hides the commit of the same name. Clearing contents first
    // means one batch is held in memory at a time.
    auto readWhole = [&](qsizetype from) {
        contents.clear();
        contentsFailed.reset();
        QStringList group;
        qint64 total = 0;
        qsizetype i = from;
        for (; i < files.size(); ++i) {
            const ChangedFile &file = files.at(i);
            const auto size = sizes.constFind(file.newBlob);
            if (!file.isBlob() || size == sizes.cend() || *size > scanBytes)
                continue;
            bool whole = false;
            // A missing old blob is reported by the main loop, which meets the same error for this
            // file.
            try {
                whole = !comparedByDiff(file, sizes);
            } catch (const GitError &) {
            }
            if (!whole)
                continue;
            // In units where scanBytes is 10, files of 6, 3 and 4 give a batch of 6 and 3; the
            // third would make 13, so i stays on it and the next batch begins there.
            if (!group.isEmpty() && total + *size > scanBytes)
                break;
            group << file.newBlob;
            total += *size;
        }
        readUpTo = i;
        try {
            contents = blobContents(worktree, group);
        } catch (const GitError &error) {
            contentsFailed = error;
        }
    };

    QList<DeliveryWarning> warnings;
    QList<DeliveryWarning> bigFiles;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const ChangedFile &file = files.at(i);
        // Judged by name before the content is looked at, so the warning stands even for a file
        // that then cannot be read.
        if (isEnvFile(file.path)) {
            warnings.append({DeliveryWarning::Kind::envFile, file.path, std::nullopt,
                             QStringLiteral("arquivo de ambiente indo pro git")});
        }
        if (!file.isBlob())
            continue;
        try {
            if (sizesFailed)
                throw *sizesFailed;
            const auto known = sizes.constFind(file.newBlob);
            if (known == sizes.cend())
                throw missingBlob(file.newBlob);
            const qint64 size = *known;
            if (size > bigFileBytes) {
                // Whole megabytes of 1,000,000 bytes, cut down: 7,900,000 gives "7 MB". The list
                // is kept apart and added last, so these come after the other warnings when
                // capped() shares out the room. The file is still searched below.
                bigFiles.append({DeliveryWarning::Kind::bigFile, file.path, std::nullopt,
                                 QString::number(size / 1000000) + QStringLiteral(" MB")});
            }
            if (size > scanBytes) {
                warnings += scanHugeFile(worktree, settings, from, to, file);
                continue;
            }
            if (!comparedByDiff(file, sizes) && i >= readUpTo)
                readWhole(i);
            // A failed batch touches just the files in it that are read whole; those compared by
            // diff go on.
            if (contentsFailed && !comparedByDiff(file, sizes))
                throw *contentsFailed;
            warnings += scanFile(worktree, settings, file, sizes, contents);
        } catch (const std::exception &error) {
            // Caught per file, so one unreadable file does not end the search of the rest.
            warnings.append(unreadable(file.path, error));
        }
    }
    return capped(warnings + bigFiles);
}

} // namespace DeliveryGuard
