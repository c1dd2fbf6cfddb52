// The raw output history a session replays to a viewer that attaches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vpty {

class Scrollback
{
public:
    static constexpr std::size_t kDefaultLimit = 2097152;

    explicit Scrollback(std::size_t limit = kDefaultLimit) : m_limit(limit) { }

    // Appends output; past the limit keeps at most half of it, starting
    // after a line feed when the kept part has one, else at a character.
    void append(std::string_view bytes);

    const std::string &bytes() const { return m_bytes; }
    // How many bytes at its end begin a UTF-8 character whose rest the
    // program has not written yet.
    std::size_t unfinishedCharacter() const;
    std::size_t limit() const { return m_limit; }

    // Gives back the room the kept bytes do not use: the buffer grows to
    // the limit before each trim, and keeps that size after it.
    void releaseSpare();

private:
    std::size_t m_limit;
    std::string m_bytes;
};

} // namespace vpty
