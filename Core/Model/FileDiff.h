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
    Q_PROPERTY(int added MEMBER added)
    Q_PROPERTY(int deleted MEMBER deleted)
    Q_PROPERTY(QList<DiffLine> lines MEMBER lines)

public:
    QString path;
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

// The path of a "diff --git" header line (the new side). Handles names with
// spaces, with " b/" inside them and git's C-style quoting.
QString headerPath(const QString &line);

// Undoes git's C-style quoting of a path ("a\"b" or "\303\241"); a text that
// is not quoted comes back unchanged.
QString unquotePath(const QString &text);

} // namespace DiffParser

Q_DECLARE_METATYPE(DiffLine)
Q_DECLARE_METATYPE(FileDiff)
