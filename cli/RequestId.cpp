/*
 * Draws 16 random bytes, fixes the version and variant bits, then spells them as 36 characters of
 * hexadecimal and hyphens.
 */
#include "RequestId.h"

#include <array>
#include <cstdint>
#include <random>
#include <sys/random.h>

namespace {

std::array<std::uint8_t, 16> randomBytes()
{
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // After an error all 16 bytes are drawn again, not just the missing ones.
    if (filled < bytes.size()) {
        std::random_device device;
        for (auto &byte : bytes)
            byte = static_cast<std::uint8_t>(device());
    }
    return bytes;
}

} // namespace

std::string freshRequestId()
{
    auto bytes = randomBytes();
    // Byte 6 keeps its low nibble, 0xA7 becoming 0x47; byte 8 keeps its low six bits, 0xFF
    // becoming 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char digits[] = "0123456789ABCDEF";
    std::string id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0F];
    }
    return id;
}
