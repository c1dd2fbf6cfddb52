/*
 * Cuts a file with conflict markers into pieces with a line-by-line state machine, then joins them
 * again with one side or both for each conflict. Choices are matched to conflicts by order alone,
 * so the list of pieces must keep the order parse gave it. Pieces carry their own line feeds,
 * which makes rebuilding plain concatenation.
 */
#include "Delivery/ConflictPieces.h"

#include <QStringList>

namespace Conflicts {

namespace {

const QString opening = QStringLiteral("<<<<<<<");
const QString closing = QStringLiteral(">>>>>>>");
const QString separator = QStringLiteral("=======");
const QString baseMarker = QStringLiteral("|||||||");

// Exactly seven signs, alone or followed by a blank and a label.
bool isMarker(const QString &line, const QString &signs)
{
    return line == signs || line.startsWith(signs + QLatin1Char(' '));
}

// No lines give an empty string, while one blank line gives "\n", so an empty side stays distinct
// from a blank one.
QString joinedLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += line + QLatin1Char('\n');
    return out;
}

} // namespace

// For "x\n<<<<<<< A\na\n=======\nb\n>>>>>>> B\n" the result is plain "x\n", then a conflict with
// ours "a\n" and theirs "b\n".
QList<Piece> parse(const QString &text)
{
    enum class State { outside, inOurs, inBase, inTheirs };

    QList<Piece> pieces;
    const QStringList lines = text.split(QLatin1Char('\n'));
    State state = State::outside;
    QStringList textLines;
    QStringList ourLines;
    QStringList theirLines;
    // Every line of the conflict being read, markers included, so that a
    // conflict that never closes can be kept as it was.
    QStringList rawLines;

    auto flushText = [&] {
        // A conflict at the top of the file, or right after another, gets no empty plain piece
        // before it.
        if (textLines.isEmpty())
            return;
        pieces.append(Piece::plain(textLines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
        textLines.clear();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Splitting "a\n" gives "a" and an empty string; counting the latter as a line would add a
        // blank line on rebuild.
        const bool lastLine = i == lines.size() - 1;
        switch (state) {
        case State::outside:
            if (isMarker(line, opening)) {
                flushText();
                state = State::inOurs;
                rawLines = {line};
            } else if (!(lastLine && line.isEmpty())) {
                textLines.append(line);
            }
            break;
        case State::inOurs:
            if (line.startsWith(baseMarker))
                state = State::inBase;
            else if (line == separator)
                state = State::inTheirs;
            else
                ourLines.append(line);
            rawLines.append(line);
            break;
        // The base lines go only into rawLines: dropped once the conflict closes, kept if it never
        // does.
        case State::inBase:
            if (line == separator)
                state = State::inTheirs;
            rawLines.append(line);
            break;
        case State::inTheirs:
            // Only a closing marker ends this side; another separator or opening marker here is
            // taken as its content.
            if (isMarker(line, closing)) {
                pieces.append(Piece::conflict(joinedLines(ourLines), joinedLines(theirLines)));
                ourLines.clear();
                theirLines.clear();
                rawLines.clear();
                state = State::outside;
            } else {
                theirLines.append(line);
                rawLines.append(line);
            }
            break;
        }
    }

    if (state != State::outside) {
        // An opening marker with no closing one: its lines stay plain text,
        // exactly as they were, so nothing of the file is lost. The split's
        // empty last line (the file's final line feed) is not a line.
        if (text.endsWith(QLatin1Char('\n')) && !rawLines.isEmpty() && rawLines.last().isEmpty())
            rawLines.removeLast();
        const QString kept = joinedLines(rawLines);
        // The text before the opening marker was already flushed, so the kept lines join that
        // piece instead of starting a second plain one.
        if (!pieces.isEmpty() && !pieces.last().isConflict())
            pieces.last().text += kept;
        else
            pieces.append(Piece::plain(kept));
    } else {
        flushText();
    }

    // Plain pieces are built with a line feed after every line, so "a" has become "a\n" and the
    // extra one comes off here.
    if (!text.endsWith(QLatin1Char('\n')) && !pieces.isEmpty() && !pieces.last().isConflict()
        && pieces.last().text.endsWith(QLatin1Char('\n'))) {
        pieces.last().text.chop(1);
    }
    return pieces;
}

int conflictCount(const QList<Piece> &pieces)
{
    int count = 0;
    for (const Piece &piece : pieces) {
        if (piece.isConflict())
            ++count;
    }
    return count;
}

QString resolvedText(const QList<Piece> &pieces, const QList<std::optional<Choice>> &choices)
{
    QString out;
    int conflictIndex = 0;
    for (const Piece &piece : pieces) {
        if (!piece.isConflict()) {
            out += piece.text;
            continue;
        }
        const std::optional<Choice> choice
            = conflictIndex < choices.size() ? choices.at(conflictIndex) : std::optional<Choice>();
        ++conflictIndex;
        // Both an index past the end of choices and an entry left unset arrive here as no value.
        switch (choice.value_or(Choice::ours)) {
        case Choice::ours:
            out += piece.ours;
            break;
        case Choice::theirs:
            out += piece.theirs;
            break;
        case Choice::both:
            out += piece.ours + piece.theirs;
            break;
        }
    }
    return out;
}

} // namespace Conflicts
