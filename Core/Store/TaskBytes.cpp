#include "Store/TaskBytes.h"

#include "Model/JsonFields.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentMap>

#include <charconv>
#include <cstring>
#include <type_traits>

namespace TaskBytes {

namespace {

// Far deeper than anything the app writes, and far below the general
// reader's own limit, so a document this reader walks is one the general
// reader takes whole as well.
constexpr int depthLimit = 64;

// The longest integer read here: every such number is exact in a double and
// in a 64-bit integer alike.
constexpr int digitLimit = 15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unicode's noncharacters, which some JSON readers refuse: left to the
// general reader.
bool isNoncharacter(char32_t cp)
{
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

class Reader
{
public:
    Reader(const char *begin, const char *end, qsizetype limit = 0) : p(begin), e(end), textLimit(limit) {}

    const char *p;
    const char *e;
    // Above 0: no text is kept longer than one character past this, so a
    // huge text is never built whole; boundTexts then cuts what is over.
    qsizetype textLimit = 0;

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

    // A text; when it is plain ASCII equal to `same`, `same` itself is
    // taken (shared, nothing new allocated): a step's parent is the commit
    // of the step before.
    bool text(QString &out, const QString &same = QString())
    {
        ws();
        if (p >= e || *p != '"')
            return false;
        const char *start = ++p;
        // Plain ASCII without escapes, the common case, in one step.
        while (p < e) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                QLatin1StringView read(start, p - start);
                if (textLimit > 0 && read.size() > textLimit)
                    read = read.first(textLimit + 1);
                if (!same.isEmpty() && same == read)
                    out = same;
                else
                    out = QString(read);
                ++p;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++p;
        }
        // Enough bytes for one character past the limit, whatever their
        // lengths; the rest is only checked.
        const qsizetype keptBytes = textLimit > 0 ? (textLimit + 2) * 4 : -1;
        QByteArray utf8;
        utf8.reserve(qMin<qsizetype>(p - start, keptBytes < 0 ? p - start : keptBytes) + 64);
        const char *run = start;
        const auto keep = [&](const char *from, qsizetype length) {
            utf8.append(from, keptBytes < 0 ? length : qBound<qsizetype>(0, keptBytes - utf8.size(), length));
        };
        while (p < e) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                ++p;
                continue;
            }
            if (c >= 0x80) {
                const int length = sequence(p);
                if (length == 0)
                    return false;
                p += length;
                continue;
            }
            keep(run, p - run);
            if (c == '"') {
                ++p;
                out = QString::fromUtf8(utf8);
                if (keptBytes >= 0 && out.size() > textLimit + 1)
                    out.truncate(textLimit + 1);
                return true;
            }
            if (c < 0x20)
                return false;
            // An escape: only the forms JSON writers use for quotes,
            // backslashes and control characters.
            if (e - p < 2)
                return false;
            const char x = p[1];
            p += 2;
            switch (x) {
            case '"': keep("\"", 1); break;
            case '\\': keep("\\", 1); break;
            case '/': keep("/", 1); break;
            case 'b': keep("\b", 1); break;
            case 'f': keep("\f", 1); break;
            case 'n': keep("\n", 1); break;
            case 'r': keep("\r", 1); break;
            case 't': keep("\t", 1); break;
            case 'u': {
                if (e - p < 4)
                    return false;
                int value = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = p[i];
                    const int digit = isDigit(h) ? h - '0'
                        : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                 : -1;
                    if (digit < 0)
                        return false;
                    value = value * 16 + digit;
                }
                p += 4;
                if (value < 0x01 || value > 0x1F)
                    return false;
                {
                    const char control = char(value);
                    keep(&control, 1);
                }
                break;
            }
            default:
                return false;
            }
            run = p;
        }
        return false;
    }

    // The length of the valid UTF-8 sequence of a scalar value at `at`
    // (noncharacters excluded), 0 for anything else.
    int sequence(const char *at) const
    {
        const unsigned char lead = static_cast<unsigned char>(*at);
        int extra = 0;
        char32_t cp = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return 0;
        }
        if (e - at <= extra)
            return 0;
        for (int i = 1; i <= extra; ++i) {
            const unsigned char c = static_cast<unsigned char>(at[i]);
            if ((c & 0xC0) != 0x80)
                return 0;
            cp = (cp << 6) | (c & 0x3F);
        }
        const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || isNoncharacter(cp))
            return 0;
        return extra + 1;
    }

    // An integer of at most digitLimit digits, written without a fraction,
    // an exponent or a leading zero, and not "-0".
    bool integer(qint64 &out)
    {
        ws();
        const char *start = p;
        bool negative = false;
        if (p < e && *p == '-') {
            negative = true;
            ++p;
        }
        if (p >= e || !isDigit(*p))
            return false;
        if (*p == '0') {
            ++p;
            if (negative || (p < e && isDigit(*p)))
                return false;
            out = 0;
        } else {
            qint64 value = 0;
            while (p < e && isDigit(*p)) {
                if (p - start >= digitLimit + (negative ? 1 : 0))
                    return false;
                value = value * 10 + (*p - '0');
                ++p;
            }
            out = negative ? -value : value;
        }
        return p >= e || (*p != '.' && *p != 'e' && *p != 'E');
    }

    // A number with an optional fraction and no exponent.
    bool number(double &out)
    {
        ws();
        const char *start = p;
        qint64 whole = 0;
        if (!integerPart(whole))
            return false;
        if (p < e && *p == '.') {
            ++p;
            const char *fraction = p;
            while (p < e && isDigit(*p))
                ++p;
            if (p == fraction || p - start > 40)
                return false;
            if (p < e && (*p == 'e' || *p == 'E'))
                return false;
            const std::from_chars_result read = std::from_chars(start, p, out);
            return read.ec == std::errc() && read.ptr == p;
        }
        if (p < e && (*p == 'e' || *p == 'E'))
            return false;
        out = double(whole);
        return true;
    }

    bool boolean(bool &out)
    {
        ws();
        if (e - p >= 4 && std::memcmp(p, "true", 4) == 0) {
            p += 4;
            out = true;
            return true;
        }
        if (e - p >= 5 && std::memcmp(p, "false", 5) == 0) {
            p += 5;
            out = false;
            return true;
        }
        return false;
    }

    bool uuid(QUuid &out)
    {
        QString raw;
        if (!text(raw))
            return false;
        const std::optional<QUuid> id = Json::uuidFromText(raw);
        if (!id)
            return false;
        out = *id;
        return true;
    }

    bool date(QDateTime &out)
    {
        QString raw;
        if (!text(raw))
            return false;
        std::optional<QDateTime> moment = Json::dateFromText(raw);
        if (!moment)
            return false;
        out = std::move(*moment);
        return true;
    }

    // Skips one value of any kind, strings and nesting followed, without
    // judging it: what is skipped is read by the general reader, which
    // does.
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
    bool integerPart(qint64 &whole)
    {
        const char *start = p;
        bool negative = false;
        if (p < e && *p == '-') {
            negative = true;
            ++p;
        }
        if (p >= e || !isDigit(*p))
            return false;
        if (*p == '0') {
            ++p;
            if (negative || (p < e && isDigit(*p)))
                return false;
            whole = 0;
            return true;
        }
        qint64 value = 0;
        while (p < e && isDigit(*p)) {
            if (p - start >= digitLimit + (negative ? 1 : 0))
                return false;
            value = value * 10 + (*p - '0');
            ++p;
        }
        whole = negative ? -value : value;
        return true;
    }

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

// Reads an object member by member: `member` is told each name and reads
// its value, answering false for a name it does not know or a value it
// cannot read. Each name may appear once only; its bit in `seen` is set.
template <typename Member>
bool readObject(Reader &r, Member member)
{
    if (!r.eat('{'))
        return false;
    if (r.eat('}'))
        return true;
    do {
        QByteArrayView name;
        if (!r.key(name) || !member(name))
            return false;
    } while (r.eat(','));
    return r.eat('}');
}

template <typename Element>
bool readArray(Reader &r, Element element)
{
    if (!r.eat('['))
        return false;
    if (r.eat(']'))
        return true;
    do {
        if (!element())
            return false;
    } while (r.eat(','));
    return r.eat(']');
}

// The bit of a member name within `names`, or -1; a name seen before gives
// -1 too, so that a repeated member is left to the general reader.
template <size_t N>
int take(const QByteArrayView (&names)[N], QByteArrayView name, quint64 &seen)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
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

bool optionalText(Reader &r, std::optional<QString> &out)
{
    QString value;
    if (!r.text(value))
        return false;
    out = std::move(value);
    return true;
}

bool optionalInteger(Reader &r, std::optional<qint64> &out)
{
    qint64 value = 0;
    if (!r.integer(value))
        return false;
    out = value;
    return true;
}

bool optionalBool(Reader &r, std::optional<bool> &out)
{
    bool value = false;
    if (!r.boolean(value))
        return false;
    out = value;
    return true;
}

bool optionalUuid(Reader &r, std::optional<QUuid> &out)
{
    QUuid value;
    if (!r.uuid(value))
        return false;
    out = value;
    return true;
}

bool optionalDate(Reader &r, std::optional<QDateTime> &out)
{
    QDateTime value;
    if (!r.date(value))
        return false;
    out = std::move(value);
    return true;
}

// The small records of a task and its steps: every member is required, as
// their own readers want it.

bool readTestResult(Reader &r, std::optional<TestResult> &out)
{
    static constexpr QByteArrayView names[] = {"passed", "command", "seconds", "tail", "date"};
    TestResult value;
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.boolean(value.passed);
        case 1: return r.text(value.command);
        case 2: return r.number(value.seconds);
        case 3: return r.text(value.tail);
        case 4: return r.date(value.date);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readReview(Reader &r, std::optional<StepReview> &out)
{
    static constexpr QByteArrayView names[] = {"reviewer", "text", "date"};
    StepReview value;
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.text(value.reviewer);
        case 1: return r.text(value.text);
        case 2: return r.date(value.date);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readFlows(Reader &r, std::optional<QList<FlowResult>> &out)
{
    static constexpr QByteArrayView names[] = {"name", "passed", "message"};
    QList<FlowResult> flows;
    const bool read = readArray(r, [&] {
        FlowResult flow;
        quint64 seen = 0;
        const bool whole = readObject(r, [&](QByteArrayView name) {
            switch (take(names, name, seen)) {
            case 0: return r.text(flow.name);
            case 1: return r.boolean(flow.passed);
            case 2: return r.text(flow.message);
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

bool readFork(Reader &r, std::optional<ForkInfo> &out)
{
    static constexpr QByteArrayView names[] = {"taskID", "turnIndex"};
    ForkInfo value;
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.uuid(value.taskID);
        case 1: return r.integer(value.turnIndex);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = value;
    return true;
}

bool readPlan(Reader &r, std::optional<QList<PlanNote>> &out)
{
    static constexpr QByteArrayView names[] = {"id", "date", "text"};
    QList<PlanNote> notes;
    const bool read = readArray(r, [&] {
        PlanNote note;
        quint64 seen = 0;
        const bool whole = readObject(r, [&](QByteArrayView name) {
            switch (take(names, name, seen)) {
            case 0: return r.uuid(note.id);
            case 1: return r.date(note.date);
            case 2: return r.text(note.text);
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

bool readTodos(Reader &r, std::optional<TodoProgress> &out)
{
    static constexpr QByteArrayView names[] = {"done", "total"};
    TodoProgress value;
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.integer(value.done);
        case 1: return r.integer(value.total);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = value;
    return true;
}

bool readIssue(Reader &r, std::optional<IssueRef> &out)
{
    static constexpr QByteArrayView names[] = {"number", "title", "url"};
    IssueRef value;
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.integer(value.number);
        case 1: return r.text(value.title);
        case 2: return r.text(value.url);
        default: return false;
        }
    });
    if (!read || seen != allOf<std::size(names)>())
        return false;
    out = std::move(value);
    return true;
}

bool readTextList(Reader &r, std::optional<QStringList> &out)
{
    QStringList texts;
    const bool read = readArray(r, [&] {
        QString text;
        if (!r.text(text))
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
bool readEnum(Reader &r, Enum &out, FromRaw fromRaw)
{
    QString raw;
    if (!r.text(raw))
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
bool readTurn(Reader &r, Turn &turn, const QString &before)
{
    static constexpr QByteArrayView names[] = {
        "id",   "index",  "commit", "parent", "date",         "kind",    "added",  "deleted",
        "files", "prompt", "summary", "restoredFrom", "aiTitle", "tests", "review", "flows",
    };
    constexpr quint64 written = allOf<9>();
    quint64 seen = 0;
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.uuid(turn.id);
        case 1: return r.integer(turn.index);
        case 2: return r.text(turn.commit);
        case 3: return r.text(turn.parent, before);
        case 4: return r.date(turn.date);
        case 5: return readEnum(r, turn.kind, turnKindFromRaw);
        case 6: return r.integer(turn.added);
        case 7: return r.integer(turn.deleted);
        case 8: return r.integer(turn.files);
        case 9: return optionalText(r, turn.prompt);
        case 10: return optionalText(r, turn.summary);
        case 11: return optionalInteger(r, turn.restoredFrom);
        case 12: return optionalText(r, turn.aiTitle);
        case 13: return readTestResult(r, turn.tests);
        case 14: return readReview(r, turn.review);
        case 15: return readFlows(r, turn.flows);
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
bool readTaskAt(Reader &r, TaskItem &t)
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
    const bool read = readObject(r, [&](QByteArrayView name) {
        switch (take(names, name, seen)) {
        case 0: return r.uuid(t.id);
        case 1: return r.uuid(t.projectID);
        case 2: return r.text(t.title);
        case 3: return readEnum(r, t.agent, agentKindFromRaw);
        case 4: return r.text(t.branch);
        case 5: return r.text(t.worktree);
        case 6: return r.text(t.baseCommit);
        case 7: return readEnum(r, t.status, taskStatusFromRaw);
        case 8:
            return readArray(r, [&] {
                const QString before = t.turns.isEmpty() ? t.baseCommit : t.turns.constLast().commit;
                t.turns.append(blank);
                return readTurn(r, t.turns.last(), before);
            });
        case 9: return r.number(t.x);
        case 10: return r.number(t.y);
        case 11: return r.boolean(t.launched);
        case 12: return r.boolean(t.archived);
        case 13: return r.date(t.createdAt);
        case 14: return readFork(r, t.forkedFrom);
        case 15: return optionalText(r, t.pendingPrompt);
        case 16: return optionalText(r, t.lastMessage);
        case 17: return optionalUuid(r, t.profileID);
        case 18: return optionalUuid(r, t.parentID);
        case 19: return optionalBool(r, t.maestroFlag);
        case 20: return readPlan(r, t.plan);
        case 21: return optionalText(r, t.transcriptPath);
        case 22: return optionalText(r, t.initialPrompt);
        case 23: return optionalBool(r, t.demo);
        case 24: return optionalInteger(r, t.tokens);
        case 25: return readTodos(r, t.todos);
        case 26: return readIssue(r, t.issue);
        case 27: return optionalUuid(r, t.raceID);
        case 28: return optionalText(r, t.prURL);
        case 29: return optionalInteger(r, t.prPushedTurn);
        case 30: return readTextList(r, t.prSeen);
        case 31: return optionalDate(r, t.deliveredAt);
        case 32: return optionalInteger(r, t.port);
        case 33: return optionalBool(r, t.planFirst);
        case 34: return optionalText(r, t.codexLog);
        default: return false;
        }
    });
    return read && (seen & written) == written;
}

} // namespace

std::optional<TaskItem> readTask(QByteArrayView element, qsizetype textLimit)
{
    Reader r(element.data(), element.data() + element.size(), textLimit);
    TaskItem task = blankTask();
    if (!readTaskAt(r, task))
        return std::nullopt;
    r.ws();
    if (r.p != r.e)
        return std::nullopt;
    return task;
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
    QByteArray buffer;
    bool atEnd = false;
    // Drops what lies before `keep` and appends the next piece; false once
    // nothing more came.
    const auto more = [&](qsizetype keep) {
        if (atEnd)
            return false;
        buffer.remove(0, keep);
        const qsizetype had = buffer.size();
        buffer.resize(had + pieceSize);
        const qint64 got = device.read(buffer.data() + had, pieceSize);
        buffer.resize(had + qMax<qint64>(got, 0));
        if (got < 0)
            readFailed = true;
        if (got <= 0)
            atEnd = true;
        return got > 0;
    };
    const auto readerAt = [&](qsizetype at) { return Reader(buffer.constData() + at, buffer.constData() + buffer.size()); };

    // Up to the task list's opening bracket: everything before it is kept
    // for the general reader.
    Split out;
    qsizetype at = 0;
    for (;;) {
        Reader r = readerAt(0);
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
            out.rest = QByteArray(buffer.constData(), r.p - buffer.constData());
            at = r.p + 1 - buffer.constData();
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
            Reader r = readerAt(next);
            if (first) {
                r.ws();
                if (r.p < r.e && *r.p == ']') {
                    next = r.p + 1 - buffer.constData();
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
            next = r.p + 1 - buffer.constData();
            if (closed)
                break;
        }
        const auto readOne = [textLimit](Found &f) {
            f.task = readTask(f.bytes, textLimit);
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
        buffer.remove(0, at);
        at = 0;
        while (more(0)) {
        }
    }
    if (readFailed)
        return std::nullopt;
    Reader tail = readerAt(at);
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
    out.rest.append(buffer.constData() + at, buffer.size() - at);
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
    Reader r(array.data(), array.data() + array.size());
    QList<Turn> turns;
    const Turn &blank = blankTurn();
    const bool read = readArray(r, [&] {
        const QString before = turns.isEmpty() ? baseCommit : turns.constLast().commit;
        turns.append(blank);
        return readTurn(r, turns.last(), before);
    });
    if (!read)
        return std::nullopt;
    r.ws();
    if (r.p != r.e)
        return std::nullopt;
    return turns;
}

} // namespace TaskBytes
