#include "Scrollback.h"

namespace vpty {

void Scrollback::append(std::string_view bytes)
{
    m_bytes.append(bytes);
    if (m_bytes.size() <= m_limit)
        return;
    const std::size_t keep = m_limit / 2;
    std::size_t start = m_bytes.size() - keep;
    const std::size_t newline = m_bytes.find('\n', start);
    if (newline != std::string::npos)
        start = newline + 1;
    m_bytes.erase(0, start);
}

} // namespace vpty
