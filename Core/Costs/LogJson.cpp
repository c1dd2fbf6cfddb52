#include "Costs/LogJson.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const LogJson::Value kNone;
// Nesting deeper than this is refused rather than followed.
constexpr int kMaxNesting = 512;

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

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

void LogJson::skipSpace()
{
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
        ++m_p;
}

bool LogJson::string(QByteArrayView &raw)
{
    // At the opening quote.
    const char *start = ++m_p;
    while (true) {
        // The next quote or backslash; the bytes between are plain text.
        const char *q = static_cast<const char *>(std::memchr(m_p, '"', size_t(m_end - m_p)));
        if (!q)
            return false;
        const char *b = static_cast<const char *>(std::memchr(m_p, '\\', size_t(q - m_p)));
        const char *stop = b ? b : q;
        for (const char *c = m_p; c < stop; ++c)
            if (static_cast<unsigned char>(*c) < 0x20)
                return false;
        if (!b) {
            raw = QByteArrayView(start, q - start);
            m_p = q + 1;
            return true;
        }
        m_p = b + 1;
        if (m_p >= m_end)
            return false;
        const char e = *m_p;
        if (e == 'u') {
            if (m_end - m_p < 5)
                return false;
            for (int i = 1; i <= 4; ++i)
                if (hexValue(m_p[i]) < 0)
                    return false;
            m_p += 5;
        } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            ++m_p;
        } else {
            return false;
        }
    }
}

bool LogJson::number(QByteArrayView &raw)
{
    const char *start = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p >= m_end)
        return false;
    if (*m_p == '0') {
        ++m_p;
    } else if (*m_p >= '1' && *m_p <= '9') {
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
    } else {
        return false;
    }
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == digits)
            return false;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == digits)
            return false;
    }
    raw = QByteArrayView(start, m_p - start);
    return true;
}

bool LogJson::skipValue(int nesting)
{
    if (nesting > kMaxNesting)
        return false;
    skipSpace();
    if (m_p >= m_end)
        return false;
    QByteArrayView raw;
    switch (*m_p) {
    case '"':
        return string(raw);
    case '{': {
        ++m_p;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (m_p >= m_end || *m_p != '"' || !string(raw))
                return false;
            skipSpace();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            if (!skipValue(nesting + 1))
                return false;
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                return true;
            }
            return false;
        }
    }
    case '[': {
        ++m_p;
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        while (true) {
            if (!skipValue(nesting + 1))
                return false;
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                return true;
            }
            return false;
        }
    }
    case 't':
        if (m_end - m_p >= 4 && std::memcmp(m_p, "true", 4) == 0) {
            m_p += 4;
            return true;
        }
        return false;
    case 'f':
        if (m_end - m_p >= 5 && std::memcmp(m_p, "false", 5) == 0) {
            m_p += 5;
            return true;
        }
        return false;
    case 'n':
        if (m_end - m_p >= 4 && std::memcmp(m_p, "null", 4) == 0) {
            m_p += 4;
            return true;
        }
        return false;
    default:
        return number(raw);
    }
}

bool LogJson::value(int depth, int &index)
{
    skipSpace();
    if (m_p >= m_end)
        return false;
    Value v;
    const char c = *m_p;
    if (c == '{' && depth > 0) {
        v.kind = Kind::object;
        index = int(m_values.size());
        m_values.append(v);
        ++m_p;
        skipSpace();
        QVarLengthArray<int, 16> mine;
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            while (true) {
                skipSpace();
                QByteArrayView key;
                if (m_p >= m_end || *m_p != '"' || !string(key))
                    return false;
                skipSpace();
                if (m_p >= m_end || *m_p != ':')
                    return false;
                ++m_p;
                int child = -1;
                if (!value(depth - 1, child))
                    return false;
                mine.append(int(m_members.size()));
                m_members.append(Member{key, child});
                skipSpace();
                if (m_p < m_end && *m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (m_p < m_end && *m_p == '}') {
                    ++m_p;
                    break;
                }
                return false;
            }
        }
        m_values[index].first = int(m_order.size());
        m_values[index].count = int(mine.size());
        m_order.append(mine.constData(), mine.size());
        return true;
    }
    const char *start = m_p;
    if (c == '{' || c == '[') {
        if (!skipValue(0))
            return false;
        v.kind = c == '{' ? Kind::object : Kind::array;
        v.raw = QByteArrayView(start, m_p - start);
    } else if (c == '"') {
        v.kind = Kind::string;
        if (!string(v.raw))
            return false;
    } else if (c == 't' || c == 'f') {
        v.kind = Kind::boolean;
        v.truth = c == 't';
        if (!skipValue(0))
            return false;
    } else if (c == 'n') {
        v.kind = Kind::null;
        if (!skipValue(0))
            return false;
    } else {
        v.kind = Kind::number;
        if (!number(v.raw))
            return false;
    }
    index = int(m_values.size());
    m_values.append(v);
    return true;
}

bool LogJson::parse(QByteArrayView line, int depth)
{
    m_values.clear();
    m_members.clear();
    m_order.clear();
    m_p = line.data();
    m_end = line.data() + line.size();
    skipSpace();
    if (m_p >= m_end || *m_p != '{')
        return false;
    int root = -1;
    if (!value(depth + 1, root))
        return false;
    skipSpace();
    return m_p == m_end && root == 0;
}

bool LogJson::keyIs(QByteArrayView raw, QLatin1StringView key)
{
    if (!raw.contains('\\'))
        return raw == QByteArrayView(key.data(), key.size());
    Value v;
    v.kind = Kind::string;
    v.raw = raw;
    return text(v) == key;
}

const LogJson::Value &LogJson::member(const Value &object, QLatin1StringView key) const
{
    if (object.kind != Kind::object || object.first < 0)
        return kNone;
    for (int i = object.count - 1; i >= 0; --i) {
        const Member &m = m_members[m_order[object.first + i]];
        if (keyIs(m.key, key))
            return m_values[m.value];
    }
    return kNone;
}

QString LogJson::text(const Value &value)
{
    if (value.kind != Kind::string)
        return {};
    if (!value.raw.contains('\\'))
        return QString::fromUtf8(value.raw);
    QByteArray out;
    out.reserve(value.raw.size());
    const char *p = value.raw.data();
    const char *end = p + value.raw.size();
    while (p < end) {
        if (*p != '\\') {
            out += *p++;
            continue;
        }
        ++p;
        const char e = *p++;
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            char32_t c = 0;
            for (int i = 0; i < 4; ++i)
                c = c * 16 + char32_t(hexValue(p[i]));
            p += 4;
            // A surrogate pair makes one character; a lone half is replaced.
            if (c >= 0xD800 && c < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                char32_t low = 0;
                for (int i = 0; i < 4; ++i)
                    low = low * 16 + char32_t(hexValue(p[2 + i]));
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    p += 6;
                }
            }
            if (c >= 0xD800 && c < 0xE000)
                c = 0xFFFD;
            appendUtf8(out, c);
            break;
        }
        default: out += e; break;
        }
    }
    return QString::fromUtf8(out);
}

bool LogJson::equals(const Value &value, QLatin1StringView text)
{
    if (value.kind != Kind::string)
        return false;
    if (!value.raw.contains('\\'))
        return value.raw == QByteArrayView(text.data(), text.size());
    return LogJson::text(value) == text;
}

std::optional<qint64> LogJson::whole(const Value &value)
{
    if (value.kind != Kind::number)
        return std::nullopt;
    const char *begin = value.raw.data();
    const char *end = begin + value.raw.size();
    qint64 integer = 0;
    const auto [at, error] = std::from_chars(begin, end, integer);
    if (error == std::errc() && at == end)
        return integer;
    double number = 0;
    const auto [dat, derror] = std::from_chars(begin, end, number);
    // 2^63 itself does not fit; checked before anything is converted.
    if (derror != std::errc() || dat != end || !std::isfinite(number) || std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(number));
}
