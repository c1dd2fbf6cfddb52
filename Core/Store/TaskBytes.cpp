#include "Store/TaskBytes.h"

#include "Model/JsonFields.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentMap>

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TaskBytes {

namespace {

namespace dom = simdjson::dom;

// Far deeper than anything the app writes, and far below the general
// reader's own limit, so a document this reader walks is one the general
// reader takes whole as well.
constexpr int depthLimit = 64;

// The largest integer read here: every such number is exact in a double and
// in a 64-bit integer alike.
constexpr qint64 integerBound = 1'000'000'000'000'000;

// The bytes simdjson may read past the end of what it parses.
constexpr qsizetype padding = simdjson::SIMDJSON_PADDING;

// A parser's buffers grow to the largest element it has read; past this
// they are let go once that element is read, so one huge task does not
// keep its size in every thread for the rest of the run.
constexpr std::size_t keptCapacity = std::size_t(8) << 20;

// The element's bytes, one JSON value, parsed whole (and so checked
// whole: UTF-8, escapes, numbers, structure) by this thread's parser; `read`
// is handed its root and answers whether the value was in the app's form.
// `spare` is how many bytes can be read past the end of `bytes`: with fewer
// than simdjson reads past it, the bytes are copied once into this thread's
// padded buffer.
template <typename Read>
bool withElement(QByteArrayView bytes, qsizetype spare, Read read)
{
    thread_local dom::parser parser;
    thread_local std::vector<char> copy;
    const char *data = bytes.data();
    if (spare < padding) {
        copy.resize(std::size_t(bytes.size() + padding));
        std::memcpy(copy.data(), bytes.data(), std::size_t(bytes.size()));
        data = copy.data();
    }
    dom::element root;
    bool whole = !parser.parse(data, std::size_t(bytes.size()), false).get(root) && read(root);
    if (parser.capacity() > keptCapacity)
        parser = dom::parser();
    if (copy.size() > keptCapacity)
        std::vector<char>().swap(copy);
    return whole;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks the document's outline: the members of its top level and the
// elements of its task list, strings and nesting followed, without judging
// the values (simdjson and the general reader do that).
class Scanner
{
public:
    Scanner(const char *begin, const char *end) : p(begin), e(end) {}

    const char *p;
    const char *e;

    void ws()
    {
        while (p < e && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    bool eat(char c)
    {
        ws();
        if (p < e && *p == c) {
            ++p;
            return true;
        }
        return false;
    }

    // A member's name and the colon after it. Names with escapes are left
    // to the general reader (two spellings could then name one member).
    bool key(QByteArrayView &out)
    {
        ws();
        if (p >= e || *p != '"')
            return false;
        const char *start = ++p;
        while (p < e && *p != '"') {
            if (*p == '\\' || static_cast<unsigned char>(*p) < 0x20)
                return false;
            ++p;
        }
        if (p >= e)
            return false;
        out = QByteArrayView(start, p - start);
        ++p;
        return eat(':');
    }

    // Skips one value of any kind, strings and nesting followed, without
    // judging it: what is skipped is read by a reader that does.
    bool skip(int depth)
    {
        ws();
        if (p >= e)
            return false;
        const char c = *p;
        if (c == '"')
            return skipText();
        if (c == '{' || c == '[') {
            if (depth >= depthLimit)
                return false;
            const char close = c == '{' ? '}' : ']';
            ++p;
            if (eat(close))
                return true;
            do {
                if (c == '{') {
                    ws();
                    if (!skipText() || !eat(':'))
                        return false;
                }
                if (!skip(depth + 1))
                    return false;
            } while (eat(','));
            return eat(close);
        }
        const char *start = p;
        while (p < e && (isDigit(*p) || (*p >= 'a' && *p <= 'z') || *p == '-' || *p == '+' || *p == '.' || *p == 'E'))
            ++p;
        return p > start;
    }

private:
    bool skipText()
    {
        if (p >= e || *p != '"')
            return false;
        ++p;
        while (p < e) {
            const void *hit = std::memchr(p, '"', size_t(e - p));
            if (!hit)
                return false;
            const char *quote = static_cast<const char *>(hit);
            // The quote ends the text unless an odd number of backslashes
            // stands right before it.
            const char *back = quote;
            while (back > p && back[-1] == '\\')
                --back;
            p = quote + 1;
            if ((quote - back) % 2 == 0)
                return true;
        }
        return false;
    }
};

// What a text holds that the general reader reads otherwise or refuses:
// a NUL, or one of Unicode's noncharacters (some JSON readers refuse them).
// The text is valid UTF-8 (simdjson checked it). `ascii` tells whether
// every byte is below 0x80.
bool plainText(std::string_view s, bool &ascii)
{
    ascii = true;
    const auto *u = reinterpret_cast<const unsigned char *>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = u[i];
        if (c < 0x80) {
            if (c == 0)
                return false;
            continue;
        }
        ascii = false;
        if (c == 0xEF && i + 2 < n) {
            // U+FDD0 … U+FDEF, U+FFFE, U+FFFF.
            if ((u[i + 1] == 0xB7 && u[i + 2] >= 0x90 && u[i + 2] <= 0xAF)
                || (u[i + 1] == 0xBF && (u[i + 2] == 0xBE || u[i + 2] == 0xBF)))
                return false;
        } else if (c >= 0xF0 && i + 3 < n) {
            // U+1FFFE, U+1FFFF … U+10FFFE, U+10FFFF.
            if ((u[i + 1] & 0x0F) == 0x0F && u[i + 2] == 0xBF && (u[i + 3] == 0xBE || u[i + 3] == 0xBF))
                return false;
        }
    }
    return true;
}

// Reads the values of one element in the app's own form; anything else
// (another type, a null, a number written otherwise) is refused.
class Decoder
{
public:
    // Above 0: no text is kept longer than one character past this, so a
    // huge text is never built whole; boundTexts then cuts what is over.
    qsizetype textLimit = 0;

    // A text; when it is plain ASCII equal to `same`, `same` itself is
    // taken (shared, nothing new allocated): a step's parent is the commit
    // of the step before.
    bool text(dom::element v, QString &out, const QString &same = QString()) const
    {
        std::string_view s;
        if (v.get_string().get(s))
            return false;
        bool ascii = true;
        if (!plainText(s, ascii))
            return false;
        if (textLimit > 0) {
            // Enough bytes for one character past the limit, whatever
            // their lengths.
            const std::size_t kept = std::size_t(textLimit + 2) * 4;
            if (s.size() > kept)
                s = s.substr(0, kept);
        }
        if (ascii) {
            const QLatin1StringView read(s.data(), qsizetype(s.size()));
            if (!same.isEmpty() && same == read)
                out = same;
            else
                out = QString(read);
        } else {
            out = QString::fromUtf8(s.data(), qsizetype(s.size()));
        }
        if (textLimit > 0 && out.size() > textLimit + 1)
            out.truncate(textLimit + 1);
        return true;
    }

    // A whole number written without a fraction or an exponent, below
    // integerBound either way.
    static bool integer(dom::element v, qint64 &out)
    {
        if (!v.is_int64())
            return false;
        const int64_t value = v.get_int64().value_unsafe();
        if (value <= -integerBound || value >= integerBound)
            return false;
        out = value;
        return true;
    }

    static bool number(dom::element v, double &out)
    {
        if (v.is_int64()) {
            qint64 whole = 0;
            if (!integer(v, whole))
                return false;
            out = double(whole);
            return true;
        }
        if (v.type() != dom::element_type::DOUBLE)
            return false;
        const double value = v.get_double().value_unsafe();
        // -0 the general reader may read as 0.
        if (value == 0 && std::signbit(value))
            return false;
        out = value;
        return true;
    }

    static bool boolean(dom::element v, bool &out) { return !v.get_bool().get(out); }

    bool uuid(dom::element v, QUuid &out) const
    {
        QString raw;
        if (!text(v, raw))
            return false;
        const std::optional<QUuid> id = Json::uuidFromText(raw);
        if (!id)
            return false;
        out = *id;
        return true;
    }

    bool date(dom::element v, QDateTime &out) const
    {
        QString raw;
        if (!text(v, raw))
            return false;
        std::optional<QDateTime> moment = Json::dateFromText(raw);
        if (!moment)
            return false;
        out = std::move(*moment);
        return true;
    }
};

// Reads an object member by member: `member` is told each name and value
// and reads it, answering false for a name it does not know or a value it
// cannot read.
template <typename Member>
bool readObject(dom::element v, Member member)
{
    dom::object object;
    if (v.get_object().get(object))
        return false;
    for (const dom::key_value_pair field : object) {
        if (!member(field.key, field.value))
            return false;
    }
    return true;
}

template <typename Element>
bool readArray(dom::element v, Element element)
{
    dom::array array;
    if (v.get_array().get(array))
        return false;
    for (const dom::element item : array) {
        if (!element(item))
            return false;
    }
    return true;
}

// The bit of a member name within `names`, or -1; a name seen before gives
// -1 too, so that a repeated member is left to the general reader.
template <size_t N>
int take(const QByteArrayView (&names)[N], std::string_view name, quint64 &seen)
{
    const QByteArrayView key(name.data(), qsizetype(name.size()));
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == key) {
            const quint64 bit = quint64(1) << i;
            if (seen & bit)
                return -1;
            seen |= bit;
            return int(i);
        }
    }
    return -1;
}

template <size_t N>
constexpr quint64 allOf()
{
    return N >= 64 ? ~quint64(0) : (quint64(1) << N) - 1;
}

using Value = dom::element;
using Name = std::string_view;

bool optionalText(const Decoder &d, Value v, std::optional<QString> &out)
{
    QString value;
    if (!d.text(v, value))
        return false;
    out = std::move(value);
    return true;
}

bool optionalInteger(const Decoder &, Value v, std::optional<qint64> &out)
{
    qint64 value = 0;
    if (!Decoder::integer(v, value))
        return false;
    out = value;
    return true;
}

bool optionalBool(const Decoder &, Value v, std::optional<bool> &out)
{
    bool value = false;
    if (!Decoder::boolean(v, value))
        return false;
    out = value;
    return true;
}

bool optionalUuid(const Decoder &d, Value v, std::optional<QUuid> &out)
{
    QUuid value;
    if (!d.uuid(v, value))
        return false;
    out = value;
    return true;
}

bool optionalDate(const Decoder &d, Value v, std::optional<QDateTime> &out)
{
    QDateTime value;
    if (!d.date(v, value))
        return false;
    out = std::move(value);
    return true;
}

// The small records of a task and its steps: every member is required, as
// their own readers want it.

bool readTestResult(const Decoder &d, Value v, std::optional<TestResult> &out)
{
    static constexpr QByteArrayView names[] = {"passed", "command", "seconds", "tail", "date"};
    TestResult value;
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return Decoder::boolean(m, value.passed);
        case 1: return d.text(m, value.command);
        case 2: return Decoder::number(m, value.seconds);
        case 3: return d.text(m, value.tail);
        case 4: return d.date(m, value.date);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readReview(const Decoder &d, Value v, std::optional<StepReview> &out)
{
    static constexpr QByteArrayView names[] = {"reviewer", "text", "date"};
    StepReview value;
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return d.text(m, value.reviewer);
        case 1: return d.text(m, value.text);
        case 2: return d.date(m, value.date);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readFlows(const Decoder &d, Value v, std::optional<QList<FlowResult>> &out)
{
    static constexpr QByteArrayView names[] = {"name", "passed", "message"};
    QList<FlowResult> flows;
    const bool read = readArray(v, [&](Value item) {
        FlowResult flow;
        quint64 seen = 0;
        const bool whole = readObject(item, [&](Name name, Value m) {
            switch (take(names, name, seen)) {
            case 0: return d.text(m, flow.name);
            case 1: return Decoder::boolean(m, flow.passed);
            case 2: return d.text(m, flow.message);
            default: return false;
            }
        });
        if (!whole || seen != allOf<std::size(names)>())
            return false;
        flows.append(std::move(flow));
        return true;
    });
    if (!read)
        return false;
    out = std::move(flows);
    return true;
}

bool readFork(const Decoder &d, Value v, std::optional<ForkInfo> &out)
{
    static constexpr QByteArrayView names[] = {"taskID", "turnIndex"};
    ForkInfo value;
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return d.uuid(m, value.taskID);
        case 1: return Decoder::integer(m, value.turnIndex);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = value;
    return true;
}

bool readPlan(const Decoder &d, Value v, std::optional<QList<PlanNote>> &out)
{
    static constexpr QByteArrayView names[] = {"id", "date", "text"};
    QList<PlanNote> notes;
    const bool read = readArray(v, [&](Value item) {
        PlanNote note;
        quint64 seen = 0;
        const bool whole = readObject(item, [&](Name name, Value m) {
            switch (take(names, name, seen)) {
            case 0: return d.uuid(m, note.id);
            case 1: return d.date(m, note.date);
            case 2: return d.text(m, note.text);
            default: return false;
            }
        });
        if (!whole || seen != allOf<std::size(names)>())
            return false;
        notes.append(std::move(note));
        return true;
    });
    if (!read)
        return false;
    out = std::move(notes);
    return true;
}

bool readTodos(const Decoder &, Value v, std::optional<TodoProgress> &out)
{
    static constexpr QByteArrayView names[] = {"done", "total"};
    TodoProgress value;
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return Decoder::integer(m, value.done);
        case 1: return Decoder::integer(m, value.total);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = value;
    return true;
}

bool readIssue(const Decoder &d, Value v, std::optional<IssueRef> &out)
{
    static constexpr QByteArrayView names[] = {"number", "title", "url"};
    IssueRef value;
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return Decoder::integer(m, value.number);
        case 1: return d.text(m, value.title);
        case 2: return d.text(m, value.url);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readTextList(const Decoder &d, Value v, std::optional<QStringList> &out)
{
    QStringList texts;
    const bool read = readArray(v, [&](Value item) {
        QString text;
        if (!d.text(item, text))
            return false;
        texts.append(std::move(text));
        return true;
    });
    if (!read)
        return false;
    out = std::move(texts);
    return true;
}

template <typename Enum, typename FromRaw>
bool readEnum(const Decoder &d, Value v, Enum &out, FromRaw fromRaw)
{
    QString raw;
    if (!d.text(v, raw))
        return false;
    const std::optional<Enum> value = fromRaw(raw);
    if (!value)
        return false;
    out = *value;
    return true;
}

// A step: the members its writer always writes are all required here.
// `turn` starts as a blank; `before` is the commit the step most likely
// starts from.
bool readTurn(const Decoder &d, Value v, Turn &turn, const QString &before)
{
    static constexpr QByteArrayView names[] = {
        "id",   "index",  "commit", "parent", "date",         "kind",    "added",  "deleted",
        "files", "prompt", "summary", "restoredFrom", "aiTitle", "tests", "review", "flows",
    };
    constexpr quint64 written = allOf<9>();
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return d.uuid(m, turn.id);
        case 1: return Decoder::integer(m, turn.index);
        case 2: return d.text(m, turn.commit);
        case 3: return d.text(m, turn.parent, before);
        case 4: return d.date(m, turn.date);
        case 5: return readEnum(d, m, turn.kind, turnKindFromRaw);
        case 6: return Decoder::integer(m, turn.added);
        case 7: return Decoder::integer(m, turn.deleted);
        case 8: return Decoder::integer(m, turn.files);
        case 9: return optionalText(d, m, turn.prompt);
        case 10: return optionalText(d, m, turn.summary);
        case 11: return optionalInteger(d, m, turn.restoredFrom);
        case 12: return optionalText(d, m, turn.aiTitle);
        case 13: return readTestResult(d, m, turn.tests);
        case 14: return readReview(d, m, turn.review);
        case 15: return readFlows(d, m, turn.flows);
        default: return false;
        }
    });
    return read && (seen & written) == written;
}

// Default-built records draw a fresh id and read the clock; every record
// read here gets both from the file, so they start as copies of one blank.
const Turn &blankTurn()
{
    static const Turn blank;
    return blank;
}

const TaskItem &blankTask()
{
    static const TaskItem blank;
    return blank;
}

// `t` starts as a blank.
bool readTaskAt(const Decoder &d, Value v, TaskItem &t)
{
    static constexpr QByteArrayView names[] = {
        "id",         "projectID",   "title",       "agent",    "branch",       "worktree",    "baseCommit",
        "status",     "turns",       "x",           "y",        "launched",     "archived",    "createdAt",
        "forkedFrom", "pendingPrompt", "lastMessage", "profileID", "parentID",   "maestroFlag", "plan",
        "transcriptPath", "initialPrompt", "demo",  "tokens",   "todos",        "issue",       "raceID",
        "prURL",      "prPushedTurn", "prSeen",     "deliveredAt", "port",      "planFirst",
        "codexLog",
    };
    // Everything up to createdAt is always written.
    constexpr quint64 written = allOf<14>();
    const Turn &blank = blankTurn();
    quint64 seen = 0;
    const bool read = readObject(v, [&](Name name, Value m) {
        switch (take(names, name, seen)) {
        case 0: return d.uuid(m, t.id);
        case 1: return d.uuid(m, t.projectID);
        case 2: return d.text(m, t.title);
        case 3: return readEnum(d, m, t.agent, agentKindFromRaw);
        case 4: return d.text(m, t.branch);
        case 5: return d.text(m, t.worktree);
        case 6: return d.text(m, t.baseCommit);
        case 7: return readEnum(d, m, t.status, taskStatusFromRaw);
        case 8:
            return readArray(m, [&](Value item) {
                const QString before = t.turns.isEmpty() ? t.baseCommit : t.turns.constLast().commit;
                t.turns.append(blank);
                return readTurn(d, item, t.turns.last(), before);
            });
        case 9: return Decoder::number(m, t.x);
        case 10: return Decoder::number(m, t.y);
        case 11: return Decoder::boolean(m, t.launched);
        case 12: return Decoder::boolean(m, t.archived);
        case 13: return d.date(m, t.createdAt);
        case 14: return readFork(d, m, t.forkedFrom);
        case 15: return optionalText(d, m, t.pendingPrompt);
        case 16: return optionalText(d, m, t.lastMessage);
        case 17: return optionalUuid(d, m, t.profileID);
        case 18: return optionalUuid(d, m, t.parentID);
        case 19: return optionalBool(d, m, t.maestroFlag);
        case 20: return readPlan(d, m, t.plan);
        case 21: return optionalText(d, m, t.transcriptPath);
        case 22: return optionalText(d, m, t.initialPrompt);
        case 23: return optionalBool(d, m, t.demo);
        case 24: return optionalInteger(d, m, t.tokens);
        case 25: return readTodos(d, m, t.todos);
        case 26: return readIssue(d, m, t.issue);
        case 27: return optionalUuid(d, m, t.raceID);
        case 28: return optionalText(d, m, t.prURL);
        case 29: return optionalInteger(d, m, t.prPushedTurn);
        case 30: return readTextList(d, m, t.prSeen);
        case 31: return optionalDate(d, m, t.deliveredAt);
        case 32: return optionalInteger(d, m, t.port);
        case 33: return optionalBool(d, m, t.planFirst);
        case 34: return optionalText(d, m, t.codexLog);
        default: return false;
        }
    });
    return read && (seen & written) == written;
}

// The task one element's bytes hold, `spare` bytes readable past them.
std::optional<TaskItem> decodeTask(QByteArrayView element, qsizetype spare, qsizetype textLimit)
{
    Decoder d;
    d.textLimit = textLimit;
    TaskItem task = blankTask();
    if (!withElement(element, spare, [&](Value root) { return readTaskAt(d, root, task); }))
        return std::nullopt;
    return task;
}

// The file's bytes a piece at a time, with room past them for simdjson to
// read: the elements are parsed where they lie, never copied first.
class Buffer
{
public:
    Buffer() : m_bytes(std::size_t(padding)) {}

    const char *data() const { return m_bytes.data(); }
    qsizetype size() const { return m_used; }
    // How many bytes can be read past `end`, a place in the buffer.
    qsizetype spareAfter(const char *end) const { return qsizetype(m_bytes.data() + m_bytes.size() - end); }

    void drop(qsizetype n)
    {
        std::memmove(m_bytes.data(), m_bytes.data() + n, std::size_t(m_used - n));
        m_used -= n;
    }

    // Room for `n` more bytes at the end; `commit` then counts those read.
    char *room(qsizetype n)
    {
        const std::size_t needed = std::size_t(m_used + n + padding);
        if (m_bytes.size() < needed)
            m_bytes.resize(needed);
        return m_bytes.data() + m_used;
    }
    void commit(qsizetype n) { m_used += n; }

private:
    std::vector<char> m_bytes;
    qsizetype m_used = 0;
};

} // namespace

std::optional<TaskItem> readTask(QByteArrayView element, qsizetype textLimit)
{
    return decodeTask(element, 0, textLimit);
}

namespace {

bool bound(QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return false;
    // Never half of a pair of surrogates.
    qsizetype keep = limit;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    text = text.left(keep);
    return true;
}

bool bound(std::optional<QString> &text, qsizetype limit)
{
    return text && bound(*text, limit);
}

} // namespace

int boundTexts(TaskItem &task, qsizetype limit)
{
    // Most tasks have nothing to cut: nothing is detached for them.
    const auto over = [limit](const auto &text) {
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, QString>)
            return text.size() > limit;
        else
            return text && text->size() > limit;
    };
    bool any = over(task.title) || over(task.pendingPrompt) || over(task.lastMessage) || over(task.initialPrompt);
    if (task.plan) {
        for (const PlanNote &note : *task.plan)
            any = any || over(note.text);
    }
    for (const Turn &turn : std::as_const(task.turns)) {
        any = any || over(turn.prompt) || over(turn.summary) || over(turn.aiTitle)
            || (turn.review && over(turn.review->text)) || (turn.tests && over(turn.tests->tail));
        if (turn.flows) {
            for (const FlowResult &flow : *turn.flows)
                any = any || over(flow.message);
        }
    }
    if (!any)
        return 0;

    int cut = int(bound(task.title, limit)) + int(bound(task.pendingPrompt, limit)) + int(bound(task.lastMessage, limit))
        + int(bound(task.initialPrompt, limit));
    if (task.plan) {
        for (PlanNote &note : *task.plan)
            cut += int(bound(note.text, limit));
    }
    for (Turn &turn : task.turns) {
        cut += int(bound(turn.prompt, limit)) + int(bound(turn.summary, limit)) + int(bound(turn.aiTitle, limit));
        if (turn.review)
            cut += int(bound(turn.review->text, limit));
        if (turn.tests)
            cut += int(bound(turn.tests->tail, limit));
        if (turn.flows) {
            for (FlowResult &flow : *turn.flows)
                cut += int(bound(flow.message, limit));
        }
    }
    return cut;
}

std::optional<Split> split(QIODevice &device, bool &readFailed, qsizetype pieceSize, qsizetype textLimit)
{
    // The file is read a piece at a time into one buffer that is used over
    // and over: a buffer of the whole file would be fresh memory to the
    // last page, which costs more than reading it.
    readFailed = false;
    Buffer buffer;
    bool atEnd = false;
    // Drops what lies before `keep` and appends the next piece; false once
    // nothing more came.
    const auto more = [&](qsizetype keep) {
        if (atEnd)
            return false;
        buffer.drop(keep);
        const qint64 got = device.read(buffer.room(pieceSize), pieceSize);
        buffer.commit(qMax<qint64>(got, 0));
        if (got < 0)
            readFailed = true;
        if (got <= 0)
            atEnd = true;
        return got > 0;
    };
    const auto readerAt = [&](qsizetype at) { return Scanner(buffer.data() + at, buffer.data() + buffer.size()); };

    // Up to the task list's opening bracket: everything before it is kept
    // for the general reader.
    Split out;
    qsizetype at = 0;
    for (;;) {
        Scanner r = readerAt(0);
        bool found = false;
        if (r.eat('{')) {
            for (;;) {
                QByteArrayView name;
                if (!r.key(name))
                    break;
                if (name == QByteArrayView("tasks")) {
                    r.ws();
                    found = r.p < r.e && *r.p == '[';
                    break;
                }
                if (!r.skip(1) || !r.eat(','))
                    break;
            }
        }
        if (found) {
            out.rest = QByteArray(buffer.data(), r.p - buffer.data());
            at = r.p + 1 - buffer.data();
            break;
        }
        // Not there yet, or not a document this reader walks.
        if (!more(0))
            return std::nullopt;
    }

    // The elements: each one whole in the buffer, followed by a comma or
    // the closing bracket, before it is read; a piece's elements are read
    // on all cores.
    struct Found
    {
        QByteArrayView bytes;
        std::optional<TaskItem> task;
        int cut = 0;
    };
    bool first = true;
    bool closed = false;
    while (!closed) {
        QList<Found> found;
        qsizetype next = at;
        for (;;) {
            Scanner r = readerAt(next);
            if (first) {
                r.ws();
                if (r.p < r.e && *r.p == ']') {
                    next = r.p + 1 - buffer.data();
                    closed = true;
                    break;
                }
            }
            r.ws();
            const char *start = r.p;
            if (!r.skip(2))
                break;
            const char *end = r.p;
            r.ws();
            if (r.p >= r.e || (*r.p != ',' && *r.p != ']'))
                break;
            found.append(Found{QByteArrayView(start, end - start), std::nullopt});
            first = false;
            closed = *r.p == ']';
            next = r.p + 1 - buffer.data();
            if (closed)
                break;
        }
        const auto readOne = [textLimit, &buffer](Found &f) {
            f.task = decodeTask(f.bytes, buffer.spareAfter(f.bytes.data() + f.bytes.size()), textLimit);
            if (f.task && textLimit > 0)
                f.cut = boundTexts(*f.task, textLimit);
        };
        QtConcurrent::blockingMap(found, readOne);
        for (Found &f : found) {
            out.cutTexts += f.cut;
            Element element;
            element.task = std::move(f.task);
            if (!element.task)
                element.bytes = f.bytes.toByteArray();
            out.tasks.append(std::move(element));
        }
        at = next;
        if (closed)
            break;
        if (!more(at))
            return std::nullopt;
        at = 0;
    }

    // What follows the list, to the end.
    if (!atEnd) {
        buffer.drop(at);
        at = 0;
        while (more(0)) {
        }
    }
    if (readFailed)
        return std::nullopt;
    Scanner tail = readerAt(at);
    for (;;) {
        if (tail.eat('}'))
            break;
        QByteArrayView name;
        if (!tail.eat(',') || !tail.key(name) || name == QByteArrayView("tasks") || !tail.skip(1))
            return std::nullopt;
    }
    tail.ws();
    if (tail.p != tail.e)
        return std::nullopt;
    out.rest.append("[]");
    out.rest.append(buffer.data() + at, buffer.size() - at);
    return out;
}

std::optional<Split> split(const QByteArray &document)
{
    QBuffer device;
    device.setData(document);
    device.open(QIODevice::ReadOnly);
    bool failed = false;
    return split(device, failed);
}

std::optional<QList<Turn>> readTurns(QByteArrayView array, const QString &baseCommit)
{
    QList<Turn> turns;
    const Turn &blank = blankTurn();
    const Decoder d;
    const bool read = withElement(array, 0, [&](Value root) {
        return readArray(root, [&](Value item) {
            const QString before = turns.isEmpty() ? baseCommit : turns.constLast().commit;
            turns.append(blank);
            return readTurn(d, item, turns.last(), before);
        });
    });
    if (!read)
        return std::nullopt;
    return turns;
}

} // namespace TaskBytes
