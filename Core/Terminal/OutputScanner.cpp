/*
 * Splits a byte stream into plain runs and events without copying, except when an earlier chunk
 * left an unfinished sequence behind. scan() puts such a remainder in front of the new chunk, and
 * scanBuffer() jumps from escape to escape, asking matchAt() about each plausible one.
 */
#include "Terminal/OutputScanner.h"

#include <cstring>

namespace {

struct Pattern {
    const char *bytes;
    size_t size;
    OutputScanner::Event event;
    bool passOn; // libvterm still sees the sequence
};

constexpr Pattern patterns[] = {
    {"\x1b[?2026h", 8, OutputScanner::Event::BeginSync, false},
    {"\x1b[?2026l", 8, OutputScanner::Event::EndSync, false},
    {"\x1b[?2026$p", 9, OutputScanner::Event::QuerySync, false},
    {"\x1b[3J", 4, OutputScanner::Event::ClearHistory, true},
};

enum class Match { None, Partial, Full };

Match matchAt(const char *p, size_t available, const Pattern **found)
{
    bool partial = false;
    for (const Pattern &pattern : patterns) {
        // Compares only the bytes at hand, so a candidate cut off by the end of the buffer can
        // still count as partial. With "ESC [ ? 2 0" n is 5, and the three mode-2026 patterns all
        // remain possible.
        const size_t n = available < pattern.size ? available : pattern.size;
        if (std::memcmp(p, pattern.bytes, n) != 0)
            continue;
        if (n == pattern.size) {
            *found = &pattern;
            return Match::Full;
        }
        partial = true;
    }
    return partial ? Match::Partial : Match::None;
}

} // namespace

void OutputScanner::scan(const char *chunk, size_t size, const DataHandler &onData, const EventHandler &onEvent)
{
    if (m_carry.empty()) {
        scanBuffer(chunk, size, onData, onEvent);
        return;
    }
    std::string joined;
    // Empties m_carry before scanning, because scanBuffer() may fill it again with a new
    // unfinished tail.
    joined.swap(m_carry);
    joined.append(chunk, size);
    scanBuffer(joined.data(), joined.size(), onData, onEvent);
}

void OutputScanner::scanBuffer(const char *buf, size_t n, const DataHandler &onData, const EventHandler &onEvent)
{
    size_t start = 0;
    size_t pos = 0;
    while (pos < n) {
        const void *hit = std::memchr(buf + pos, 0x1b, n - pos);
        if (!hit)
            break;
        const size_t at = size_t(static_cast<const char *>(hit) - buf);
        // Every sequence looked for starts "ESC [ ?" or "ESC [ 3"; most
        // escapes in a flood (colours, cursor moves) differ by then.
        if (n - at >= 3 && (buf[at + 1] != '[' || (buf[at + 2] != '?' && buf[at + 2] != '3'))) {
            // Only pos moves; start stays, so the skipped escape goes out with the surrounding
            // plain data.
            pos = at + 1;
            continue;
        }
        const Pattern *pattern = nullptr;
        const Match match = matchAt(buf + at, n - at, &pattern);
        if (match == Match::None) {
            pos = at + 1;
            continue;
        }
        if (at > start)
            onData(buf + start, at - start);
        if (match == Match::Partial) {
            // A partial match always reaches the end of the buffer, so nothing after it is lost by
            // returning here.
            m_carry.assign(buf + at, n - at);
            return;
        }
        if (pattern->passOn)
            onData(buf + at, pattern->size);
        onEvent(pattern->event);
        pos = at + pattern->size;
        start = pos;
    }
    if (n > start)
        onData(buf + start, n - start);
}
