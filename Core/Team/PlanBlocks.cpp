/*
 * Walks the plan's lines once, with one piece of state: the lines gathered since a fence opened.
 * Fences are tested first, then open code, then blank lines, and only the rest reaches
 * lineBlock(), so list and heading marks inside code stay code.
 */
#include "Team/PlanBlocks.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace PlanMarkdown {

namespace {

// Unicode properties so that "\d" and "\s" take every decimal digit and
// every white space an agent may write, not only the ASCII ones.
const QRegularExpression &bulletMarker()
{
    // The blank after the marker is required, so "**bold**" and "-5" are not taken for list items.
    static const QRegularExpression re(QStringLiteral("^[-*+]\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &checkBox()
{
    static const QRegularExpression re(QStringLiteral("^\\[[ xX]\\]\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &numberMarker()
{
    static const QRegularExpression re(QStringLiteral("^\\d+[.)]\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

int levelOf(const QString &raw)
{
    int blanks = 0;
    for (const QChar c : raw) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            break;
        ++blanks;
    }
    // Two blanks make one level and a tab counts as one blank: 5 blanks give 2, and 10 would give
    // 5 but are cut to 3.
    return qMin(blanks / 2, 3);
}

bool isFence(const QString &trimmed)
{
    // Only the start counts, so "```cpp" is a fence too; the language name is dropped.
    return trimmed.startsWith(QLatin1String("```"));
}

Block lineBlock(const QString &raw, const QString &trimmed)
{
    const int level = levelOf(raw);
    if (trimmed.startsWith(QLatin1Char('#'))) {
        qsizetype marks = 0;
        while (marks < trimmed.size() && trimmed.at(marks) == QLatin1Char('#'))
            ++marks;
        return Block::heading(trimmed.mid(marks).trimmed());
    }
    if (const auto bullet = bulletMarker().match(trimmed); bullet.hasMatch()) {
        QString item = trimmed.mid(bullet.capturedLength());
        // "- [x] Ship" becomes the bullet "Ship"; whether the box was ticked is not kept.
        if (const auto box = checkBox().match(item); box.hasMatch())
            item = item.mid(box.capturedLength());
        return Block::bullet(item, level);
    }
    // "  2) Test" gives the number "2)", the text "Test" and level 1. The match includes the blank
    // after the marker, hence trimmed().
    if (const auto number = numberMarker().match(trimmed); number.hasMatch())
        return Block::numbered(number.captured().trimmed(), trimmed.mid(number.capturedLength()), level);
    return Block::plain(trimmed);
}

} // namespace

size_t qHash(const Block &block, size_t seed)
{
    return qHashMulti(seed, int(block.kind), block.text, block.number, block.level);
}

QList<Block> blocks(const QString &plan)
{
    QString text = plan;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    QList<Block> result;
    // Empty means no open fence, which differs from an open fence without lines: that one still
    // gives a code block with empty text.
    std::optional<QStringList> code;
    for (const QString &raw : lines) {
        const QString trimmed = raw.trimmed();
        if (isFence(trimmed)) {
            if (code) {
                result.append(Block::code(code->join(QLatin1Char('\n'))));
                code.reset();
            } else {
                code.emplace();
            }
            continue;
        }
        if (code) {
            // The raw line, not the trimmed one, so the code keeps its indentation.
            code->append(raw);
            continue;
        }
        if (trimmed.isEmpty()) {
            if (!result.isEmpty() && result.last().kind != Block::Kind::gap)
                result.append(Block::gap());
            continue;
        }
        result.append(lineBlock(raw, trimmed));
    }
    // A plan cut off inside a fence still shows what it had of the code.
    if (code)
        result.append(Block::code(code->join(QLatin1Char('\n'))));

    while (!result.isEmpty() && result.last().kind == Block::Kind::gap)
        result.removeLast();
    while (!result.isEmpty() && result.first().kind == Block::Kind::gap)
        result.removeFirst();
    return result;
}

} // namespace PlanMarkdown
