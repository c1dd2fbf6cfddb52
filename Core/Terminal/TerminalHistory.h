#pragma once

#include "Terminal/TerminalCell.h"

#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The lines that scrolled off the top of the main screen, kept compact: a
// line of history is read far less often than it is kept, and a full-width
// row of 16-byte cells per line made ten thousand lines cost megabytes per
// terminal. Each line is packed into one small buffer: its cells' code
// points as variable-length numbers (one byte for ASCII), its look as runs
// of cells that share colours and attributes, and the rare wide halves and
// combining marks apart. Trailing cells that draw nothing are dropped.
// Reading a line back gives the same cells it was stored with.
class TerminalHistory
{
public:
    int size() const { return int(m_lines.size()); }
    bool empty() const { return m_lines.empty(); }
    // Bytes the stored lines take, without the container's own bookkeeping.
    qint64 bytes() const { return m_bytes; }

    void push(const TerminalLine &line);
    void popFront();
    // Takes the newest line out, unpacked.
    TerminalLine takeBack();
    void clear();

    void read(int index, TerminalLine &out) const;

    // The number of leading cells worth keeping: trailing cells that are
    // blank, one column wide, and have no background, inverse video, lines
    // or combining marks look the same as no cell at all.
    static size_t usedCells(const TerminalLine &line);

private:
    using Packed = std::unique_ptr<uint8_t[]>;

    Packed pack(const TerminalLine &line, size_t *packedSize);
    static void unpack(const uint8_t *data, TerminalLine &out);
    static size_t packedSize(const uint8_t *data);

    std::deque<Packed> m_lines; // null for an empty line
    std::vector<uint8_t> m_scratch;
    qint64 m_bytes = 0;
};
