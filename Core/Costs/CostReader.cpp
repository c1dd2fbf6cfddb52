#include "Costs/CostReader.h"

#include "Costs/LogJson.h"
#include "Foundation/LogFile.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUnknownModel = u"desconhecido"_s;

// A token count: a JSON number as a whole number, its fraction dropped,
// held to 0 … TokenCount::kMax (a log cannot owe tokens, nor make the sums
// built on its counts overflow). Anything else, and a number that is not
// finite or does not fit, is 0.
qint64 count(const LogJson &json, const LogJson::Value &object, QLatin1StringView key)
{
    return TokenCount::clamped(LogJson::whole(json.member(object, key)).value_or(0));
}

bool digits(QByteArrayView text, qsizetype at, qsizetype n, int &value)
{
    if (at + n > text.size())
        return false;
    value = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The local calendar day of an instant (the far past for none). The C
// library takes a process-wide lock for every conversion to local time, so
// the day last found is kept with the instants it spans: the lines of a log
// mostly fall on the same day, and most of them need no conversion.
class LocalDays
{
public:
    QDate of(const QDateTime &when)
    {
        if (!when.isValid())
            return QDate(1, 1, 1);
        const qint64 ms = when.toMSecsSinceEpoch();
        if (m_day.isValid() && ms >= m_from && ms < m_to)
            return m_day;
        m_day = when.toLocalTime().date();
        m_from = m_day.startOfDay().toMSecsSinceEpoch();
        m_to = m_day.addDays(1).startOfDay().toMSecsSinceEpoch();
        // A day whose bounds cannot be told is looked up every time.
        if (m_from > ms || m_to <= ms)
            m_from = m_to = 0;
        return m_day;
    }

private:
    QDate m_day;
    qint64 m_from = 0;
    qint64 m_to = 0;
};

// The sums of one log's parse so far, and what the rules carry from line
// to line: the message pairs counted (Claude), the model and the last
// running totals (Codex). A copy goes on where the original stopped.
class Tally
{
public:
    explicit Tally(bool codex) : m_codex(codex) {}

    bool codex() const { return m_codex; }

    // `spare`: the bytes readable past the line (see LogJson::parse).
    void line(QByteArrayView line, const QDateTime &fallback, qsizetype spare = 0)
    {
        if (m_codex)
            codexLine(line, fallback, spare);
        else
            claudeLine(line, fallback, spare);
    }

    QList<UsageEntry> result() const
    {
        QList<UsageEntry> out;
        out.reserve(m_sums.size());
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            UsageEntry e{QDate::fromJulianDay(it.key().first).startOfDay(), it.key().second, it.value()};
            // A counter that fell (Codex) can leave a day short; a count
            // is never below 0, so no amount built on it is either.
            e.kinds.input = std::max<qint64>(e.kinds.input, 0);
            e.kinds.output = std::max<qint64>(e.kinds.output, 0);
            e.kinds.cacheWrite = std::max<qint64>(e.kinds.cacheWrite, 0);
            e.kinds.cacheRead = std::max<qint64>(e.kinds.cacheRead, 0);
            out.append(e);
        }
        std::sort(out.begin(), out.end(), [](const UsageEntry &a, const UsageEntry &b) {
            if (a.day != b.day)
                return a.day < b.day;
            return a.model < b.model;
        });
        return out;
    }

private:
    QDate dayOf(const LogJson::Value &record, const QDateTime &fallback)
    {
        const LogJson::Value &stamp = m_json.member(record, "timestamp"_L1);
        if (stamp.isString()) {
            // A time needs no decoding: an escape in it makes it no time.
            if (const auto when = CostReader::internetTime(stamp.raw))
                return m_days.of(*when);
        }
        return m_days.of(fallback);
    }

    TokenKinds &sum(QDate day, const QString &model) { return m_sums[{day.toJulianDay(), model}]; }

    void claudeLine(QByteArrayView line, const QDateTime &fallback, qsizetype spare)
    {
        if (!line.contains("\"usage\""_L1))
            return;
        // The record, its message and the message's usage.
        if (!m_json.parse(line, 2, spare))
            return;
        const LogJson::Value &record = m_json.root();
        const LogJson::Value &message = m_json.member(record, "message"_L1);
        if (!message.isObject())
            return;
        const LogJson::Value &usage = m_json.member(message, "usage"_L1);
        if (!usage.isObject())
            return;
        const LogJson::Value &type = m_json.member(record, "type"_L1);
        if (type.isString() && !LogJson::equals(type, "assistant"_L1))
            return;
        const LogJson::Value &modelValue = m_json.member(message, "model"_L1);
        const QString model = modelValue.isString() ? LogJson::text(modelValue) : kUnknownModel;
        if (model.startsWith(u'<'))
            return;
        // One reply of the model is written as one line per content block,
        // each with the reply's usage: the pair of message and request
        // counts once. Claude Code names the request "requestId", or, in
        // its newer transcripts, "requestRef".
        const LogJson::Value &id = m_json.member(message, "id"_L1);
        const LogJson::Value *request = &m_json.member(record, "requestId"_L1);
        if (!request->isString())
            request = &m_json.member(record, "requestRef"_L1);
        if (id.isString() && request->isString()) {
            const QString key = LogJson::text(id) + u':' + LogJson::text(*request);
            if (m_seen.contains(key))
                return;
            m_seen.insert(key);
        }
        TokenKinds k;
        k.input = count(m_json, usage, "input_tokens"_L1);
        k.output = count(m_json, usage, "output_tokens"_L1);
        k.cacheWrite = count(m_json, usage, "cache_creation_input_tokens"_L1);
        k.cacheRead = count(m_json, usage, "cache_read_input_tokens"_L1);
        sum(dayOf(record, fallback), model) += k;
    }

    void codexLine(QByteArrayView line, const QDateTime &fallback, qsizetype spare)
    {
        if (!line.contains("\"turn_context\""_L1) && !line.contains("\"token_count\""_L1))
            return;
        // The record, its payload, the payload's info and its totals.
        if (!m_json.parse(line, 3, spare))
            return;
        const LogJson::Value &record = m_json.root();
        const LogJson::Value &payload = m_json.member(record, "payload"_L1);
        if (!payload.isObject())
            return;
        const LogJson::Value &type = m_json.member(record, "type"_L1);
        if (LogJson::equals(type, "turn_context"_L1)) {
            const LogJson::Value &model = m_json.member(payload, "model"_L1);
            if (model.isString()) {
                const QString name = LogJson::text(model);
                if (!name.trimmed().isEmpty())
                    m_model = name;
            }
            return;
        }
        if (!LogJson::equals(type, "event_msg"_L1) || !LogJson::equals(m_json.member(payload, "type"_L1), "token_count"_L1))
            return;
        const LogJson::Value &info = m_json.member(payload, "info"_L1);
        if (!info.isObject())
            return;
        const LogJson::Value &totals = m_json.member(info, "total_token_usage"_L1);
        if (!totals.isObject())
            return;
        const qint64 cached = count(m_json, totals, "cached_input_tokens"_L1);
        const qint64 input = count(m_json, totals, "input_tokens"_L1);
        const qint64 output = count(m_json, totals, "output_tokens"_L1);
        const qint64 fresh = std::max<qint64>(input - cached, 0);

        qint64 baseFresh = m_fresh, baseCached = m_cached, baseOutput = m_output;
        // Totals that fell belong to a new session: counted from nothing.
        if (fresh + output + cached < baseFresh + baseCached + baseOutput)
            baseFresh = baseCached = baseOutput = 0;
        const qint64 dIn = fresh - baseFresh;
        const qint64 dOut = output - baseOutput;
        const qint64 dCached = cached - baseCached;
        if (dIn + dOut + dCached > 0) {
            sum(dayOf(record, fallback), m_model) += TokenKinds{dIn, dOut, 0, dCached};
        }
        m_fresh = fresh;
        m_cached = cached;
        m_output = output;
    }

    bool m_codex = false;
    // The parser's storage, kept for the next line (a copy starts afresh).
    LogJson m_json;
    LocalDays m_days;
    QHash<QPair<qint64, QString>, TokenKinds> m_sums;
    QSet<QString> m_seen;
    QString m_model = kUnknownModel;
    qint64 m_fresh = 0;
    qint64 m_cached = 0;
    qint64 m_output = 0;
};

QList<UsageEntry> parseWhole(QByteArrayView text, const QDateTime &fallback, bool codex)
{
    Tally tally(codex);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        if (end > at)
            tally.line(text.sliced(at, end - at), fallback, text.size() - end);
        at = end + 1;
    }
    return tally.result();
}

// Reads the complete lines of `file` from `cursor` to the size seen at open
// and hands on only those that hold one of `markers` (the parsers' raw
// pre-test): the markers are searched for across each chunk, so the many
// lines that cannot count are never split out one by one. Each line is
// handed on with the count of the chunk's bytes after it, so the parser
// reads it where it lies. A line longer than `maxLine` is passed over; an
// unfinished last line is left for the next read. False when the file
// cannot be read.
bool scanLines(const LogFile &file, LogCursor &cursor, std::uint64_t maxLine, const QList<QByteArrayView> &markers,
               const std::function<void(QByteArrayView, qsizetype)> &line)
{
    constexpr std::uint64_t chunkBytes = 4 << 20;
    std::uint64_t at = cursor.offset > file.size() ? 0 : cursor.offset;
    bool skipping = cursor.offset > file.size() ? false : cursor.skipping;
    QByteArray carry; // the unfinished line that began in an earlier chunk
    std::uint64_t carryStart = at;
    while (at < file.size()) {
        const auto data = file.read(at, std::min(chunkBytes, file.size() - at));
        if (!data)
            return false;
        if (data->isEmpty())
            break; // the file became shorter since it was opened
        QByteArray buffer;
        std::uint64_t bufferStart = at;
        if (carry.isEmpty()) {
            buffer = *data;
        } else {
            buffer = carry + *data;
            bufferStart = carryStart;
        }
        carry.clear();
        at += std::uint64_t(data->size());

        const char *begin = buffer.constData();
        const char *end = begin + buffer.size();
        const char *p = begin;
        if (skipping) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!lf)
                continue; // the long line goes on
            p = lf + 1;
            skipping = false;
        }
        // The complete lines are those up to the last line break.
        const char *lastLf = static_cast<const char *>(memrchr(p, '\n', size_t(end - p)));
        const char *complete = lastLf ? lastLf + 1 : p;
        // Where each marker is next found (the end when it is not): a
        // marker is searched for again only once the read has passed it.
        QVarLengthArray<const char *, 4> next(markers.size(), nullptr);
        while (p < complete) {
            const char *found = complete;
            for (qsizetype i = 0; i < markers.size(); ++i) {
                if (!next[i] || (next[i] < p && next[i] != complete)) {
                    const void *m = memmem(p, size_t(complete - p), markers[i].data(), size_t(markers[i].size()));
                    next[i] = m ? static_cast<const char *>(m) : complete;
                }
                found = std::min(found, next[i]);
            }
            if (found == complete)
                break;
            const char *startLf = static_cast<const char *>(memrchr(p, '\n', size_t(found - p)));
            const char *lineStart = startLf ? startLf + 1 : p;
            const char *lineEnd = static_cast<const char *>(std::memchr(found, '\n', size_t(complete - found)));
            if (std::uint64_t(lineEnd - lineStart) <= maxLine)
                line(QByteArrayView(lineStart, lineEnd - lineStart), end - lineEnd);
            p = lineEnd + 1;
        }
        // What follows the last line break is carried into the next chunk,
        // unless it is already too long to keep.
        const std::uint64_t rest = std::uint64_t(end - complete);
        if (rest > maxLine) {
            skipping = true;
        } else if (rest > 0) {
            carry = QByteArray(complete, qsizetype(rest));
            carryStart = bufferStart + std::uint64_t(complete - begin);
        }
    }
    cursor = carry.isEmpty() ? LogCursor{at, skipping} : LogCursor{carryStart, false};
    return true;
}

// How many bytes before the read position are kept to tell a log that
// grew from one rewritten under the same name.
constexpr std::uint64_t kMarkBytes = 64;

struct Cached
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    qint64 mtimeNs = 0;
    LogCursor cursor;
    QByteArray mark; // the bytes just before cursor.offset
    Tally tally{false};
    QList<UsageEntry> entries;
};

QMutex &lock()
{
    static QMutex m;
    return m;
}

QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> c;
    return c;
}

std::atomic<std::uint64_t> g_bytesRead{0};

void forget(const QString &path)
{
    QMutexLocker guard(&lock());
    cache().remove(path);
}

} // namespace

std::optional<QDateTime> CostReader::internetTime(QByteArrayView t)
{
    int year, month, day, hour, minute, second;
    if (!digits(t, 0, 4, year) || t.size() < 19 || t[4] != '-' || !digits(t, 5, 2, month) || t[7] != '-'
        || !digits(t, 8, 2, day) || (t[10] != 'T' && t[10] != 't') || !digits(t, 11, 2, hour) || t[13] != ':'
        || !digits(t, 14, 2, minute) || t[16] != ':' || !digits(t, 17, 2, second))
        return std::nullopt;
    qsizetype at = 19;
    int msec = 0;
    if (at < t.size() && t[at] == '.') {
        ++at;
        const qsizetype from = at;
        int scale = 100;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
            msec += (t[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == from)
            return std::nullopt;
    }
    if (at >= t.size())
        return std::nullopt;
    int offset = 0;
    if (t[at] == 'Z' || t[at] == 'z') {
        ++at;
    } else if (t[at] == '+' || t[at] == '-') {
        int oh, om;
        if (!digits(t, at + 1, 2, oh) || at + 3 >= t.size() || t[at + 3] != ':' || !digits(t, at + 4, 2, om)
            || oh > 23 || om > 59)
            return std::nullopt;
        offset = (oh * 60 + om) * 60 * (t[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != t.size())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

QList<UsageEntry> CostReader::parseClaude(QByteArrayView text, const QDateTime &fallbackDay)
{
    return parseWhole(text, fallbackDay, false);
}

QList<UsageEntry> CostReader::parseCodex(QByteArrayView text, const QDateTime &fallbackDay)
{
    return parseWhole(text, fallbackDay, true);
}

QList<UsageEntry> CostReader::entries(const QString &path, AgentKind agent, const Opener &open)
{
    const bool codex = agent == AgentKind::codex;
    LogFile file;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    qint64 mtimeNs = 0;
    if (open) {
        // Looked at through the file the opener gave, never the name.
        if (path.isEmpty() || !open(file)) {
            forget(path);
            return {};
        }
        device = file.device();
        inode = file.inode();
        size = file.size();
        mtimeNs = file.modifiedNs();
    } else {
        struct stat info;
        // lstat: a link under the log's name is not followed, and with a
        // fifo or device nothing is opened at all.
        if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            forget(path);
            return {};
        }
        device = std::uint64_t(info.st_dev);
        inode = std::uint64_t(info.st_ino);
        size = std::uint64_t(info.st_size);
        mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }

    std::optional<Cached> base;
    {
        QMutexLocker guard(&lock());
        const auto it = cache().constFind(path);
        if (it != cache().cend() && it->tally.codex() == codex && it->device == device && it->inode == inode) {
            if (it->size == size && it->mtimeNs == mtimeNs)
                return it->entries;
            if (size > it->size)
                base = *it; // shares the sums until they change
        }
    }

    if (!open && !file.open(path)) {
        forget(path);
        return {};
    }
    Cached next;
    if (base && base->device == file.device() && base->inode == file.inode() && file.size() > base->size) {
        // Only a log whose bytes before the read position are unchanged
        // grew; anything else is read again from the start.
        const std::uint64_t from = base->cursor.offset - std::min(base->cursor.offset, kMarkBytes);
        const auto mark = file.read(from, base->cursor.offset - from);
        if (mark && *mark == base->mark)
            next = std::move(*base);
    }
    next.device = file.device();
    next.inode = file.inode();
    next.size = file.size();
    next.mtimeNs = mtimeNs;
    if (next.cursor.offset == 0)
        next.tally = Tally(codex);

    const QDateTime fallback = QDateTime::fromMSecsSinceEpoch(mtimeNs / 1000000, Qt::UTC);
    const std::uint64_t startedAt = next.cursor.offset;
    static const QList<QByteArrayView> claudeMarkers = {"\"usage\""};
    static const QList<QByteArrayView> codexMarkers = {"\"turn_context\"", "\"token_count\""};
    const bool read = scanLines(file, next.cursor, maxLineBytes, codex ? codexMarkers : claudeMarkers,
                                [&](QByteArrayView line, qsizetype spare) { next.tally.line(line, fallback, spare); });
    if (!read) {
        forget(path);
        return {};
    }
    g_bytesRead += std::min(next.cursor.offset, next.size) - std::min(startedAt, next.size);
    {
        const std::uint64_t from = next.cursor.offset - std::min(next.cursor.offset, kMarkBytes);
        next.mark = file.read(from, next.cursor.offset - from).value_or(QByteArray());
    }

    // A last line without its line break may still be being written: it
    // counts now, but the parse goes on from its start next time.
    std::optional<Tally> withTail;
    if (!next.cursor.skipping && next.cursor.offset < next.size && next.size - next.cursor.offset <= maxLineBytes) {
        if (const auto tail = file.read(next.cursor.offset, next.size - next.cursor.offset); tail && !tail->isEmpty()) {
            withTail = next.tally;
            withTail->line(*tail, fallback);
        }
    }
    next.entries = withTail ? withTail->result() : next.tally.result();

    const QList<UsageEntry> out = next.entries;
    QMutexLocker guard(&lock());
    cache().insert(path, std::move(next));
    return out;
}

void CostReader::keepOnly(const QSet<QString> &paths)
{
    QMutexLocker guard(&lock());
    for (auto it = cache().begin(); it != cache().end();) {
        if (paths.contains(it.key()))
            ++it;
        else
            it = cache().erase(it);
    }
}

void CostReader::clear()
{
    QMutexLocker guard(&lock());
    cache().clear();
}

qsizetype CostReader::cachedCount()
{
    QMutexLocker guard(&lock());
    return cache().size();
}

std::uint64_t CostReader::bytesRead()
{
    return g_bytesRead.load();
}
