#include "Terminal/TerminalHistory.h"

#include <algorithm>
#include <cstring>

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

void putNumber(std::vector<uint8_t> &out, uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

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
    size_t used = line.cells.size();
    while (used > 0) {
        const TerminalCell &cell = line.cells[used - 1];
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
    for (const auto &extra : line.extras) {
        if (extra.first >= 0 && size_t(extra.first) < used)
            ++extraCount;
    }
    *packedSize = 0;
    if (used == 0 && extraCount == 0)
        return nullptr;

    std::vector<uint8_t> &body = m_scratch;
    body.clear();
    putNumber(body, uint32_t(used));

    // Runs of cells that look the same.
    size_t runCount = 0;
    for (size_t col = 0; col < used; ++col) {
        if (col == 0 || !sameLook(line.cells[col], line.cells[col - 1]))
            ++runCount;
    }
    putNumber(body, uint32_t(runCount));
    for (size_t col = 0; col < used;) {
        size_t end = col + 1;
        while (end < used && sameLook(line.cells[end], line.cells[col]))
            ++end;
        const TerminalCell &cell = line.cells[col];
        putNumber(body, uint32_t(end - col));
        putNumber(body, cell.fg);
        putNumber(body, cell.bg);
        putNumber(body, cell.attrs);
        col = end;
    }

    size_t specialCount = 0;
    for (size_t col = 0; col < used; ++col) {
        const TerminalCell &cell = line.cells[col];
        putNumber(body, uint32_t(cell.ch));
        if (cell.width != 1 || cell.combining)
            ++specialCount;
    }
    putNumber(body, uint32_t(specialCount));
    for (size_t col = 0; col < used; ++col) {
        const TerminalCell &cell = line.cells[col];
        if (cell.width == 1 && !cell.combining)
            continue;
        putNumber(body, uint32_t(col));
        putNumber(body, cell.width);
        putNumber(body, cell.combining);
    }

    putNumber(body, uint32_t(extraCount));
    for (const auto &[col, chars] : line.extras) {
        if (col < 0 || size_t(col) >= used)
            continue;
        putNumber(body, uint32_t(col));
        putNumber(body, uint32_t(chars.size()));
        for (const char32_t ch : chars)
            putNumber(body, uint32_t(ch));
    }

    // The payload size goes first so the line's size can be told without
    // unpacking it.
    uint8_t head[5];
    size_t headSize = 0;
    for (uint32_t value = uint32_t(body.size());; value >>= 7) {
        head[headSize++] = uint8_t((value & 0x7f) | (value >= 0x80 ? 0x80 : 0));
        if (value < 0x80)
            break;
    }
    *packedSize = headSize + body.size();
    Packed packed(new uint8_t[*packedSize]);
    std::memcpy(packed.get(), head, headSize);
    std::memcpy(packed.get() + headSize, body.data(), body.size());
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
    if (!data)
        return;
    const uint8_t *p = data;
    takeNumber(p); // payload size
    const size_t count = takeNumber(p);
    out.cells.resize(count);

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
        return;
    }
    unpack(m_lines[size_t(index)].get(), out);
}
