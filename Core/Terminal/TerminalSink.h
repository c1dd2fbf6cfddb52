#pragma once

#include <QByteArray>

// Where a terminal's input and size go: a local pseudo-terminal, or the
// socket of a persistent session. Keys, pastes and the terminal's own
// answers (cursor reports, mode queries) arrive as input bytes.
class TerminalSink
{
public:
    virtual ~TerminalSink() = default;
    virtual void writeInput(const QByteArray &bytes) = 0;
    virtual void resizeTerminal(int rows, int columns) = 0;
};
