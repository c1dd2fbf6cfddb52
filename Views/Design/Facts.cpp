/*
 * Answers small formatting questions for the views and keeps no state, so every result depends on
 * the arguments alone. The text rules share characters(), which keeps surrogate pairs whole, and
 * the invokable methods wrap results in types that QML can read. Status arguments pass through
 * statusOf, so the label and the raw name of one input always refer to the same status.
 */
#include "Design/Facts.h"

#include "Design/DotFont.h"
#include "Model/TaskStatus.h"

#include <QVariantMap>

#include <cmath>

namespace {

// Characters as the user sees them: a surrogate pair is one character.
QStringList characters(const QString &text)
{
    // A lone surrogate is kept as an entry of its own, and so is a combining mark, which is not
    // joined to its base letter.
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text.at(i));
        }
    }
    return out;
}

bool isLetter(const QString &ch)
{
    return !ch.isEmpty() && QChar::isLetter(ch.toUcs4().value(0));
}

} // namespace

Facts::Facts(QObject *parent) : QObject(parent) {}

Facts *Facts::instance()
{
    // Created on first use without a parent, and nothing here deletes it.
    static Facts *self = new Facts();
    return self;
}

QStringList Facts::splitKeys(const QString &text)
{
    QStringList caps;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QStringList chars = characters(word);
        qsizetype i = 0;
        while (i < chars.size()) {
            const QString &c = chars.at(i);
            // A "+" between two keys joins them ("Ctrl+Shift+K"); anywhere
            // else it is the plus key itself ("Ctrl++", "+").
            if (c == QLatin1String("+") && i > 0 && i + 1 < chars.size() && chars.at(i - 1) != QLatin1String("+")) {
                // In "Ctrl++" the first plus joins and is skipped, while the second, being last,
                // fails the test and becomes a cap: Ctrl, +.
                ++i;
                continue;
            }
            // Symbols and digits each become one cap, so "12" gives 1 and 2.
            if (!isLetter(c)) {
                caps << c;
                ++i;
                continue;
            }
            // A run of letters is one key name (Ctrl, Enter, PgUp) or, when
            // it is a single letter, one letter key.
            qsizetype end = i;
            QString name;
            while (end < chars.size() && isLetter(chars.at(end)))
                name += chars.at(end++);
            // A function key keeps its number: F1 to F24.
            if (name == QLatin1String("F")) {
                // Reads up to three ASCII digits so that a number that is too long can be told
                // apart. "F12" stays whole, while "F25" and "F123" are refused and their digits
                // become separate caps. end moves only on success, so refused digits are read
                // again by the outer loop.
                qsizetype digitsEnd = end;
                QString digits;
                while (digitsEnd < chars.size() && digits.size() < 3 && chars.at(digitsEnd).size() == 1
                       && chars.at(digitsEnd).at(0).isDigit() && chars.at(digitsEnd).at(0).unicode() < 128)
                    digits += chars.at(digitsEnd++);
                const int number = digits.toInt();
                if (digits.size() <= 2 && number >= 1 && number <= 24 && !digits.startsWith(QLatin1Char('0'))) {
                    name += digits;
                    end = digitsEnd;
                }
            }
            caps << name;
            i = end;
        }
    }
    return caps;
}

QPair<int, int> Facts::splitBlocks(int added, int deleted)
{
    // Summed in 64 bits, since two large int counts could overflow an int.
    const qint64 total = qint64(added) + deleted;
    if (total <= 0)
        return {0, 0};
    // The number of squares grows with the size of the change: 9 lines give one, 10 give two and
    // 800 or more give five.
    const int n = total < 10 ? 1 : total < 50 ? 2 : total < 200 ? 3 : total < 800 ? 4 : 5;
    int green = int(std::round(double(n) * added / double(total))); // halves away from zero
    if (green == 0 && added > 0)
        green = 1;
    // From two squares up, these two corrections keep both colours visible when lines were both
    // added and deleted. 1 added and 99 deleted give three squares, and the rounded 0 becomes 1:
    // {1, 2}. 99 added and 1 deleted round to 3 and become {2, 1}.
    if (green == n && deleted > 0)
        green = n - 1;
    return {green, n - green};
}

QStringList Facts::glyphIds(const QString &text)
{
    QStringList ids;
    const QStringList chars = characters(text);
    // The position keeps repeated characters apart: "11" gives "0:1" and "1:1". A character that
    // stays in place keeps its id when others change.
    for (int i = 0; i < chars.size(); ++i)
        ids << QString::number(i) + QLatin1Char(':') + chars.at(i);
    return ids;
}

QVariantList Facts::diffBlocksSplit(int added, int deleted) const
{
    const auto [g, r] = splitBlocks(added, deleted);
    return {g, r};
}

QVariantList Facts::morphGlyphs(const QString &text) const
{
    QVariantList out;
    const QStringList chars = characters(text);
    // The ids have the same form as those of glyphIds, so the two must be changed together.
    for (int i = 0; i < chars.size(); ++i)
        out << QVariantMap{{QStringLiteral("id"), QString::number(i) + QLatin1Char(':') + chars.at(i)},
                           {QStringLiteral("char"), chars.at(i)}};
    return out;
}

QString Facts::metaLine(const QVariantList &parts) const
{
    QStringList kept;
    for (const QVariant &p : parts) {
        if (p.isNull() || !p.isValid())
            continue;
        const QString s = p.toString();
        // Tested after conversion, so an empty string is dropped but the number 0 stays as "0".
        if (!s.isEmpty())
            kept << s;
    }
    return kept.join(QStringLiteral(" · "));
}

bool Facts::dotSupports(const QString &text) const { return DotFont::supports(text); }

namespace {

// A status as the views pass it: its raw text or its index.
TaskStatus statusOf(const QVariant &status)
{
    std::optional<TaskStatus> known;
    // A string is looked up only as raw text, so "1" is not taken as an index.
    if (status.typeId() == QMetaType::QString) {
        known = taskStatusFromRaw(status.toString());
    } else {
        bool isNumber = false;
        const int index = status.toInt(&isNumber);
        // The range check comes before at(), which must not be given an index outside the list.
        if (isNumber && index >= 0 && index < allTaskStatuses().size())
            known = allTaskStatuses().at(index);
    }
    return known.value_or(TaskStatus::idle);
}

} // namespace

QString Facts::statusLabel(const QVariant &status) const
{
    // The leading :: is needed: inside the class the plain name finds this method and hides the
    // free function.
    return ::statusLabel(statusOf(status));
}

QString Facts::statusName(const QVariant &status) const
{
    return rawText(statusOf(status));
}
