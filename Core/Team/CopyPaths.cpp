#include "Team/CopyPaths.h"

#include "Git/Git.h"
#include "Git/GitError.h"

namespace CopyPaths {

std::optional<QStringList> relativeParts(const QString &path)
{
    QStringList parts;
    for (const QString &piece : path.split(QLatin1Char('/'))) {
        if (piece.isEmpty() || piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String(".."))
            return std::nullopt;
        for (const QChar c : piece) {
            if (c.category() == QChar::Other_Control)
                return std::nullopt;
        }
        parts << piece;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

QString anchoredPattern(const QStringList &parts)
{
    QString out;
    for (const QString &part : parts) {
        out += QLatin1Char('/');
        for (const QChar c : part) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
                || c == QLatin1Char(' ') || c == QLatin1Char('!') || c == QLatin1Char('#'))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QSet<QString> ignored(const QString &folder, const QStringList &paths)
{
    QSet<QString> out;
    // One question per path: its exit status is the whole answer, with no
    // printed name to unquote.
    for (const QString &path : paths) {
        try {
            Git::run({QStringLiteral("check-ignore"), QStringLiteral("-q"), QStringLiteral("--"), path}, folder);
            out.insert(path);
        } catch (const GitError &) {
            // Status 1 (not ignored) and every real failure alike: nothing
            // is known to be kept out of commits.
        }
    }
    return out;
}

} // namespace CopyPaths
