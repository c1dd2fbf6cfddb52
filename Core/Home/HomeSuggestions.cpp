/*
 * Gathers what can be offered again from tasks and saved prompts. pick() first asks recent(),
 * which joins what offered() gives for each task of the project, sorts it by date and drops short,
 * app-typed and repeated texts. Saved prompts then fill the places that are left. Sorting has to
 * come before dropping repeats, so that the newest wording of a request is the one kept.
 */
#include "Home/HomeSuggestions.h"

#include "Model/TextRules.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

QString HomeSuggestion::rawText(Kind kind)
{
    return kind == Kind::recent ? QStringLiteral("recent") : QStringLiteral("saved");
}

QString HomeSuggestion::identity() const
{
    // The kind is part of the identity, so a recent request and a saved prompt with the same text
    // stay distinct.
    return rawText(kind) + QLatin1Char(':') + text;
}

namespace HomeSuggestions {

namespace {

// Requests shorter than this are greetings or slips, not work worth repeating.
constexpr qsizetype minimumLength = 12;

// The prefix of the messages the app itself types into agents' terminals.
const QString appPrefix = QStringLiteral("[Varnel]");

// Two requests that differ only in case or spacing are the same request.
// True when no run of spaces needs folding: single plain spaces only, and
// no character the pattern below could take for a space (controls, format
// characters, separators). Most requests are like that, and the pattern is
// slow over thousands of tasks.
bool spacedPlainly(const QString &text)
{
    // Starts as the null character, so one leading space is not taken for a double one.
    QChar before;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            if (before == QLatin1Char(' '))
                return false;
        } else if (c.unicode() < 0x80) {
            // Tabs and line breaks fall below 0x20, so a text of several lines goes on to the
            // pattern.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return false;
        } else {
            switch (c.category()) {
            case QChar::Separator_Space:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_NotAssigned:
                return false;
            default:
                break;
            }
        }
        before = c;
    }
    return true;
}

// Used only for comparing: "Fix  the\nLogin" becomes "fix the login", while the list keeps the
// text as typed. The caller trims first, since spaces at the ends would be folded to one but not
// removed.
QString keyOf(const QString &trimmed)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString key = trimmed.toLower();
    if (spacedPlainly(key))
        return key;
    key.replace(spaces, QStringLiteral(" "));
    return key;
}

// The single request an ordinary task stands for, dated by the task's creation even when the text
// comes from a later turn. Subtasks and forks give none.
std::optional<Recent> entryOf(const TaskItem &task)
{
    if (task.parentID || task.forkedFrom)
        return std::nullopt;
    if (task.pipeline) {
        // Only the pipeline task at index 0 speaks for the pipeline's request; those after it
        // offer nothing.
        if (task.pipeline->index != 0)
            return std::nullopt;
        return Recent{task.pipeline->request, task.createdAt};
    }
    // An initial prompt that is set wins even when blank; the turns are searched only when there
    // is none.
    if (task.initialPrompt)
        return Recent{*task.initialPrompt, task.createdAt};
    for (const Turn &turn : task.ownTurns()) {
        if (turn.prompt && !TextRules::trimmed(*turn.prompt).isEmpty())
            return Recent{*turn.prompt, task.createdAt};
    }
    return std::nullopt;
}

} // namespace

QString oneLine(const QString &text)
{
    return TextRules::shortened(TextRules::trimmed(TextRules::firstLine(text)), 90);
}

QList<Recent> offered(const TaskItem &task)
{
    QList<Recent> entries;
    if (task.isDemo())
        return entries;
    // Each Maestro request carries its own turn's date, so one Maestro can fill several places.
    // Blank prompts pass here and are dropped by the length test in recent().
    if (task.isMaestro()) {
        for (const Turn &turn : task.turns) {
            if (turn.prompt)
                entries.append({*turn.prompt, turn.date});
        }
        return entries;
    }
    if (std::optional<Recent> entry = entryOf(task))
        entries.append(*entry);
    return entries;
}

QList<Recent> recent(const QList<TaskItem> &tasks, const QUuid &projectID, qsizetype limit)
{
    QList<Recent> entries;
    for (const TaskItem &task : tasks) {
        if (task.projectID == projectID)
            entries.append(offered(task));
    }
    // Being stable, the sort keeps requests with equal dates in task and turn order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Recent &a, const Recent &b) { return a.date > b.date; });

    QList<Recent> kept;
    QSet<QString> seen;
    for (const Recent &entry : std::as_const(entries)) {
        // Tested before adding, so a limit of zero or less gives an empty list.
        if (kept.size() >= limit)
            break;
        const QString text = TextRules::trimmed(entry.text);
        // Counts what a reader sees as characters, so an accented letter made of two code points
        // is one. "roda testes" has 11 and is dropped; "corrige isso" has 12 and stays.
        if (TextRules::graphemeCount(text) < minimumLength || text.startsWith(appPrefix))
            continue;
        const QString key = keyOf(text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append({text, entry.date});
    }
    return kept;
}

QList<HomeSuggestion> pick(const QList<TaskItem> &tasks, const std::optional<QUuid> &projectID,
                           const QList<SavedPrompt> &saved, qsizetype limit)
{
    QList<HomeSuggestion> out;
    if (limit <= 0)
        return out;
    if (projectID) {
        // Recent requests may use up the whole limit, and then no saved prompt is shown.
        for (const Recent &entry : recent(tasks, *projectID, limit)) {
            HomeSuggestion s;
            s.kind = HomeSuggestion::Kind::recent;
            s.text = entry.text;
            s.title = oneLine(entry.text);
            s.date = entry.date;
            out.append(s);
        }
    }
    for (const SavedPrompt &prompt : saved) {
        if (out.size() >= limit)
            break;
        const QString text = TextRules::trimmed(prompt.text);
        if (text.isEmpty())
            continue;
        // Compares exact trimmed text, not keyOf(), so a saved prompt differing only in case is
        // still offered. As the list already holds earlier saved prompts, repeats among those are
        // dropped too.
        const bool offered = std::any_of(out.cbegin(), out.cend(),
                                         [&](const HomeSuggestion &s) { return s.text == text; });
        if (offered)
            continue;
        HomeSuggestion s;
        s.kind = HomeSuggestion::Kind::saved;
        s.text = text;
        s.title = prompt.preview();
        s.shortcut = QLatin1Char('/') + prompt.name;
        out.append(s);
    }
    return out;
}

} // namespace HomeSuggestions
