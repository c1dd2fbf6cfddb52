/*
 * Prepares a diff line for drawing by cutting it into grapheme clusters, expanding tabs and
 * grouping the pieces into marked and plain runs. runs() and display() both expand tabs through
 * clusters(), which keeps their text the same for a line that isn't empty. Highlights pass through
 * shownRanges() and rangesFrom() to become the ranges that runs() takes.
 */
#include "DiffRowText.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

namespace DiffRowText {
namespace {

// The line cut into grapheme clusters, tabs already expanded.
QStringList clusters(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int from = 0;
    int column = 0;
    while (from < text.size()) {
        int to = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the text then
        // keeps the loop moving forward.
        if (to <= from)
            to = text.size();
        const QString piece = text.mid(from, to - from);
        if (piece == QLatin1String("\t")) {
            // In "a", tab, "b" the tab sits at column 1 and becomes three spaces, putting "b" at
            // column 4. Those spaces stay one entry, so ranges still count the tab as one
            // character.
            const int spaces = tabWidth - column % tabWidth;
            out << QString(spaces, QLatin1Char(' '));
            column += spaces;
        } else {
            out << piece;
            ++column;
        }
        from = to;
    }
    return out;
}

} // namespace

QList<Range> rangesFrom(const QVariant &value)
{
    QList<Range> out;
    const QVariantList items = value.toList();
    for (const QVariant &item : items) {
        bool ok1 = false;
        bool ok2 = false;
        Range r;
        if (item.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap m = item.toMap();
            // Each end picks its key separately, and start and end win over lower and upper when
            // both are there.
            const QVariant a = m.contains(QStringLiteral("start")) ? m.value(QStringLiteral("start"))
                                                                   : m.value(QStringLiteral("lower"));
            const QVariant b = m.contains(QStringLiteral("end")) ? m.value(QStringLiteral("end"))
                                                                 : m.value(QStringLiteral("upper"));
            r.start = a.toInt(&ok1);
            r.end = b.toInt(&ok2);
        } else {
            const QVariantList pair = item.toList();
            if (pair.size() == 2) {
                r.start = pair.at(0).toInt(&ok1);
                r.end = pair.at(1).toInt(&ok2);
            }
        }
        // Both flags begin false, so an item of the wrong shape or with an end that isn't a number
        // is dropped.
        if (ok1 && ok2)
            out << r;
    }
    return out;
}

QList<Run> runs(const QString &text, const QList<Range> &ranges)
{
    const QStringList parts = clusters(text);
    const int count = int(parts.size());
    QList<bool> marked(count, false);
    for (const Range &r : ranges) {
        if (r.start < 0 || r.start >= count)
            continue;
        // For "ab cd" the range 3 to 9 is cut to 3 to 5 and marks "cd". A range whose end is not
        // past its start marks nothing.
        const int end = std::min(r.end, count);
        for (int i = r.start; i < end; ++i)
            marked[i] = true;
    }
    QList<Run> out;
    for (int i = 0; i < count; ++i) {
        // Neighbours with the same mark join, so touching or overlapping ranges come out as a
        // single run.
        if (!out.isEmpty() && out.last().marked == marked.at(i))
            out.last().text += parts.at(i);
        else
            out << Run{parts.at(i), marked.at(i)};
    }
    return out;
}

QString display(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral(" ");
    if (!text.contains(QLatin1Char('\t')))
        return text;
    return clusters(text).join(QString());
}

QList<Range> shownRanges(const QString &kind, const QVariant &highlights)
{
    if (kind != QLatin1String("add") && kind != QLatin1String("del"))
        return {};
    return rangesFrom(highlights);
}

QString sign(const QString &kind)
{
    if (kind == QLatin1String("add"))
        return QStringLiteral("+");
    if (kind == QLatin1String("del"))
        return QString(QChar(0x2212));
    return QStringLiteral(" ");
}

QString foldLabel(int count)
{
    const bool one = count == 1;
    return QString::number(count) + (one ? QStringLiteral(" linha igual") : QStringLiteral(" linhas iguais"));
}

} // namespace DiffRowText
