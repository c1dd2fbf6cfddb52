#include "Scrollback.h"

#include <algorithm>

namespace vpty {

namespace {

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// How many bytes the UTF-8 character that `lead` starts takes; 0 when the
// byte starts none.
std::size_t characterLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xc0 && byte < 0xe0)
        return 2;
    if (byte >= 0xe0 && byte < 0xf0)
        return 3;
    if (byte >= 0xf0 && byte < 0xf8)
        return 4;
    return 0;
}

} // namespace

void Scrollback::append(std::string_view bytes)
{
    m_bytes.append(bytes);
    if (m_bytes.size() <= m_limit)
        return;
    const std::size_t keep = m_limit / 2;
    std::size_t start = m_bytes.size() - keep;
    const std::size_t newline = m_bytes.find('\n', start);
    if (newline != std::string::npos) {
        start = newline + 1;
    } else {
        // A viewer's terminal would show the rest of a cut character as a
        // broken one.
        for (int i = 0; i < 3 && start < m_bytes.size() && isContinuation(m_bytes[start]); ++i)
            ++start;
    }
    m_bytes.erase(0, start);
}

void Scrollback::releaseSpare()
{
    // Not worth a copy for a little.
    if (m_bytes.capacity() - m_bytes.size() >= 65536)
        m_bytes.shrink_to_fit();
}

std::size_t Scrollback::unfinishedCharacter() const
{
    const std::size_t size = m_bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const char byte = m_bytes[size - back];
        if (isContinuation(byte))
            continue;
        return characterLength(byte) > back ? back : 0;
    }
    return 0;
}

} // namespace vpty
