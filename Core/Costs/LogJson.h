#pragma once

// A reader of one JSON line of a session log that checks the whole line is
// JSON but keeps only the first levels of objects, and strings and numbers
// as their raw bytes: a log line carries whole files and replies in its
// strings, and the token counts need none of them decoded. What it keeps
// points into the line, which must outlive it.

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <optional>

class LogJson
{
public:
    enum class Kind { none, object, array, string, number, boolean, null };

    struct Value
    {
        Kind kind = Kind::none;
        // The bytes between the quotes of a string, the text of a number.
        QByteArrayView raw;
        bool truth = false;
        // The members of an object above the kept depth, in line order.
        int first = -1;
        int count = 0;

        bool isObject() const { return kind == Kind::object; }
        bool isString() const { return kind == Kind::string; }
        bool isNumber() const { return kind == Kind::number; }
    };

    // Parses `line`; false when it is not one JSON object (with white space
    // around it at most). Objects deeper than `depth` levels are checked and
    // passed over.
    bool parse(QByteArrayView line, int depth);

    const Value &root() const { return m_values[0]; }
    // The member of an object with this key (the last one when the key
    // repeats); a value of kind none when there is none.
    const Value &member(const Value &object, QLatin1StringView key) const;
    // A string's text, escapes decoded; invalid UTF-8 replaced.
    static QString text(const Value &value);
    // Whether a string is exactly this text.
    static bool equals(const Value &value, QLatin1StringView text);
    // A number as a whole number: its fraction dropped; none when it is not
    // a number, or is too large for 64 bits.
    static std::optional<qint64> whole(const Value &value);

private:
    struct Member
    {
        QByteArrayView key;
        int value = -1;
    };

    bool value(int depth, int &index);
    bool string(QByteArrayView &raw);
    bool number(QByteArrayView &raw);
    bool skipValue(int nesting);
    void skipSpace();
    static bool keyIs(QByteArrayView raw, QLatin1StringView key);

    const char *m_p = nullptr;
    const char *m_end = nullptr;
    QVarLengthArray<Value, 32> m_values;
    QVarLengthArray<Member, 64> m_members;
    QVarLengthArray<int, 64> m_order; // member indexes of each object, by object
};
