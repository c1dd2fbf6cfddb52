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
    // Every row: filter "none", then the same grey.
    QByteArray row(side + 1, char(0x80));
    row[0] = 0;
    const QByteArray rows = row.repeated(side);
    // qCompress puts the length before the zlib stream PNG wants.
    const QByteArray stream = qCompress(rows, 1).mid(4);
    QByteArray header = bigEndian(std::uint32_t(side)) + bigEndian(std::uint32_t(side));
    header += QByteArray("\x08\x00\x00\x00\x00", 5); // 8-bit grey, deflate, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", {});
}

} // namespace CostlyPictures
