#pragma once

// A reader of one JSON line of a session log, through simdjson: the whole
// line is checked to be JSON, and the first levels of its objects are kept
// (their members, strings and numbers); deeper objects and arrays are
// checked and passed over. What it keeps lives in this thread's parser: it
// holds until the next parse on the same thread.

#include <QByteArray>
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
        // A string's text, escapes decoded (valid UTF-8).
        QByteArrayView raw;
        bool truth = false;
        // A number: a whole one, or otherwise its value as a double.
        bool integral = false;
        qint64 integer = 0;
        double real = 0;
        // The members of an object above the kept depth, in line order.
        int first = -1;
        int count = 0;

        bool isObject() const { return kind == Kind::object; }
        bool isString() const { return kind == Kind::string; }
        bool isNumber() const { return kind == Kind::number; }
    };

    // Bytes readable past a line's end that let it be parsed where it lies
    // (otherwise it is copied once into a padded buffer).
    static constexpr qsizetype padding = 64;

    // Parses `line`; false when it is not one JSON object (with white space
    // around it at most). Objects deeper than `depth` levels are checked and
    // passed over. `spare` is how many bytes past the line can be read.
    bool parse(QByteArrayView line, int depth, qsizetype spare = 0);

    const Value &root() const { return m_values[0]; }
    // The member of an object with this key (the last one when the key
    // repeats); a value of kind none when there is none.
    const Value &member(const Value &object, QLatin1StringView key) const;
    // A string's text.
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

    QVarLengthArray<Value, 32> m_values;
    QVarLengthArray<Member, 64> m_members;
    QVarLengthArray<int, 64> m_order; // member indexes of each object, by object
    QByteArray m_copy; // a line without room past it, padded
    friend struct LogJsonBuilder;
};
