#include "CostlyPictures.h"

#include <QtEndian>

#include <array>
#include <cstdint>

namespace CostlyPictures {

namespace {

std::uint32_t crc32(const QByteArray &bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ std::uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(std::uint32_t(data.size())) + typed + bigEndian(crc32(typed));
}

// A deflate bit stream: values from their lowest bit, codes from their
// highest.
class Bits
{
public:
    void put(std::uint32_t value, int count)
    {
        m_held |= std::uint64_t(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out += char(m_held & 0xFF);
            m_held >>= 8;
            m_count -= 8;
        }
    }
    void code(std::uint32_t value, int length)
    {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed = (reversed << 1) | ((value >> i) & 1);
        put(reversed, length);
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_out += char(m_held & 0xFF);
        m_held = 0;
        m_count = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    std::uint64_t m_held = 0;
    int m_count = 0;
};

} // namespace

QByteArray dashedPath(int bytes)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>"
                     "<path fill='none' stroke='black' stroke-width='10' stroke-dasharray='0.025' d='";
    for (int i = 0; svg.size() < bytes; ++i)
        svg += "M0 " + QByteArray::number(i % 256) + " L256 " + QByteArray::number((i * 7) % 256) + ' ';
    return svg + "'/></svg>";
}

QByteArray dashedCircles(int count)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256'>";
    const QByteArray circle =
        "<circle cx='128' cy='128' r='120' fill='none' stroke='black' stroke-width='12' stroke-dasharray='0.1'/>";
    svg.reserve(svg.size() + circle.size() * count + 6);
    for (int i = 0; i < count; ++i)
        svg += circle;
    return svg + "</svg>";
}

QByteArray hugePng(int side)
{
    // Every row is filtered "up" from a row of zeros and holds zeros: clear
    // black, side × side RGBA pixels. The deflate stream is written here
    // with the fixed codes, a row as two literals and runs of zeros (a copy
    // of the byte before), so a picture of half a gigabyte takes a few
    // megabytes, and no memory of its size, to make.
    const int zeros = side * 4;
    Bits bits;
    bits.put(1, 1); // the last block
    bits.put(1, 2); // fixed codes
    const auto literal = [&bits](int byte) { bits.code(0x30 + byte, 8); };
    const auto copy = [&bits](int length) {
        if (length == 258) {
            bits.code(0xC5, 8); // length symbol 285
        } else { // 11 to 257, with the symbol's extra bits
            static const int base[] = {11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
            int symbol = 0;
            while (symbol + 1 < 20 && base[symbol + 1] <= length)
                ++symbol;
            const int extra = symbol < 4 ? 1 : symbol < 8 ? 2 : symbol < 12 ? 3 : symbol < 16 ? 4 : 5;
            const int code = 265 + symbol;
            if (code < 280)
                bits.code(code - 256, 7);
            else
                bits.code(0xC0 + code - 280, 8);
            bits.put(std::uint32_t(length - base[symbol]), extra);
        }
        bits.code(0, 5); // distance 1
    };
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (int y = 0; y < side; ++y) {
        literal(2);
        literal(0);
        int left = zeros - 1;
        while (left >= 258 + 11) {
            copy(258);
            left -= 258;
        }
        if (left > 258) {
            copy(left - 11);
            left = 11;
        }
        if (left >= 11)
            copy(left);
        else
            for (; left > 0; --left)
                literal(0);
        a = (a + 2) % 65521;
        b = (b + a) % 65521;
        b = std::uint32_t((b + std::uint64_t(a) * std::uint64_t(zeros)) % 65521);
    }
    bits.code(0, 7); // end of block
    const QByteArray stream = QByteArray("\x78\x01", 2) + bits.finish() + bigEndian((b << 16) | a);
    QByteArray header = bigEndian(std::uint32_t(side)) + bigEndian(std::uint32_t(side));
    header += QByteArray("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", {});
}

} // namespace CostlyPictures
