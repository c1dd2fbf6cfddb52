/*
 * Cuts one block out of a diff document as a patch that git can read, and names its lines for
 * people. patch() widens the block with context, counts and numbers both sides, then writes the
 * file header, the hunk header and the lines. The document is only read, and its line list and two
 * number lists are walked with the same indexes. Both patch() and rangeLabel() check the index
 * themselves, the first answering with nothing and the second with a fallback label.
 */
#include "DiffActions/BlockPatch.h"

#include "DiffDoc/DiffDoc.h"

namespace BlockPatch {

namespace {

using Kind = DiffLine::Kind;

bool hasNote(const DiffDoc &doc)
{
    // A single note line anywhere rules out the whole document, not just the block next to it.
    for (const DiffLine &l : doc.lines()) {
        if (l.kind == Kind::info)
            return true;
    }
    return false;
}

QString range(int start, int count)
{
    // A count of 1 is left out of a hunk header: start 12 gives "12" for one line and "12,3" for
    // three.
    return count == 1 ? QString::number(start) : QString::number(start) + QLatin1Char(',') + QString::number(count);
}

// The first number among lines [s, e); else the last one before s; else 0.
int startNumber(const DiffDoc::LineNumbers &numbers, int s, int e)
{
    for (int i = s; i < e; ++i) {
        if (numbers[i])
            return *numbers[i];
    }
    for (int i = s - 1; i >= 0; --i) {
        if (numbers[i])
            return *numbers[i];
    }
    return 0;
}

QString span(const ClosedIntRange &r)
{
    if (r.lower == r.upper)
        return QStringLiteral("linha ") + QString::number(r.lower);
    return QStringLiteral("linhas ") + QString::number(r.lower) + QChar(0x2013) + QString::number(r.upper);
}

} // namespace

bool patchable(const DiffDoc &doc)
{
    return !hasNote(doc) && !doc.blocks().isEmpty();
}

std::optional<QString> patch(const DiffDoc &doc, int block, int context)
{
    if (!patchable(doc) || block < 0 || block >= doc.blocks().size())
        return std::nullopt;
    const QList<DiffLine> &lines = doc.lines();
    const DiffBlock &b = doc.blocks()[block];
    const int n = int(lines.size());

    // The range is half open, [s, e). Growth stops at the first line that is not context, so a
    // neighbouring block never slips into the patch, even when it is closer than the requested
    // context.
    int s = b.range.lower;
    for (int k = 0; k < context && s > 0 && lines[s - 1].kind == Kind::ctx; ++k)
        --s;
    int e = b.range.upper;
    for (int k = 0; k < context && e < n && lines[e].kind == Kind::ctx; ++k)
        ++e;

    // Context counts on both sides. Three context lines on each side of one deletion and two
    // additions give 7 old and 8 new lines; the counts must match the lines written below or git
    // rejects the hunk.
    int oldCount = 0;
    int newCount = 0;
    for (int i = s; i < e; ++i) {
        if (lines[i].kind != Kind::add)
            ++oldCount;
        if (lines[i].kind != Kind::del)
            ++newCount;
    }
    const int oldStart = startNumber(doc.oldNumbers(), s, e);
    const int newStart = startNumber(doc.newNumbers(), s, e);

    // The last line of each side is sought in the whole document, not in the cut, because the
    // missing-newline marker belongs only at the file's real end.
    int lastOld = -1;
    int lastNew = -1;
    for (int i = 0; i < n; ++i) {
        if (lines[i].kind == Kind::del || lines[i].kind == Kind::ctx)
            lastOld = i;
        if (lines[i].kind == Kind::add || lines[i].kind == Kind::ctx)
            lastNew = i;
    }

    // The prefix is joined before quoting, since git expects it inside the quotes.
    const QString a = quotedPath(QStringLiteral("a/") + doc.path());
    const QString bSide = quotedPath(QStringLiteral("b/") + doc.path());
    QString out;
    out += QStringLiteral("diff --git ") + a + QLatin1Char(' ') + bSide + QLatin1Char('\n');
    // As git writes them: a name with a blank ends with a tab, so the
    // name's end is never in doubt.
    const QString tab = doc.path().contains(QLatin1Char(' ')) ? QStringLiteral("\t") : QString();
    out += QStringLiteral("--- ") + a + tab + QLatin1Char('\n');
    out += QStringLiteral("+++ ") + bSide + tab + QLatin1Char('\n');
    out += QStringLiteral("@@ -") + range(oldStart, oldCount) + QStringLiteral(" +") + range(newStart, newCount)
        + QStringLiteral(" @@\n");
    const QString marker = QStringLiteral("\\ No newline at end of file\n");
    for (int w = s; w < e; ++w) {
        const DiffLine &l = lines[w];
        out += (l.kind == Kind::add ? QLatin1Char('+') : l.kind == Kind::del ? QLatin1Char('-') : QLatin1Char(' '));
        out += l.text;
        out += QLatin1Char('\n');
        const bool isOld = w == lastOld;
        const bool isNew = w == lastNew;
        // A context line that ends both sides takes one marker if either flag is set; a line that
        // ends one side looks only at that side's flag.
        if ((isOld && isNew && (doc.noNewlineOld() || doc.noNewlineNew()))
            || (isOld && !isNew && doc.noNewlineOld()) || (isNew && !isOld && doc.noNewlineNew()))
            out += marker;
    }
    return out;
}

QString quotedPath(const QString &path)
{
    bool needs = false;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            needs = true;
            break;
        }
    }
    if (!needs)
        return path;
    QString out = QStringLiteral("\"");
    for (const QChar c : path) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\a': out += QStringLiteral("\\a"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\v': out += QStringLiteral("\\v"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default:
            // The other control characters become three octal digits: 0x1b is written as \033.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString rangeLabel(const DiffDoc &doc, int block)
{
    if (block < 0 || block >= doc.blocks().size())
        return QStringLiteral("o trecho ") + QString::number(block + 1);
    const DiffBlock &b = doc.blocks()[block];
    // The new side wins: a block that replaces lines is labelled by the new numbers, and the old
    // ones serve only when no new lines exist.
    if (b.newLines)
        return span(*b.newLines);
    if (b.oldLines) {
        if (b.oldLines->lower == b.oldLines->upper)
            return QStringLiteral("a ") + span(*b.oldLines) + QStringLiteral(" que saíu");
        return QStringLiteral("as ") + span(*b.oldLines) + QStringLiteral(" que saíram");
    }
    return QStringLiteral("o trecho ") + QString::number(block + 1);
}

} // namespace BlockPatch
