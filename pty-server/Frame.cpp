/*
 * Encodes and decodes the frames carried on a session socket. Outgoing frames are built whole by
 * appendFrame, or as a bare header by frameHeader when the payload is sent separately. Incoming
 * bytes go through FrameReader, which hands each complete frame to a handler and carries an
 * unfinished tail in m_buffer to the next feed. Numbers are big-endian both ways, so the writing
 * and reading helpers must change together.
 */
#include "Frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace vpty {

namespace {

void putU32(Bytes &out, std::uint32_t v)
{
    out.push_back(char((v >> 24) & 0xFF));
    out.push_back(char((v >> 16) & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

} // namespace

void appendFrame(Bytes &out, Frame type, std::string_view payload)
{
    if (payload.size() > 0xFFFFFFFFull)
        std::abort(); // no caller sends anything near 4 GiB
    out.reserve(out.size() + kFrameHeaderSize + payload.size());
    out.push_back(char(type));
    putU32(out, std::uint32_t(payload.size()));
    out.append(payload);
}

void frameHeader(char (&out)[kFrameHeaderSize], Frame type, std::uint32_t payloadSize)
{
    out[0] = char(type);
    out[1] = char((payloadSize >> 24) & 0xFF);
    out[2] = char((payloadSize >> 16) & 0xFF);
    out[3] = char((payloadSize >> 8) & 0xFF);
    out[4] = char(payloadSize & 0xFF);
}

Bytes frame(Frame type, std::string_view payload)
{
    Bytes out;
    appendFrame(out, type, payload);
    return out;
}

Bytes resizePayload(std::uint16_t cols, std::uint16_t rows)
{
    // Columns come first: 80 by 24 becomes the bytes 0, 80, 0, 24.
    Bytes out;
    out.push_back(char(cols >> 8));
    out.push_back(char(cols & 0xFF));
    out.push_back(char(rows >> 8));
    out.push_back(char(rows & 0xFF));
    return out;
}

Bytes u32Payload(std::uint32_t value)
{
    Bytes out;
    putU32(out, value);
    return out;
}

std::uint32_t readU32(const char *p)
{
    // Plain char may be signed; read as unsigned, a byte such as 0xFF cannot sign-extend into the
    // higher bits.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8)
        | std::uint32_t(u[3]);
}

std::uint16_t readU16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t((u[0] << 8) | u[1]);
}

std::vector<DecodedFrame> FrameReader::feed(std::string_view bytes)
{
    std::vector<DecodedFrame> frames;
    feedEach(bytes, [&frames](std::uint8_t type, std::string_view payload) {
        frames.push_back({type, Bytes(payload)});
    });
    return frames;
}

void FrameReader::feedEach(std::string_view bytes, const FrameHandler &handle)
{
    // Frames are handled where they lie in `bytes`; only a frame cut by the
    // end of a feed is kept, and finished from the start of the next one.
    std::size_t pos = 0;
    // Moves up to wanted bytes from this feed into m_buffer; false means the feed ran out and the
    // frame stays pending.
    const auto take = [&](std::size_t wanted) {
        const std::size_t n = std::min(wanted, bytes.size() - pos);
        m_buffer.append(bytes.data() + pos, n);
        pos += n;
        return n == wanted;
    };
    if (!m_buffer.empty()) {
        // The length is unreadable until all five header bytes are there: with 3 buffered, 2 more
        // are taken.
        if (m_buffer.size() < kFrameHeaderSize && !take(kFrameHeaderSize - m_buffer.size()))
            return;
        const std::uint32_t length = readU32(m_buffer.data() + 1);
        if (length > m_limit) {
            // No attempt to resynchronise: the rest of this read goes too.
            m_buffer.clear();
            m_overflowed = true;
            return;
        }
        // For a 10-byte payload with 8 bytes buffered, 5 + 10 - 8 = 7 more are needed. The
        // subtraction cannot go below zero, because m_buffer only carries incomplete frames
        // between feeds.
        if (!take(kFrameHeaderSize + length - m_buffer.size()))
            return;
        handle(std::uint8_t(m_buffer[0]), std::string_view(m_buffer).substr(kFrameHeaderSize));
        m_buffer.clear();
    }
    while (bytes.size() - pos >= kFrameHeaderSize) {
        const std::uint32_t length = readU32(bytes.data() + pos + 1);
        if (length > m_limit) {
            m_buffer.clear();
            m_overflowed = true;
            return;
        }
        if (bytes.size() - pos - kFrameHeaderSize < length)
            break;
        handle(std::uint8_t(bytes[pos]), bytes.substr(pos + kFrameHeaderSize, length));
        pos += kFrameHeaderSize + length;
    }
    // What remains is less than one frame, possibly nothing, and m_buffer is empty before this
    // append.
    m_buffer.append(bytes.data() + pos, bytes.size() - pos);
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full non-blocking descriptor is tried again after 2 ms, so the call holds its thread
        // for as long as the other end does not read.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const timespec pause{0, 2 * 1000 * 1000};
            nanosleep(&pause, nullptr);
            continue;
        }
        return false;
    }
    return true;
}

} // namespace vpty
