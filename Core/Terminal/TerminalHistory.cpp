#include "Terminal/TerminalHistory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

// Packed line layout, every number an unsigned LEB128 value:
//   payload size (bytes after this number)
//   cell count
//   run count, then per run: cell count, fg, bg, attrs
//   one code point per cell (0 for a blank)
//   count of cells not one column wide or with combining marks, then per
//   cell: column, width, combining flag
//   count of extra code point lists, then per list: column, length, the
//   code points

namespace {

// Writes `value` at `out` and returns the byte after it (at most 5 bytes).
inline uint8_t *putNumber(uint8_t *out, uint32_t value)
{
    while (value >= 0x80) {
        *out++ = uint8_t(value | 0x80);
        value >>= 7;
    }
    *out++ = uint8_t(value);
    return out;
}

// The most bytes a number takes.
constexpr size_t maxNumber = 5;

uint32_t takeNumber(const uint8_t *&p)
{
    uint32_t value = 0;
    int shift = 0;
    for (;;) {
        const uint8_t byte = *p++;
        if (shift < 32)
            value |= uint32_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
        shift += 7;
    }
}

bool sameLook(const TerminalCell &a, const TerminalCell &b)
{
    return a.fg == b.fg && a.bg == b.bg && a.attrs == b.attrs;
}

} // namespace

size_t TerminalHistory::usedCells(const TerminalLine &line)
{
    constexpr uint16_t visibleOnBlank = TerminalCell::Inverse | TerminalCell::Underline | TerminalCell::DoubleUnderline
        | TerminalCell::CurlyUnderline | TerminalCell::Strike;
    size_t used = std::min<size_t>(line.cells.size(), line.plainFrom);
    // Most trailing cells are plain blanks, told apart by their 16 bytes.
    static_assert(sizeof(TerminalCell) == 16 && std::is_trivially_copyable_v<TerminalCell>);
    uint64_t blank[2];
    {
        const TerminalCell plain;
        std::memcpy(blank, &plain, sizeof blank);
    }
    // A line of short output is mostly such blanks: they go a run at a time
    // first (one wide compare), then the cells one by one.
    static const std::array<TerminalCell, 8> blankRun{};
    while (used >= blankRun.size()
           && std::memcmp(&line.cells[used - blankRun.size()], blankRun.data(), sizeof blankRun) == 0)
        used -= blankRun.size();
    while (used > 0) {
        const TerminalCell &cell = line.cells[used - 1];
        uint64_t bytes[2];
        std::memcpy(bytes, &cell, sizeof bytes);
        if (bytes[0] == blank[0] && bytes[1] == blank[1]) {
            --used;
            continue;
        }
        if (cell.ch != 0 || cell.width != 1 || cell.combining || !TerminalCell::isDefault(cell.bg)
            || (cell.attrs & visibleOnBlank))
            break;
        --used;
    }
    return used;
}

TerminalHistory::Packed TerminalHistory::pack(const TerminalLine &line, size_t *packedSize)
{
    const size_t used = usedCells(line);
    size_t extraCount = 0;
    size_t extraPoints = 0;
    for (const auto &extra : line.extras) {
        if (extra.first >= 0 && size_t(extra.first) < used) {
            ++extraCount;
            extraPoints += extra.second.size();
        }
    }
    *packedSize = 0;
    if (used == 0 && extraCount == 0)
        return nullptr;

    // Room for the most every part can take: per cell a run (four numbers),
    // a code point and a special entry (three numbers); per extra list its
    // column, length and code points.
    const size_t bound = maxNumber * (4 + used * 8 + extraCount * 2 + extraPoints);
    if (m_scratch.size() < bound)
        m_scratch.resize(bound);
    uint8_t *const body = m_scratch.data();
    uint8_t *p = putNumber(body, uint32_t(used));
    const TerminalCell *cells = line.cells.data();

    // Runs of cells that look the same.
    size_t runCount = 0;
    for (size_t col = 0; col < used; ++col) {
        if (col == 0 || !sameLook(cells[col], cells[col - 1]))
            ++runCount;
    }
    p = putNumber(p, uint32_t(runCount));
    for (size_t col = 0; col < used;) {
        size_t end = col + 1;
        while (end < used && sameLook(cells[end], cells[col]))
            ++end;
        const TerminalCell &cell = cells[col];
        p = putNumber(p, uint32_t(end - col));
        p = putNumber(p, cell.fg);
        p = putNumber(p, cell.bg);
        p = putNumber(p, cell.attrs);
        col = end;
    }

    size_t specialCount = 0;
    for (size_t col = 0; col < used; ++col) {
        const TerminalCell &cell = cells[col];
        const uint32_t ch = uint32_t(cell.ch);
        if (ch < 0x80)
            *p++ = uint8_t(ch);
        else
            p = putNumber(p, ch);
        if (cell.width != 1 || cell.combining)
            ++specialCount;
    }
    p = putNumber(p, uint32_t(specialCount));
    for (size_t col = 0; specialCount > 0 && col < used; ++col) {
        const TerminalCell &cell = cells[col];
        if (cell.width == 1 && !cell.combining)
            continue;
        p = putNumber(p, uint32_t(col));
        p = putNumber(p, cell.width);
        p = putNumber(p, cell.combining);
    }

    p = putNumber(p, uint32_t(extraCount));
    for (const auto &[col, chars] : line.extras) {
        if (col < 0 || size_t(col) >= used)
            continue;
        p = putNumber(p, uint32_t(col));
        p = putNumber(p, uint32_t(chars.size()));
        for (const char32_t ch : chars)
            p = putNumber(p, uint32_t(ch));
    }

    // The payload size goes first so the line's size can be told without
    // unpacking it.
    const size_t bodySize = size_t(p - body);
    uint8_t head[maxNumber];
    const size_t headSize = size_t(putNumber(head, uint32_t(bodySize)) - head);
    *packedSize = headSize + bodySize;
    Packed packed(new uint8_t[*packedSize]);
    std::memcpy(packed.get(), head, headSize);
    std::memcpy(packed.get() + headSize, body, bodySize);
    return packed;
}

size_t TerminalHistory::packedSize(const uint8_t *data)
{
    if (!data)
        return 0;
    const uint8_t *p = data;
    const uint32_t payload = takeNumber(p);
    return size_t(p - data) + payload;
}

void TerminalHistory::unpack(const uint8_t *data, TerminalLine &out)
{
    out.cells.clear();
    out.extras.clear();
    out.plainFrom = 0;
    if (!data)
        return;
    const uint8_t *p = data;
    takeNumber(p); // payload size
    const size_t count = takeNumber(p);
    out.cells.resize(count);
    out.plainFrom = uint32_t(count);

    const uint32_t runCount = takeNumber(p);
    size_t col = 0;
    for (uint32_t run = 0; run < runCount; ++run) {
        const size_t length = takeNumber(p);
        TerminalCell look;
        look.fg = takeNumber(p);
        look.bg = takeNumber(p);
        look.attrs = uint16_t(takeNumber(p));
        for (size_t end = std::min(count, col + length); col < end; ++col)
            out.cells[col] = look;
    }
    for (TerminalCell &cell : out.cells)
        cell.ch = char32_t(takeNumber(p));

    const uint32_t specialCount = takeNumber(p);
    for (uint32_t i = 0; i < specialCount; ++i) {
        const size_t at = takeNumber(p);
        const uint8_t width = uint8_t(takeNumber(p));
        const uint8_t combining = uint8_t(takeNumber(p));
        if (at < count) {
            out.cells[at].width = width;
            out.cells[at].combining = combining;
        }
    }

    const uint32_t extraCount = takeNumber(p);
    out.extras.reserve(extraCount);
    for (uint32_t i = 0; i < extraCount; ++i) {
        const int at = int(takeNumber(p));
        const uint32_t length = takeNumber(p);
        std::u32string chars;
        chars.reserve(length);
        for (uint32_t k = 0; k < length; ++k)
            chars.push_back(char32_t(takeNumber(p)));
        out.extras.emplace_back(at, std::move(chars));
    }
}

void TerminalHistory::push(const TerminalLine &line)
{
    size_t size = 0;
    m_lines.push_back(pack(line, &size));
    m_bytes += qint64(size);
}

void TerminalHistory::popFront()
{
    if (m_lines.empty())
        return;
    m_bytes -= qint64(packedSize(m_lines.front().get()));
    m_lines.pop_front();
}

TerminalLine TerminalHistory::takeBack()
{
    TerminalLine line;
    if (m_lines.empty())
        return line;
    unpack(m_lines.back().get(), line);
    m_bytes -= qint64(packedSize(m_lines.back().get()));
    m_lines.pop_back();
    return line;
}

void TerminalHistory::clear()
{
    m_lines.clear();
    m_bytes = 0;
}

void TerminalHistory::read(int index, TerminalLine &out) const
{
    if (index < 0 || index >= size()) {
        out.cells.clear();
        out.extras.clear();
        out.plainFrom = 0;
        return;
    }
    unpack(m_lines[size_t(index)].get(), out);
}
