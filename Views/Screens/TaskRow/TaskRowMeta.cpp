/*
 * Measures and cuts text by grapheme cluster and fits a task row's facts into a given number of
 * cells. clusters() gives each cluster its width, and cells(), head(), tail() and middle() build
 * on it, so measuring and cutting agree. fit() composes the full texts, then gives up detail in a
 * fixed order, measuring the attempts with Fitted::columns(). Nothing is kept between calls, and
 * the current time is passed in.
 */
#include "TaskRow/TaskRowMeta.h"

#include "Design/Theme.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace {

const QString separator = QStringLiteral(" · ");
constexpr int separatorCells = 3;
constexpr int forkIconCells = 2;
// A project name wider than this is cut to 11 cells and an ellipsis in step 2 of fit().
constexpr int projectCut = 12;
// With less room than this the branch is dropped instead of cut.
constexpr int branchMinimum = 8;
constexpr int projectMinimum = 4;

// East-Asian wide and fullwidth ranges and the emoji blocks, which a
// monospaced font draws two cells wide.
bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
        || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x1F680 && c <= 0x1F6FF) || (c >= 0x1FA70 && c <= 0x1FAFF)
        || (c >= 0x20000 && c <= 0x3FFFD) || (c >= 0x2600 && c <= 0x26FF && c != 0x2610)
        || (c >= 0x2700 && c <= 0x27BF);
}

// The grapheme clusters of a text, each with the cells it takes: two for a
// wide or emoji cluster, none for a lone combining mark, else one.
struct Cluster
{
    QString text;
    int cells;
};

QList<Cluster> clusters(const QString &text)
{
    QList<Cluster> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString grapheme = text.mid(start, end - start);
        start = end;
        // Surrogate pairs are joined into one code point first, so that wide() can test characters
        // above U+FFFF.
        const char32_t first = grapheme.toUcs4().value(0);
        int width = 1;
        const QChar::Category category = QChar::category(first);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
            || category == QChar::Mark_SpacingCombining)
            width = 0;
        else if (wide(first) || grapheme.contains(QChar(0xFE0F)))
            width = 2;
        out.append({grapheme, width});
    }
    return out;
}

} // namespace

int TaskRowMeta::cells(const QString &text)
{
    int total = 0;
    for (const Cluster &c : clusters(text))
        total += c.cells;
    return total;
}

QString TaskRowMeta::head(const QString &text, int room)
{
    QString out;
    int used = 0;
    for (const Cluster &c : clusters(text)) {
        // Stops at the first cluster that does not fit and never splits one: two wide characters
        // in a room of 3 give back one, using 2 cells.
        if (used + c.cells > room)
            break;
        out += c.text;
        used += c.cells;
    }
    return out;
}

namespace {

QString tail(const QString &text, int room)
{
    const QList<Cluster> all = clusters(text);
    QString out;
    int used = 0;
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (used + all[i].cells > room)
            break;
        out.prepend(all[i].text);
        used += all[i].cells;
    }
    return out;
}

} // namespace

QString TaskRowMeta::middle(const QString &text, int n)
{
    if (n >= cells(text))
        return text;
    if (n < 3)
        return n > 0 ? head(text, n) : QString();
    // The ellipsis takes one cell and the two ends share the rest: 8 gives 4 + 1 + 3, and 9 gives
    // 4 + 1 + 4.
    return head(text, n / 2) + QChar(0x2026) + tail(text, (n - 1) / 2);
}

QString TaskRowMeta::stopwatch(qint64 seconds)
{
    // 3725 seconds give 1:02:05.
    const qint64 s = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    if (s < 3600)
        return QString::number(s / 60) + u':' + two(s % 60);
    return QString::number(s / 3600) + u':' + two(s / 60 % 60) + u':' + two(s % 60);
}

QString TaskRowMeta::clockText(const QDateTime &now) const
{
    switch (clock.kind) {
    case ClockKind::age:
        return Theme::ageText(clock.since.msecsTo(now) / 1000);
    case ClockKind::elapsed:
        return stopwatch(clock.since.msecsTo(now) / 1000);
    case ClockKind::working:
        return QStringLiteral("  ");
    case ClockKind::waiting:
        break;
    }
    return QStringLiteral("precisa de você");
}

int TaskRowMeta::Fitted::columns() const
{
    int total = cells(clock);
    // The clock is the first part, so a lone clock takes no separator.
    int parts = 1;
    for (const std::optional<QString> *part : {&fork, &project, &branch, &diff, &note}) {
        if (*part) {
            total += cells(**part);
            ++parts;
        }
    }
    if (fork)
        total += forkIconCells;
    return total + separatorCells * (parts - 1);
}

// Tries the full texts, then five steps that each keep the cuts made before. Take 30 columns, a
// clock of 4 cells, a project of 3, a diff of 6 and a branch of 30: in full that is 52 with three
// separators. Step 1 shortens nothing but the branch: the rest takes 19, and 30 - 19 - 3 leaves 8,
// just enough for a branch cut to 8 cells.
TaskRowMeta::Fitted TaskRowMeta::fit(int columns, const QDateTime &now) const
{
    Fitted full;
    if (forkStep)
        full.fork = QStringLiteral("passo ") + QString::number(*forkStep);
    full.project = project;
    if (!branch.isEmpty())
        full.branch = branch;
    if (showDiff) {
        QStringList parts;
        if (added > 0)
            parts << u'+' + QString::number(added);
        if (deleted > 0)
            parts << QChar(0x2212) + QString::number(deleted);
        if (!parts.isEmpty())
            full.diff = parts.join(u' ');
    }
    full.note = note;
    full.clock = clockText(now);
    if (full.columns() <= columns)
        return full;

    Fitted current = full;
    const std::optional<QString> fullBranch = full.branch;
    for (int step = 1; step <= 5; ++step) {
        switch (step) {
        case 2:
            if (current.project && cells(*current.project) > projectCut)
                current.project = head(*current.project, projectCut - 1) + QChar(0x2026);
            break;
        case 3:
            if (forkStep)
                current.fork = QString::number(*forkStep);
            break;
        case 4:
            current.diff.reset();
            break;
        case 5:
            current.note.reset();
            break;
        default:
            break;
        }
        // The test uses the full branch at each step, so room won by a later step goes back to the
        // branch. The diff and the note are given up before the branch is.
        if (fullBranch) {
            Fitted without = current;
            without.branch.reset();
            const int room = columns - without.columns() - separatorCells;
            if (room >= branchMinimum) {
                current.branch = middle(*fullBranch, room);
                return current;
            }
        } else if (current.columns() <= columns) {
            return current;
        }
    }

    // Reached when the steps did not free enough cells. The branch goes, then the project is cut
    // to the room left or dropped, and the fork goes last. The clock stays whatever the width.
    current.branch.reset();
    if (current.project && current.columns() > columns) {
        Fitted without = current;
        without.project.reset();
        const int room = columns - without.columns() - separatorCells;
        if (room < projectMinimum)
            current.project.reset();
        else
            current.project = head(*current.project, room - 1) + QChar(0x2026);
    }
    if (current.columns() > columns)
        current.fork.reset();
    return current;
}
