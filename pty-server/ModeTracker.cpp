/*
 * Scans terminal output for escape sequences that change private modes or kitty keyboard flags,
 * and records the result. feed runs a state machine whose position lives in members, so input may
 * stop at any byte; a finished sequence with a private marker goes to handle, which updates the
 * mode map or the flag stack. altScreen and restore only read that record. What restore returns
 * reflects the last value of each mode, not the order in which the program set them.
 */
#include "ModeTracker.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vpty {

namespace {

constexpr char kEsc = '\x1b';

// Empty parts are dropped, so "1;;25" gives "1" and "25", and later parts move up a position.
std::vector<std::string_view> splitParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A whole decimal integer with an optional sign; nothing else is a number.
bool parseInt(std::string_view text, long long &value)
{
    if (text.empty())
        return false;
    std::size_t offset = 0;
    if (text[0] == '+')
        offset = 1;
    const char *first = text.data() + offset;
    const char *last = text.data() + text.size();
    if (first == last)
        return false;
    // from_chars accepts a minus but no plus, hence the offset above. Requiring ptr to reach the
    // end refuses "25x", and ec refuses a number too large for the type.
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

long long intOr(std::string_view text, long long fallback)
{
    long long value = 0;
    return parseInt(text, value) ? value : fallback;
}

} // namespace

bool ModeTracker::isTracked(int mode)
{
    switch (mode) {
    case 1: case 25: case 47: case 1000: case 1002: case 1003: case 1004: case 1005:
    case 1006: case 1015: case 1047: case 1049: case 2004:
        return true;
    default:
        return false;
    }
}

void ModeTracker::feed(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        switch (m_state) {
        case State::Ground:
            // Between sequences only an escape matters.
            p = static_cast<const char *>(std::memchr(p, kEsc, std::size_t(end - p)));
            if (!p)
                return;
            ++p;
            m_state = State::Escape;
            break;
        // A second escape keeps this state, so ESC ESC [ still opens a sequence; another byte
        // returns to Ground.
        case State::Escape: {
            const char b = *p++;
            if (b == '[') {
                m_state = State::Marker;
                m_sequence.clear();
            } else if (b != kEsc) {
                m_state = State::Ground;
            }
            break;
        }
        case State::Marker: {
            // Only sequences with a private marker are ever recorded; the
            // others (colours, cursor moves: most of them) are only passed.
            const char b = *p;
            // The byte is examined but not consumed: Collecting stores it as the first of
            // m_sequence, and Passing must test it because it may already be the final byte, as in
            // ESC [ m.
            const bool tracked = b == '<' || b == '=' || b == '>' || b == '?';
            m_state = tracked ? State::Collecting : State::Passing;
            m_length = 0;
            break;
        }
        case State::Passing:
            // To its final byte, or abandoned past the longest sequence, as a
            // recorded one would be.
            while (p < end) {
                const auto u = static_cast<unsigned char>(*p++);
                ++m_length;
                if ((u >= 0x40 && u <= 0x7E) || m_length > kMaxSequence) {
                    m_state = State::Ground;
                    break;
                }
            }
            break;
        case State::Collecting: {
            const char b = *p++;
            m_sequence.push_back(b);
            const auto u = static_cast<unsigned char>(b);
            // Bytes 0x40 to 0x7E end a sequence. The markers, digits and ';' all lie below that
            // range, so '?' (0x3F) is not taken for an end.
            if (u >= 0x40 && u <= 0x7E) {
                if (m_sequence.size() >= 2)
                    handle();
                m_state = State::Ground;
                m_sequence.clear();
            } else if (m_sequence.size() > kMaxSequence) {
                m_state = State::Ground;
                m_sequence.clear();
            }
            break;
        }
        }
    }
}

void ModeTracker::handle()
{
    // feed passes at least two bytes, so cutting off both ends below cannot underflow: "?1;25h"
    // gives '?', 'h' and the text "1;25".
    const char marker = m_sequence.front();
    const char final = m_sequence.back();
    if (marker != '<' && marker != '=' && marker != '>' && marker != '?')
        return;
    // Invalid UTF-8 would only ever make a part fail to parse as a number,
    // so the raw bytes serve as the decoded text.
    const std::string_view params(m_sequence.data() + 1, m_sequence.size() - 2);

    if (marker == '?' && (final == 'h' || final == 'l')) {
        for (const auto part : splitParts(params)) {
            long long mode = 0;
            // One sequence may name several modes; an unusable one is skipped without losing the
            // rest. The range check precedes the cast to int, which could otherwise change the
            // value.
            if (!parseInt(part, mode) || mode < 0 || mode > 100000 || !isTracked(int(mode)))
                continue;
            m_modes[int(mode)] = (final == 'h');
        }
        return;
    }
    if (final != 'u')
        return;
    if (marker == '>') {
        const auto parts = splitParts(params);
        m_kittyStack.push_back(parts.empty() ? 0 : intOr(parts.front(), 0));
        // Past the cap the oldest entry goes, so the newest push stays on top.
        if (m_kittyStack.size() > kMaxKittyStack)
            m_kittyStack.erase(m_kittyStack.begin());
    } else if (marker == '<') {
        // A missing, zero or negative count pops one entry. The min below caps it at the stack
        // size, so popping 5 from 3 entries just empties the stack.
        long long n = intOr(params, 1);
        if (n < 2)
            n = 1;
        const auto count = std::size_t(std::min<long long>(n, (long long)m_kittyStack.size()));
        m_kittyStack.resize(m_kittyStack.size() - count);
    } else if (marker == '=') {
        const auto parts = splitParts(params);
        const long long flags = parts.empty() ? 0 : intOr(parts[0], 0);
        // Without a second part the flags replace the top. With a top of 5 and flags of 3, mode 1
        // gives 3, mode 2 gives 7 and mode 3 gives 4.
        const long long mode = parts.size() < 2 ? 1 : intOr(parts[1], 0);
        if (!m_kittyStack.empty()) {
            long long &top = m_kittyStack.back();
            if (mode == 2)
                top = flags | top;
            else if (mode == 3)
                top = top & ~flags;
            else
                top = flags;
        } else {
            // With no entry to change, the flags become the first one; removing bits from nothing
            // leaves 0.
            m_kittyStack.push_back(mode == 3 ? 0 : flags);
        }
    }
}

bool ModeTracker::altScreen() const
{
    for (const int mode : {1049, 1047, 47}) {
        const auto it = m_modes.find(mode);
        if (it != m_modes.end() && it->second)
            return true;
    }
    return false;
}

std::string ModeTracker::restore() const
{
    std::string out;
    // Modes recorded as off are sent too, since a viewer may have them on by default, as with the
    // cursor (25).
    for (const auto &[mode, set] : m_modes) {
        if (mode == 47 || mode == 1047 || mode == 1049)
            continue;
        out += "\x1b[?";
        out += std::to_string(mode);
        out += set ? 'h' : 'l';
    }
    // Only the top entry is in effect, so a single push carries it, and 0 needs no sequence.
    if (!m_kittyStack.empty() && m_kittyStack.back() != 0) {
        out += "\x1b[>";
        out += std::to_string(m_kittyStack.back());
        out += 'u';
    }
    return out;
}

} // namespace vpty
