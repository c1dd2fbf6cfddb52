// The session frame: one type byte, a 4-byte big-endian payload length and
// the payload. Every conversation on a session socket is a run of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vpty {

using Bytes = std::string;

enum class Frame : std::uint8_t {
    Attach = 'a',
    Input = 'i',
    Resize = 'r',
    Kill = 'k',
    Output = 'o',
    Exit = 'x',
    // Asked on a connection that has not attached: the answer is the same
    // frame holding the terminal's foreground process group (0 when it
    // cannot be had), and the connection is closed.
    Foreground = 'f',
};

constexpr std::size_t kFrameHeaderSize = 5;
// A receiver drops everything buffered on a connection that announces more.
constexpr std::uint32_t kMaxFramePayload = 8388608;

// The header followed by the payload.
Bytes frame(Frame type, std::string_view payload);

// Appends a whole frame to `out` without building a temporary.
void appendFrame(Bytes &out, Frame type, std::string_view payload);

// The header alone, for a payload sent from where it lies.
void frameHeader(char (&out)[kFrameHeaderSize], Frame type, std::uint32_t payloadSize);

Bytes resizePayload(std::uint16_t cols, std::uint16_t rows);
Bytes u32Payload(std::uint32_t value);
std::uint32_t readU32(const char *p);
std::uint16_t readU16(const char *p);

struct DecodedFrame {
    std::uint8_t type;
    Bytes payload;
};

// Decodes frames out of a byte stream cut at arbitrary places.
class FrameReader
{
public:
    explicit FrameReader(std::uint32_t limit = kMaxFramePayload) : m_limit(limit) { }

    // A frame announcing a longer payload drops everything buffered, and
    // the rest of that feed, and marks the reader as overflowed.
    std::vector<DecodedFrame> feed(std::string_view bytes);
    // The same, handing each frame's payload over where it lies (in `bytes`,
    // or in the reader for a frame finished from an earlier feed), valid
    // only during the call: nothing is copied for a frame that arrived whole.
    using FrameHandler = std::function<void(std::uint8_t type, std::string_view payload)>;
    void feedEach(std::string_view bytes, const FrameHandler &handle);
    const Bytes &buffer() const { return m_buffer; }
    void clear() { m_buffer.clear(); }
    // Gives back the room of a buffer that once held a large frame, when it
    // holds nothing now.
    void releaseSpare()
    {
        if (m_buffer.empty())
            Bytes().swap(m_buffer);
    }

    void setLimit(std::uint32_t limit) { m_limit = limit; }
    // True once a frame over the limit was announced: a peer that does so
    // does not speak the protocol, and what it sends next is no frame.
    bool overflowed() const { return m_overflowed; }

private:
    Bytes m_buffer;
    std::uint32_t m_limit;
    bool m_overflowed = false;
};

// Writes everything to a descriptor, retrying interrupted and would-block
// writes; false on any other error.
bool writeAll(int fd, std::string_view bytes);

} // namespace vpty
