#include "Costs/LogJson.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

static_assert(LogJson::padding >= simdjson::SIMDJSON_PADDING);

namespace {

const LogJson::Value kNone;
// Nesting deeper than this is refused rather than followed.
constexpr std::size_t kMaxNesting = 512;
// A parser's buffers grow to the longest line it has read; past this they
// are let go before a shorter line is read.
constexpr std::size_t kKeptCapacity = std::size_t(1) << 20;

dom::parser &parserFor(std::size_t length)
{
    thread_local dom::parser parser;
    if (parser.max_depth() != kMaxNesting || (parser.capacity() > kKeptCapacity && length <= kKeptCapacity)) {
        parser = dom::parser();
        if (parser.allocate(std::max<std::size_t>(length, 4096), kMaxNesting) != simdjson::SUCCESS)
            parser = dom::parser();
    }
    return parser;
}

std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a token is a number in JSON's grammar.
bool isJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// simdjson refuses numbers that are JSON but that no 64-bit integer or
// double holds (an integer of twenty digits, 1e400). Finds them in a line
// the parser refused for a number, by walking it with the On Demand reader
// (which reads a number only when asked): their places, or false when the
// line holds a number that is not JSON at all.
bool walk(ondemand::value value, const char *base, std::vector<std::pair<std::size_t, std::size_t>> &outsized)
{
    ondemand::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case ondemand::json_type::object: {
        ondemand::object object;
        if (value.get_object().get(object))
            return false;
        for (auto field : object) {
            ondemand::field member;
            if (std::move(field).get(member) || !walk(member.value(), base, outsized))
                return false;
        }
        return true;
    }
    case ondemand::json_type::array: {
        ondemand::array array;
        if (value.get_array().get(array))
            return false;
        for (auto element : array) {
            ondemand::value item;
            if (std::move(element).get(item) || !walk(item, base, outsized))
                return false;
        }
        return true;
    }
    case ondemand::json_type::number: {
        const std::string_view token = trimmed(value.raw_json_token());
        if (!isJsonNumber(token))
            return false;
        bool outsize = false;
        if (token.find_first_of(".eE") == std::string_view::npos) {
            // A whole number fits when a qint64 or (above 0) a quint64 holds it.
            qint64 i = 0;
            quint64 u = 0;
            outsize = std::from_chars(token.data(), token.data() + token.size(), i).ec != std::errc()
                && (token.front() == '-' || std::from_chars(token.data(), token.data() + token.size(), u).ec != std::errc());
        } else {
            double real = 0;
            outsize = value.get_double().get(real) != simdjson::SUCCESS;
        }
        if (outsize)
            outsized.emplace_back(std::size_t(token.data() - base), token.size());
        return true;
    }
    default:
        // Strings and literals: the parse after this one checks them.
        return true;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape at `at` (the backslash), or -1.
int escapedUnit(const char *data, std::size_t length, std::size_t at)
{
    if (at + 6 > length || data[at] != '\\' || data[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(data[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Agents write their logs from JavaScript, whose strings may hold half of
// a surrogate pair (a text cut inside an emoji), which JSON.stringify writes
// as a lone \ud83d. The parser refuses those; each is read as U+FFFD
// instead, as a lenient reader does, so the line and its usage are kept.
// Rewrites them in place (the escape keeps its length) and says whether
// there was one.
bool mendLoneSurrogates(char *data, std::size_t length)
{
    bool mended = false;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
            continue;
        }
        if (c != '\\')
            continue;
        const int unit = escapedUnit(data, length, i);
        if (unit < 0) {
            ++i; // the escaped character
            continue;
        }
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high) {
            const int next = escapedUnit(data, length, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 11; // the whole pair
                continue;
            }
        }
        if (high || low) {
            std::memcpy(data + i + 2, "fffd", 4);
            mended = true;
        }
        i += 5;
    }
    return mended;
}

} // namespace

// Copies the parser's values into the kept levels.
struct LogJsonBuilder
{
    LogJson &json;

    int add(dom::element element, int depth)
    {
        LogJson::Value v;
        switch (element.type()) {
        case dom::element_type::OBJECT: {
            v.kind = LogJson::Kind::object;
            const int index = int(json.m_values.size());
            json.m_values.append(v);
            if (depth <= 0)
                return index;
            QVarLengthArray<int, 16> mine;
            const dom::object object = element.get_object().value_unsafe();
            for (const dom::key_value_pair field : object) {
                const int child = add(field.value, depth - 1);
                mine.append(int(json.m_members.size()));
                json.m_members.append(LogJson::Member{QByteArrayView(field.key.data(), qsizetype(field.key.size())), child});
            }
            json.m_values[index].first = int(json.m_order.size());
            json.m_values[index].count = int(mine.size());
            json.m_order.append(mine.constData(), mine.size());
            return index;
        }
        case dom::element_type::ARRAY: v.kind = LogJson::Kind::array; break;
        case dom::element_type::STRING: {
            v.kind = LogJson::Kind::string;
            const std::string_view s = element.get_string().value_unsafe();
            v.raw = QByteArrayView(s.data(), qsizetype(s.size()));
            break;
        }
        case dom::element_type::INT64:
            v.kind = LogJson::Kind::number;
            v.integral = true;
            v.integer = element.get_int64().value_unsafe();
            break;
        case dom::element_type::UINT64:
            // Above every qint64.
            v.kind = LogJson::Kind::number;
            v.real = double(element.get_uint64().value_unsafe());
            break;
        case dom::element_type::DOUBLE:
            v.kind = LogJson::Kind::number;
            v.real = element.get_double().value_unsafe();
            break;
        case dom::element_type::BOOL:
            v.kind = LogJson::Kind::boolean;
            v.truth = element.get_bool().value_unsafe();
            break;
        case dom::element_type::NULL_VALUE: v.kind = LogJson::Kind::null; break;
        }
        json.m_values.append(v);
        return int(json.m_values.size() - 1);
    }
};

bool LogJson::parse(QByteArrayView line, int depth, qsizetype spare)
{
    m_values.clear();
    m_members.clear();
    m_order.clear();
    const std::size_t length = std::size_t(line.size());
    const auto copied = [&] {
        m_copy.resize(line.size() + padding);
        std::memcpy(m_copy.data(), line.data(), length);
        return m_copy.constData();
    };
    const char *data = spare >= padding ? line.data() : copied();
    dom::parser &parser = parserFor(length);
    dom::element root;
    simdjson::error_code error = parser.parse(data, length, false).get(root);
    if (error == simdjson::STRING_ERROR) {
        if (data != m_copy.constData())
            data = copied();
        if (!mendLoneSurrogates(m_copy.data(), length))
            return false;
        error = parser.parse(data, length, false).get(root);
    }
    if (error == simdjson::NUMBER_ERROR) {
        // A number no double holds reads as one: too large for 64 bits
        // either way, as whole() says of it.
        thread_local ondemand::parser walker;
        std::vector<std::pair<std::size_t, std::size_t>> outsized;
        ondemand::document doc;
        ondemand::value top;
        if (walker.iterate(simdjson::padded_string_view(data, length, length + padding)).get(doc) || doc.get_value().get(top)
            || !walk(top, data, outsized) || outsized.empty())
            return false;
        if (data != m_copy.constData())
            data = copied();
        for (const auto &[at, size] : outsized) {
            if (size < 5)
                return false;
            std::memcpy(m_copy.data() + at, "1e300", 5);
            std::memset(m_copy.data() + at + 5, ' ', size - 5);
        }
        error = parser.parse(data, length, false).get(root);
    }
    if (error || !root.is_object())
        return false;
    LogJsonBuilder{*this}.add(root, depth + 1);
    return true;
}

const LogJson::Value &LogJson::member(const Value &object, QLatin1StringView key) const
{
    if (object.kind != Kind::object || object.first < 0)
        return kNone;
    const QByteArrayView wanted(key.data(), key.size());
    for (int i = object.count - 1; i >= 0; --i) {
        const Member &m = m_members[m_order[object.first + i]];
        if (m.key == wanted)
            return m_values[m.value];
    }
    return kNone;
}

QString LogJson::text(const Value &value)
{
    if (value.kind != Kind::string)
        return {};
    return QString::fromUtf8(value.raw);
}

bool LogJson::equals(const Value &value, QLatin1StringView text)
{
    return value.kind == Kind::string && value.raw == QByteArrayView(text.data(), text.size());
}

std::optional<qint64> LogJson::whole(const Value &value)
{
    if (value.kind != Kind::number)
        return std::nullopt;
    if (value.integral)
        return value.integer;
    // 2^63 itself does not fit; checked before anything is converted.
    if (!std::isfinite(value.real) || std::fabs(value.real) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(value.real));
}
