/*
 * Reads a terminal screen passed in as plain text, judging it by its markers and wording, and
 * keeps nothing between calls. lastAgentMessage() pulls out the newest bullet that is not a tool
 * line. For a trust prompt, trustCursor() finds the marked row and trustKeys() turns the distance
 * from there to the accepting option into key presses. trustKeys() does not check that a prompt is
 * showing, so isTrustPrompt() has to be asked first, on the same screen.
 */
#include "Attention/ScreenReading.h"

#include "Model/TextRules.h"

#include <QRegularExpression>

namespace ScreenReading {

namespace {

QString trimBlanks(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

// The match is case-sensitive, so callers lower the text before looking for words.
bool containsAny(const QString &text, std::initializer_list<const char *> needles)
{
    for (const char *n : needles) {
        if (text.contains(QString::fromUtf8(n)))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> lastAgentMessage(const QString &screen)
{
    const QStringList lines = screen.split(QLatin1Char('\n'));
    static const char *const toolLines[] = {"• ran ", "• edited ", "• explored", "• working",
                                            "• read ", "• updated plan", "• searched"};
    qsizetype start = -1;
    // The scan runs upwards, so the first bullet that is no tool line is the newest message, even
    // when tool lines follow it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString t = trimBlanks(lines[i]).toLower();
        if (!t.startsWith(QStringLiteral("• ")))
            continue;
        bool tool = false;
        for (const char *prefix : toolLines)
            tool = tool || t.startsWith(QString::fromUtf8(prefix));
        if (!tool) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return std::nullopt;

    QStringList parts{trimBlanks(lines[start]).mid(2)};
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QString t = trimBlanks(lines[i]);
        // Rows after the bullet are taken as its wrapped text until one of these ends it: "•
        // Done," followed by "all tests pass" gives "Done, all tests pass".
        if (t.isEmpty() || t.startsWith(QStringLiteral("•")) || t.startsWith(QStringLiteral("›"))
            || t.startsWith(QStringLiteral("─")))
            break;
        parts.append(t);
    }
    const QString message = parts.join(QLatin1Char(' ')).trimmed();
    if (message.isEmpty())
        return std::nullopt;
    return TextRules::shortened(message, 280);
}

bool isTrustPrompt(const QString &screen)
{
    QStringList lines = screen.split(QLatin1Char('\n'));
    // Only the last 24 rows count, so a prompt further up does not match: of 30 rows, those from
    // index 6 on are kept.
    if (lines.size() >= 25)
        lines = lines.mid(lines.size() - 24);
    const QString text = lines.join(QLatin1Char('\n')).toLower();
    if (!containsAny(text, {"do you trust", "one you trust", "trust this folder", "trust the files",
                            "allow codex to work", "adding a new directory", "quick safety check",
                            "trust and continue"}))
        return false;
    static const QRegularExpression option(
        QStringLiteral("^\\s*(❯|›|>|▶)?\\s*(\\d+\\.\\s*)?(yes|no|trust|don'?t trust|quit|exit|back)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!option.isValid())
        return false;
    int matches = 0;
    for (const QString &line : lines) {
        if (option.match(line).hasMatch())
            ++matches;
    }
    // The wording alone can occur in ordinary output, so two option-like rows are needed as well,
    // such as "❯ 1. Yes, continue" and "2. No, exit".
    return matches >= 2;
}

std::optional<int> trustCursor(const QString &screen)
{
    const QStringList lines = screen.split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (containsAny(lines[i], {"❯", "›", "▶", "→"}))
            return int(i);
    }
    return std::nullopt;
}

QList<TerminalManager::Key> trustKeys(const QString &screen)
{
    using Key = TerminalManager::Key;
    const QStringList lines = screen.split(QLatin1Char('\n'));
    const std::optional<int> cursor = trustCursor(screen);
    if (!cursor)
        return {Key::Enter};
    // The search covers at most six rows on each side, kept inside the screen: a cursor at index 3
    // starts it at 0.
    const int first = std::max(0, *cursor - 6);
    const int last = std::min(int(lines.size()) - 1, *cursor + 6);
    std::optional<int> target;
    for (int i = first; i <= last; ++i) {
        const QString t = lines[i].toLower();
        if (!containsAny(t, {"yes", "sim", "trust this", "trust and continue", "allow", "add it"}))
            continue;
        // A refusal can contain accepting words, as in "No, don't trust this folder", so passing
        // the first test is not enough.
        if (containsAny(t, {"don't", "do not", "no,", "não", "exit", "quit", "back to"}))
            continue;
        // Walking down, a later line only wins when strictly nearer: a tie
        // keeps the upper line.
        if (!target || std::abs(i - *cursor) < std::abs(*target - *cursor))
            target = i;
    }
    if (!target)
        return {Key::Enter};
    // A positive distance means the option is lower. Cursor 12 and target 10 give -2, hence Up,
    // Up, Enter; 0 gives Enter alone.
    const int delta = *target - *cursor;
    QList<Key> keys;
    for (int i = 0; i < std::abs(delta); ++i)
        keys.append(delta > 0 ? Key::Down : Key::Up);
    keys.append(Key::Enter);
    return keys;
}

} // namespace ScreenReading
