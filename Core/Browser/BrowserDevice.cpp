/*
 * Maps each device to fixed texts and sizes through switches with no default label, where desktop
 * breaks out to the final return. That return also answers for a value outside the enum, so these
 * lookups cannot fail; only parsing a name can.
 */
#include "Browser/BrowserDevice.h"

namespace BrowserDevices {

QString rawValue(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::tablet:
        return QStringLiteral("tablet");
    case BrowserDevice::phone:
        return QStringLiteral("phone");
    case BrowserDevice::desktop:
        break;
    }
    return QStringLiteral("desktop");
}

// Searches by calling rawValue on each entry of `all`, so the two directions cannot drift apart.
// The match is exact: "phone" gives the phone, while "Phone" or an empty text gives nullopt. A
// device left out of `all` would never be found.
std::optional<BrowserDevice> fromRawValue(const QString &raw)
{
    for (BrowserDevice device : all) {
        if (rawValue(device) == raw)
            return device;
    }
    return std::nullopt;
}

QString label(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::tablet:
        return QStringLiteral("Tablet");
    case BrowserDevice::phone:
        return QStringLiteral("Celular");
    case BrowserDevice::desktop:
        break;
    }
    return QStringLiteral("Computador");
}

QSize size(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::tablet:
        return {820, 1180};
    case BrowserDevice::phone:
        return {390, 844};
    case BrowserDevice::desktop:
        break;
    }
    return {1280, 800};
}

QString userAgent(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::tablet:
        return QStringLiteral("Mozilla/5.0 (iPad; CPU OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                              "Version/18.0 Mobile/15E148 Safari/604.1");
    case BrowserDevice::phone:
        return QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
                              "Gecko) Version/18.0 Mobile/15E148 Safari/604.1");
    case BrowserDevice::desktop:
        break;
    }
    // Empty means no replacement, so callers must not send it as an agent.
    return {};
}

} // namespace BrowserDevices
