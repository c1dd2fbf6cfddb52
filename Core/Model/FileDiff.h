#pragma once

// One file of a parsed unified diff and its lines, as the change review and
// the comparison screen show them, and the one parser that makes them.

#include <QList>
#include <QMetaType>
#include <QString>

struct DiffLine
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(QString text MEMBER text)

public:
    enum class Kind { add, del, ctx, hunk, info };

    int id = 0;
    Kind kind = Kind::ctx;
    QString text;

    QString kindText() const;
    bool operator==(const DiffLine &) const = default;
};

struct FileDiff
{
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString oldPath MEMBER oldPath)
    Q_PROPERTY(int added MEMBER added)
    Q_PROPERTY(int deleted MEMBER deleted)
    Q_PROPERTY(QList<DiffLine> lines MEMBER lines)

public:
    QString path;
    // The path the file had before, when the diff found it moved; empty
    // otherwise.
    QString oldPath;
    int added = 0;
    int deleted = 0;
    QList<DiffLine> lines;

    bool operator==(const FileDiff &) const = default;
};

namespace DiffParser {

// The marker line that ends a file once the line limit is reached.
inline const QString cutMarker = QStringLiteral("Diff cortado aqui (grande demais).");

// Reads the text of `git diff` (unified, without colour) into one FileDiff
// per "diff --git" header, in order. At most maxLines lines are emitted in
// all; past the limit each file holds one marker line. Never fails; text
// before the first header is ignored.
QList<FileDiff> parse(const QString &text, int maxLines);

// Reads the output of `git diff --raw -p -z`: the NUL-separated list of
// changed files, then the patches. Paths come from the list, exactly as
// git keeps them (whatever spaces, quotes, " b/" or line breaks they hold),
// and a file that changed kind (a file turned link), which git writes as
// two patches, is one entry. Output that does not hold the list is read as
// parse() reads it.
QList<FileDiff> parseRawPatch(const QString &text, int maxLines);

// Reads the output of `git diff --raw -z` alone: one FileDiff per changed
// file, with its paths and no lines.
QList<FileDiff> parseRaw(const QString &text);

// The path of a "diff --git" header line (the new side). Handles names with
// spaces, with " b/" inside them and git's C-style quoting.
QString headerPath(const QString &line);

// Undoes git's C-style quoting of a path ("a\"b" or "\303\241"); a text that
// is not quoted comes back unchanged.
QString unquotePath(const QString &text);

} // namespace DiffParser

Q_DECLARE_METATYPE(DiffLine)
Q_DECLARE_METATYPE(FileDiff)
