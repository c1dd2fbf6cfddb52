#include "Costs/CostReader.h"

#include "Foundation/LogFile.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUnknownModel = u"desconhecido"_s;

// A token count: a JSON number as a whole number, its fraction dropped.
// Anything else, and a number that is not finite or does not fit, is 0.
qint64 count(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(none);
    if (whole != none)
        return whole;
    const double number = value.toDouble();
    // 2^63 itself does not fit; checked before anything is converted.
    if (!std::isfinite(number) || std::fabs(number) >= 9223372036854775808.0)
        return 0;
    return qint64(std::trunc(number));
}

// The line as a JSON object; none when it is not one. Bytes that are not
// UTF-8 are replaced rather than losing the line.
std::optional<QJsonObject> object(QByteArrayView line)
{
    const QByteArray bytes = QByteArray::fromRawData(line.data(), line.size());
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::IllegalUTF8String)
        doc = QJsonDocument::fromJson(QString::fromUtf8(line).toUtf8(), &error);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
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

// The local calendar day of an instant (the far past for none).
QDate localDay(const QDateTime &when)
{
    if (!when.isValid())
        return QDate(1, 1, 1);
    return when.toLocalTime().date();
}

// The sums of one log's parse so far, and what the rules carry from line
// to line: the message pairs counted (Claude), the model and the last
// running totals (Codex). A copy goes on where the original stopped.
class Tally
{
public:
    explicit Tally(bool codex) : m_codex(codex) {}

    bool codex() const { return m_codex; }

    void line(QByteArrayView line, const QDateTime &fallback)
    {
        if (m_codex)
            codexLine(line, fallback);
        else
            claudeLine(line, fallback);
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
    static QDate dayOf(const QJsonObject &record, const QDateTime &fallback)
    {
        const QJsonValue stamp = record.value("timestamp"_L1);
        if (stamp.isString()) {
            if (const auto when = CostReader::internetTime(stamp.toString().toUtf8()))
                return localDay(*when);
        }
        return localDay(fallback);
    }

    TokenKinds &sum(QDate day, const QString &model) { return m_sums[{day.toJulianDay(), model}]; }

    void claudeLine(QByteArrayView line, const QDateTime &fallback)
    {
        if (!line.contains("\"usage\""_L1))
            return;
        const auto record = object(line);
        if (!record)
            return;
        const QJsonValue messageValue = record->value("message"_L1);
        if (!messageValue.isObject())
            return;
        const QJsonObject message = messageValue.toObject();
        const QJsonValue usageValue = message.value("usage"_L1);
        if (!usageValue.isObject())
            return;
        const QJsonValue type = record->value("type"_L1);
        if (type.isString() && type.toString() != "assistant"_L1)
            return;
        const QJsonValue modelValue = message.value("model"_L1);
        const QString model = modelValue.isString() ? modelValue.toString() : kUnknownModel;
        if (model.startsWith(u'<'))
            return;
        // One reply of the model is written as one line per content block,
        // each with the reply's usage: the pair of message and request
        // counts once. Claude Code names the request "requestId", or, in
        // its newer transcripts, "requestRef".
        const QJsonValue id = message.value("id"_L1);
        QJsonValue request = record->value("requestId"_L1);
        if (!request.isString())
            request = record->value("requestRef"_L1);
        if (id.isString() && request.isString()) {
            const QString key = id.toString() + u':' + request.toString();
            if (m_seen.contains(key))
                return;
            m_seen.insert(key);
        }
        const QJsonObject usage = usageValue.toObject();
        // A transcript cannot owe tokens: a negative count counts 0.
        TokenKinds k;
        k.input = std::max<qint64>(count(usage, "input_tokens"_L1), 0);
        k.output = std::max<qint64>(count(usage, "output_tokens"_L1), 0);
        k.cacheWrite = std::max<qint64>(count(usage, "cache_creation_input_tokens"_L1), 0);
        k.cacheRead = std::max<qint64>(count(usage, "cache_read_input_tokens"_L1), 0);
        sum(dayOf(*record, fallback), model) += k;
    }

    void codexLine(QByteArrayView line, const QDateTime &fallback)
    {
        if (!line.contains("\"turn_context\""_L1) && !line.contains("\"token_count\""_L1))
            return;
        const auto record = object(line);
        if (!record)
            return;
        const QJsonValue payloadValue = record->value("payload"_L1);
        if (!payloadValue.isObject())
            return;
        const QJsonObject payload = payloadValue.toObject();
        const QJsonValue type = record->value("type"_L1);
        if (type.isString() && type.toString() == "turn_context"_L1) {
            const QJsonValue model = payload.value("model"_L1);
            if (model.isString() && !model.toString().trimmed().isEmpty())
                m_model = model.toString();
            return;
        }
        if (!type.isString() || type.toString() != "event_msg"_L1
            || payload.value("type"_L1).toString() != "token_count"_L1)
            return;
        const QJsonValue info = payload.value("info"_L1);
        if (!info.isObject())
            return;
        const QJsonValue totalsValue = info.toObject().value("total_token_usage"_L1);
        if (!totalsValue.isObject())
            return;
        const QJsonObject totals = totalsValue.toObject();
        // Clamped so that sums of the counters cannot overflow.
        constexpr qint64 cap = qint64(1) << 60;
        const qint64 cached = std::clamp<qint64>(count(totals, "cached_input_tokens"_L1), -cap, cap);
        const qint64 input = std::clamp<qint64>(count(totals, "input_tokens"_L1), -cap, cap);
        const qint64 output = std::clamp<qint64>(count(totals, "output_tokens"_L1), -cap, cap);
        const qint64 fresh = std::max<qint64>(input - cached, 0);

        qint64 baseFresh = m_fresh, baseCached = m_cached, baseOutput = m_output;
        // Totals that fell belong to a new session: counted from nothing.
        if (fresh + output + cached < baseFresh + baseCached + baseOutput)
            baseFresh = baseCached = baseOutput = 0;
        const qint64 dIn = fresh - baseFresh;
        const qint64 dOut = output - baseOutput;
        const qint64 dCached = cached - baseCached;
        if (dIn + dOut + dCached > 0) {
            TokenKinds &k = sum(dayOf(*record, fallback), m_model);
            k.input += dIn;
            k.output += dOut;
            k.cacheRead += dCached;
        }
        m_fresh = fresh;
        m_cached = cached;
        m_output = output;
    }

    bool m_codex = false;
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
            tally.line(text.sliced(at, end - at), fallback);
        at = end + 1;
    }
    return tally.result();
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

QList<UsageEntry> CostReader::entries(const QString &path, AgentKind agent)
{
    const bool codex = agent == AgentKind::codex;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // lstat: a link under the log's name is not followed, and with a fifo
    // or device nothing is opened at all.
    if (path.isEmpty() || ::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        forget(path);
        return {};
    }
    const qint64 mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;

    std::optional<Cached> base;
    {
        QMutexLocker guard(&lock());
        const auto it = cache().constFind(path);
        if (it != cache().cend() && it->tally.codex() == codex && it->device == std::uint64_t(info.st_dev)
            && it->inode == std::uint64_t(info.st_ino)) {
            if (it->size == std::uint64_t(info.st_size) && it->mtimeNs == mtimeNs)
                return it->entries;
            if (std::uint64_t(info.st_size) > it->size)
                base = *it; // shares the sums until they change
        }
    }

    LogFile file;
    if (!file.open(path)) {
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
    const auto read = file.readLines(next.cursor, std::numeric_limits<std::uint64_t>::max(), maxLineBytes,
                                     [&](QByteArrayView line, std::uint64_t) { next.tally.line(line, fallback); });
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
