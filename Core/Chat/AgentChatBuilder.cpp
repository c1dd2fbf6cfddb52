/*
 * Builds a chat out of log lines, each parsed as a JSON object, dated, and passed to the reader
 * for the log's format. The shared operations work on the last turn: text and tools are appended
 * there, and one is opened first if the chat has none. Tools given with an id have their places
 * recorded, so that a later line can find and change them through mutateTool. The order of the
 * lines therefore matters, since starting a turn closes the one before it. The remaining helpers
 * shorten paths and commands and count lines for display.
 */
#include "Chat/AgentChatBuilder.h"

#include "Model/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Reads `count` ASCII digits at `at`; -1 when any is not a digit.
int digits(QStringView text, qsizetype at, int count)
{
    // The range check makes a short text fail like a non-digit does, so callers may ask for any
    // position without knowing the length.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(at + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// An internet date-time (2025-06-01T09:30:00.123Z, or with an offset such
// as +02:00), with or without fractional seconds. The zone is required: a
// time without one names no instant. Written out by hand so that neither
// the user's locale nor Qt's lenient ISO reading changes what is accepted.
std::optional<QDateTime> internetDateTime(QStringView text)
{
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // The digit checks must stay first: once the seconds at 17 and 18 have been read, the text has
    // at least 19 characters and the separators can be reached with at().
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || text.at(4) != QLatin1Char('-')
        || text.at(7) != QLatin1Char('-') || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':')
        || text.at(16) != QLatin1Char(':'))
        return std::nullopt;
    qsizetype at = 19;
    int millis = 0;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        ++at;
        const qsizetype first = at;
        int scale = 100;
        // Digits past the third are read but add nothing, as the scale has dropped to 0: ".5"
        // gives 500 and ".1239" gives 123, cut and not rounded. A dot with no digit after it is
        // refused below.
        while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9')) {
            millis += (text.at(at).unicode() - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first)
            return std::nullopt;
    }
    if (at >= text.size())
        return std::nullopt;
    int offsetSeconds = 0;
    if (text.at(at) == QLatin1Char('Z')) {
        ++at;
    } else if (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-')) {
        const int sign = text.at(at) == QLatin1Char('-') ? -1 : 1;
        const int offHour = digits(text, at + 1, 2);
        const int offMinute = digits(text, at + 4, 2);
        // Both digit reads must have succeeded before the colon between them is looked at, as they
        // prove that the text reaches that far.
        if (offHour < 0 || offMinute < 0 || text.at(at + 3) != QLatin1Char(':') || offHour > 23 || offMinute > 59)
            return std::nullopt;
        // For 09:30:00+02:00 this is 7200, and taking it away below gives 07:30:00 in UTC.
        offsetSeconds = sign * (offHour * 3600 + offMinute * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (at != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    // The digits alone allow values such as February 30 or second 60; these are refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The wall time minus the zone's offset is the instant in UTC.
    const QDateTime result = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

} // namespace

AgentChatBuilder::AgentChatBuilder(AgentChat::Format format, const std::optional<QString> &root)
    : m_format(format)
    , m_root(root)
{
    // A root of "/" becomes empty here, and relative then returns paths unchanged.
    if (m_root && m_root->endsWith(QLatin1Char('/')))
        m_root->chop(1);
    if (m_root && !m_root->isEmpty()) {
        // The folder as the links in it resolve: an agent may name files
        // either way. A folder that does not resolve stays as it is.
        QString resolved = QFileInfo(*m_root).canonicalFilePath();
        // On macOS, /tmp and /var are links into /private. Removing 8 characters keeps the next
        // slash, so "/private/tmp/x" becomes "/tmp/x".
        if (resolved.startsWith(QLatin1String("/private/")))
            resolved.remove(0, 8);
        // canonicalFilePath gives an empty string for a folder that does not exist; the resolved
        // root is then empty and relative skips it.
        if (resolved != *m_root)
            m_resolvedRoot = resolved;
    }
}

std::optional<QDateTime> AgentChatBuilder::lineTime(const QJsonObject &line)
{
    // A missing stamp and one that is not a string, such as a number, both give no time; the line
    // itself is still read.
    const QJsonValue stamp = line.value(QLatin1String("timestamp"));
    if (!stamp.isString())
        return std::nullopt;
    return internetDateTime(stamp.toString());
}

void AgentChatBuilder::feed(const QByteArray &line)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // Only this error earns a second try. Decoding and encoding again swaps the broken bytes for
    // replacement characters, which the parser accepts, and the second result overwrites both the
    // document and the error checked below.
    if (error.error == QJsonParseError::IllegalUTF8String) {
        // Broken bytes inside a string read as replacement characters, as
        // the rest of the line is still worth showing.
        doc = QJsonDocument::fromJson(QString::fromUtf8(line).toUtf8(), &error);
    }
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    feedObject(doc.object());
}

void AgentChatBuilder::feed(const QString &line)
{
    feed(line.toUtf8());
}

void AgentChatBuilder::feedObject(const QJsonObject &line)
{
    const std::optional<QDateTime> date = lineTime(line);
    if (m_format == AgentChat::Format::codex)
        feedCodex(line, date);
    else
        feedClaude(line, date);
}

void AgentChatBuilder::startTurn(const QString &prompt, const std::optional<QDateTime> &date)
{
    if (!m_chat.turns.isEmpty()) {
        // This reference must not be used after the append at the end, which may move the turns.
        ChatTurn &last = m_chat.turns.last();
        last.finished = true;
        // A call that never got its result is over with the turn: it did
        // not complete.
        for (ChatItem &item : last.items)
            for (ChatTool &tool : item.tools)
                if (tool.state == ChatTool::State::waiting) {
                    // Done and failed together mean that the call did not take effect, so its
                    // lines and file drop out of the turn's sums.
                    tool.state = ChatTool::State::done;
                    tool.failed = true;
                }
    }
    ChatTurn turn;
    // Taken before the append, so the id equals the turn's index. The turn that ensureTurn opens
    // keeps the default id 0, which is also its index.
    turn.id = m_chat.turns.size();
    turn.prompt = prompt;
    turn.start = date;
    turn.end = date;
    m_chat.turns.append(turn);
}

void AgentChatBuilder::ensureTurn(const std::optional<QDateTime> &date)
{
    if (!m_chat.turns.isEmpty())
        return;
    ChatTurn turn;
    turn.start = date;
    turn.end = date;
    m_chat.turns.append(turn);
}

void AgentChatBuilder::touch(const std::optional<QDateTime> &date)
{
    if (!date || m_chat.turns.isEmpty())
        return;
    // The start is set only once, by the first dated line, while the end follows each dated line.
    // An undated line leaves both alone.
    ChatTurn &turn = m_chat.turns.last();
    if (!turn.start)
        turn.start = date;
    turn.end = date;
}

void AgentChatBuilder::appendText(const QString &text, const std::optional<QDateTime> &date)
{
    // Must run before last() below, which needs a turn to return.
    ensureTurn(date);
    QList<ChatItem> &items = m_chat.turns.last().items;
    if (!items.isEmpty() && items.last().isText())
        items.last().text += QStringLiteral("\n\n") + text;
    else
        items.append(ChatItem::makeText(text));
    touch(date);
}

void AgentChatBuilder::appendTools(const QList<ChatTool> &tools, const std::optional<QString> &id,
                                   const std::optional<QDateTime> &date)
{
    // Returning this early means that an empty list neither opens a turn nor moves its end time.
    if (tools.isEmpty())
        return;
    ensureTurn(date);
    const qsizetype turn = m_chat.turns.size() - 1;
    QList<ChatItem> &items = m_chat.turns.last().items;
    qsizetype item = 0;
    qsizetype first = 0;
    if (!items.isEmpty() && items.last().isTools()) {
        item = items.size() - 1;
        // Read before the new tools are added, so it is the index of the first of them. With 3
        // tools already in the item, two more get the call positions 3 and 4.
        first = items.last().tools.size();
        items.last().tools += tools;
    } else {
        item = items.size();
        items.append(ChatItem::makeTools(tools));
    }
    if (id) {
        // Places are indices and not pointers, so they still hold when the lists grow or the
        // builder is copied. An id seen again replaces its earlier places.
        QList<Loc> places;
        places.reserve(tools.size());
        for (qsizetype j = 0; j < tools.size(); ++j)
            places.append(Loc{turn, item, first + j});
        m_calls.insert(*id, places);
    }
    touch(date);
}

void AgentChatBuilder::mutateTool(const Loc &loc, const std::function<void(ChatTool &)> &change)
{
    // Each level is checked before the next is entered, so a place that no longer fits the chat,
    // or that names a text item, changes nothing.
    if (loc.turn < 0 || loc.turn >= m_chat.turns.size())
        return;
    QList<ChatItem> &items = m_chat.turns[loc.turn].items;
    if (loc.item < 0 || loc.item >= items.size() || !items.at(loc.item).isTools())
        return;
    QList<ChatTool> &tools = items[loc.item].tools;
    if (loc.call < 0 || loc.call >= tools.size())
        return;
    change(tools[loc.call]);
}

QString AgentChatBuilder::relative(const QString &path) const
{
    if (!m_root || m_root->isEmpty() || path.isEmpty())
        return path;
    // The root as given is tried before its resolved form. Paths are compared as plain text, so
    // ".." and links inside the path are not worked out.
    for (const QString *candidate : {&*m_root, &m_resolvedRoot}) {
        if (candidate->isEmpty())
            continue;
        if (path == *candidate)
            return QStringLiteral(".");
        // The slash check keeps sibling folders out: with root /a/b, "/a/b/c.txt" becomes "c.txt",
        // but "/a/bc/d.txt" stays whole. The size check has to come before at().
        if (path.size() > candidate->size() && path.startsWith(*candidate)
            && path.at(candidate->size()) == QLatin1Char('/'))
            return path.mid(candidate->size() + 1);
    }
    return path;
}

QString AgentChatBuilder::shortCommand(const QString &command)
{
    // Drops one change of directory, and only when a command follows after "&&" or ";": "cd /w &&
    // make" becomes "make", while a lone "cd /w" stays.
    static const QRegularExpression leadingCd(QStringLiteral("^cd [^&;]+(&&|;)\\s*"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Trimmed first, so a line feed at the very end does not count as a second line.
    QString text = TextRules::trimmed(command);
    const QRegularExpressionMatch match = leadingCd.match(text);
    if (match.hasMatch())
        text.remove(0, match.capturedLength());
    const qsizetype feed = text.indexOf(QLatin1Char('\n'));
    if (feed < 0)
        return text;
    const QString first = text.left(feed);
    // Whole characters, not code units: the first line is always shorter
    // here, as the line feed itself is a character.
    if (TextRules::graphemeCount(first) < TextRules::graphemeCount(text))
        return first + QStringLiteral(" \u2026");
    return first;
}

AgentChatBuilder::Delta AgentChatBuilder::lineDelta(const QString &oldText, const QString &newText)
{
    // Splitting an empty text would give one empty line, which would then count as a deleted or
    // added line; an empty text must have none.
    const QStringList oldLines = oldText.isEmpty() ? QStringList() : oldText.split(QLatin1Char('\n'));
    const QStringList newLines = newText.isEmpty() ? QStringList() : newText.split(QLatin1Char('\n'));
    const qsizetype shorter = std::min(oldLines.size(), newLines.size());
    qsizetype p = 0;
    while (p < shorter && oldLines.at(p) == newLines.at(p))
        ++p;
    qsizetype oldEnd = oldLines.size();
    qsizetype newEnd = newLines.size();
    // Stopping at p keeps a line from being matched by both head and tail: from "a", "a" to "a",
    // the head takes one and the result is 0 added, 1 deleted.
    while (oldEnd > p && newEnd > p && oldLines.at(oldEnd - 1) == newLines.at(newEnd - 1)) {
        --oldEnd;
        --newEnd;
    }
    // What lies between head and tail counts in full, even lines found on both sides. From a, b, c
    // to a, x, y, c the head is 1 and the ends are 2 and 3, giving 2 added and 1 deleted.
    return Delta{newEnd - p, oldEnd - p};
}

qint64 AgentChatBuilder::lineCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // "a\nb" has one feed and "a\nb\n" has two, yet both count 2 lines.
    const qint64 feeds = text.count(QLatin1Char('\n'));
    return text.endsWith(QLatin1Char('\n')) ? feeds : feeds + 1;
}
