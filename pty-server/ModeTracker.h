// Follows the private terminal modes and kitty keyboard flags a program
// sets, so a viewer that attaches later can be put into the same state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vpty {

class ModeTracker
{
public:
    static constexpr std::size_t kMaxSequence = 64;
    static constexpr std::size_t kMaxKittyStack = 16;

    static bool isTracked(int mode);

    // Scans output; a sequence cut between two calls is still recognised.
    void feed(std::string_view bytes);

    bool altScreen() const;

    // The sequences that re-establish the recorded modes (the alternate
    // screen modes excluded) and the current keyboard flags.
    std::string restore() const;

    const std::map<int, bool> &modes() const { return m_modes; }
    const std::vector<long long> &kittyStack() const { return m_kittyStack; }

private:
    void handle();

    std::map<int, bool> m_modes;
    std::vector<long long> m_kittyStack;
    // Where the scan is: outside any sequence, after an escape, at the
    // first byte after "ESC [", inside a sequence that is only passed, or
    // inside one that is kept in m_sequence to be recorded.
    enum class State { Ground, Escape, Marker, Passing, Collecting };
    State m_state = State::Ground;
    std::string m_sequence;
    std::size_t m_length = 0; // bytes of the sequence passed so far
};

} // namespace vpty
