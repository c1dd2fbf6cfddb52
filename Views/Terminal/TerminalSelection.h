#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

class TerminalEngine;

// The text the user selected in a terminal: everything from one position to
// another, in either order, the end's cell excluded. Positions use the
// engine's line numbers, so a selection stays on its lines while output
// scrolls them into the history.
class TerminalSelection
{
public:
    struct Position {
        qint64 line = 0;
        int column = 0;
        auto operator<=>(const Position &) const = default;
    };

    bool isEmpty() const { return m_start == m_end; }
    // True while the user is still dragging it out.
    bool isSelecting() const { return m_selecting; }
    void setSelecting(bool selecting) { m_selecting = selecting; }

    // Starts a selection with nothing in it yet.
    void begin(Position at)
    {
        m_start = m_end = at;
        m_selecting = true;
    }
    void setEnd(Position at) { m_end = at; }
    void clear() { m_start = m_end = {}; }

    bool contains(qint64 line, int column) const;
    QString text(const TerminalEngine &engine) const;
    void selectAll(const TerminalEngine &engine);
    // Selects the word at the cell, if there is one there.
    bool selectWord(const TerminalEngine &engine, qint64 line, int column);

private:
    bool m_selecting = false;
    Position m_start;
    Position m_end;
};
