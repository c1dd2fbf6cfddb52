#include "Delivery/DeliveryWarnings.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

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
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? name : name.left(dot);
}

// git writes a path holding quotes, backslashes or control characters as a
// C string ("b/a\tb"). Answers the path inside, bytes decoded as UTF-8.
QString unquoted(const QString &quoted)
{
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
    const QString rest = header.mid(4);
    if (rest.startsWith(QStringLiteral("b/")))
        return rest.mid(2);
    if (rest.startsWith(QStringLiteral("\"b/"))) {
        const QString path = unquoted(rest);
        return path.mid(2);
    }
    return {};
}

} // namespace

QString DeliveryWarning::id() const
{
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
    const QString name = lastComponent(path);
    if (name == QStringLiteral(".env"))
        return true;
    return name.startsWith(QStringLiteral(".env.")) && !name.endsWith(QStringLiteral(".example"))
           && !name.endsWith(QStringLiteral(".sample"));
}

bool isTestFile(const QString &path)
{
    const QString lower = path.toLower();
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
            inHunk = false;
        } else if (!inHunk && line.startsWith(QStringLiteral("+++ "))) {
            file = newSidePath(line);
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
            const QString added = line.mid(1);
            if (const auto label = secretIn(added))
                warnings.append({DeliveryWarning::Kind::secret, file, lineNumber, *label});
            if (!isTestFile(file)) {
                if (const auto label = debugIn(added))
                    warnings.append({DeliveryWarning::Kind::debug, file, lineNumber, *label});
            }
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

    QList<DeliveryWarning> warnings;
    try {
        const QString diff = Git::run({QStringLiteral("diff"), QStringLiteral("--unified=0"), QStringLiteral("--no-color"),
                                       QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
                                       QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/"), from, to,
                                       QStringLiteral("--")},
                                      worktree);
        warnings = scanDiff(diff);
    } catch (const GitError &error) {
        // Without the diff nothing says the change is clean: hold the
        // delivery back until the user has looked.
        return {scanFailed(error.message())};
    } catch (const std::exception &error) {
        return {scanFailed(QString::fromUtf8(error.what()))};
    }

    try {
        const QString names = Git::run({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("-z"),
                                        QStringLiteral("--diff-filter=AM"), from, to, QStringLiteral("--")},
                                       worktree);
        const QStringList paths = names.split(QChar(u'\0'), Qt::SkipEmptyParts);
        for (const QString &path : paths) {
            try {
                const QString out = Git::run({QStringLiteral("cat-file"), QStringLiteral("-s"), to + QLatin1Char(':') + path},
                                             worktree)
                                        .trimmed();
                bool ok = false;
                const qint64 size = out.toLongLong(&ok);
                if (ok && size > bigFileBytes) {
                    warnings.append({DeliveryWarning::Kind::bigFile, path, std::nullopt,
                                     QString::number(size / 1000000) + QStringLiteral(" MB")});
                }
            } catch (const std::exception &) {
                // An unreadable size leaves that file out.
            }
        }
    } catch (const std::exception &) {
        // Large files are only a hint; the change itself was scanned.
    }
    return capped(warnings);
}

} // namespace DeliveryGuard
