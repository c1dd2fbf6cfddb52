#pragma once

#include <QList>
#include <QString>

// A seven-row dot font for clocks and counters.
namespace DotFont {

struct Layout
{
    int cols = 0;
    QList<bool> lit; // row-major, cols x 7
};

bool supports(const QString &text);
Layout layout(const QString &text);

} // namespace DotFont
