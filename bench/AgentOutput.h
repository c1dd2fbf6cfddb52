#pragma once

// Output as agents write it in their terminals: coloured text, true-colour
// diff lines, cursor moves with line clears and synchronized repaints of a
// status block. The same bytes on every run.

#include <QByteArray>

inline QByteArray agentOutput(qsizetype atLeast)
{
    QByteArray out;
    out.reserve(atLeast + 4096);
    const QByteArray words[] = {"Reading", "src/main.cpp", "function", "const", "return", "✓", "tests",
                                "passed", "→", "diff", "+42", "-7", "ação", "worktree", "varnel/tarefa"};
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int line = 0;
    while (out.size() < atLeast) {
        ++line;
        switch (next() % 6) {
        case 0: // a synchronized repaint of a status block, as agent TUIs do
            out += "\x1b[?2026h\x1b[3A";
            for (int i = 0; i < 3; ++i) {
                out += "\r\x1b[2K\x1b[38;5;" + QByteArray::number(next() % 256) + "m⠋ Trabalhando… "
                    + QByteArray::number(next() % 1000) + "s\x1b[0m\r\n";
            }
            out += "\x1b[?2026l";
            break;
        case 1: // true-colour diff line
            out += "\x1b[38;2;" + QByteArray::number(next() % 256) + ";200;120m+ " + words[next() % 15] + " "
                + words[next() % 15] + " " + words[next() % 15] + "\x1b[0m\r\n";
            break;
        case 2: // cursor moves and a line clear
            out += "\x1b[1A\x1b[2K\x1b[" + QByteArray::number(1 + next() % 40) + "G" + words[next() % 15] + "\r\n";
            break;
        default: { // plain coloured text
            out += "\x1b[1;3" + QByteArray::number(next() % 8) + "m" + QByteArray::number(line) + "\x1b[0m ";
            const int count = 4 + int(next() % 12);
            for (int i = 0; i < count; ++i)
                out += words[next() % 15] + ' ';
            out += "\r\n";
        }
        }
    }
    return out;
}
