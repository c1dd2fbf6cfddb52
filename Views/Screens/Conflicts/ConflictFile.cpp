/*
 * Reads a conflicted file into pieces with an open choice for each conflict, and counts how many
 * choices are made. read() starts from a file that is taken whole and switches it to pieces only
 * after every check has passed, so each early return leaves one choice for the whole file. The
 * path check runs before the file is opened.
 */
#include "ConflictFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

int ConflictFile::resolved() const
{
    if (whole)
        return wholeChoice ? 1 : 0;
    int n = 0;
    for (const auto &choice : choices)
        n += choice ? 1 : 0;
    return n;
}

bool ConflictFile::done() const
{
    return resolved() == total();
}

// The order matters: the piece at position n here is the one that choices[n] answers for.
QList<Conflicts::Piece> ConflictFile::conflicts() const
{
    QList<Conflicts::Piece> out;
    for (const Conflicts::Piece &piece : pieces)
        if (piece.isConflict())
            out.append(piece);
    return out;
}

namespace ConflictFiles {

namespace {

// The file's path inside the checkout, or none when the relative path could
// lead anywhere else (absolute, "..", or through a linked folder).
std::optional<QString> insideCheckout(const QString &repo, const QString &relative)
{
    if (repo.isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative))
        return std::nullopt;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole parts are compared, so "a..b/c" passes while "a/../c" is refused.
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return std::nullopt;
    const QString root = QFileInfo(repo).canonicalFilePath();
    const QString path = repo + QLatin1Char('/') + relative;
    const QFileInfo info(path);
    // isFile() follows links, so a link to a plain file needs its own test. Linked folders higher
    // up are caught by the canonical path below.
    if (root.isEmpty() || info.isSymLink() || !info.isFile())
        return std::nullopt;
    const QString real = info.canonicalFilePath();
    // The added slash keeps "/work/app2/x" from counting as inside "/work/app".
    if (!real.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return real;
}

} // namespace

ConflictFile read(const QString &repo, const QString &relative)
{
    ConflictFile file;
    file.path = relative;
    const std::optional<QString> path = insideCheckout(repo, relative);
    if (!path)
        return file;
    QFile f(*path);
    if (f.size() > maxTextBytes || !f.open(QIODevice::ReadOnly))
        return file;
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // noticed.
    const QByteArray bytes = f.read(maxTextBytes + 1);
    if (bytes.size() > maxTextBytes || bytes.contains('\0'))
        return file;
    // Stateless makes a character cut off at the end of the bytes an error, instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return file;
    QList<Conflicts::Piece> pieces = Conflicts::parse(text);
    const int count = Conflicts::conflictCount(pieces);
    if (count <= 0)
        return file;
    file.whole = false;
    file.pieces = std::move(pieces);
    file.choices = QList<std::optional<Conflicts::Choice>>(count);
    return file;
}

QString shownSide(const QString &side)
{
    if (side.isEmpty())
        return QStringLiteral("(vazio)");
    QStringList lines = side.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty last entry, which would otherwise show as a
    // blank line and use up one of the 14.
    if (side.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    if (lines.size() > 14)
        lines = lines.mid(0, 14);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ConflictFiles
