#include "Palette/PaletteKey.h"

#include <QStringList>

namespace PaletteKey {
namespace {

// The Qt key a shortcut's key text names; 0 for none.
int keyOf(const QString &text)
{
    if (text == QStringLiteral("↩"))
        return Qt::Key_Return;
    if (text == QStringLiteral("⌫"))
        return Qt::Key_Backspace;
    if (text.compare(QStringLiteral("Esc"), Qt::CaseInsensitive) == 0)
        return Qt::Key_Escape;
    const QList<uint> points = text.toUpper().toUcs4();
    if (points.size() != 1)
        return 0;
    // Qt names a printable key by its upper-case Latin-1 code ("K" is 0x4B).
    return int(points.first());
}

} // namespace

bool matches(const QString &shortcut, int key, Qt::KeyboardModifiers modifiers)
{
    Qt::KeyboardModifiers wanted;
    int wantedKey = 0;
    QStringList parts = shortcut.split(QLatin1Char('+'));
    // "Ctrl++" names the plus key.
    if (shortcut.endsWith(QStringLiteral("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    for (const QString &part : std::as_const(parts)) {
        if (part == QStringLiteral("Ctrl"))
            wanted |= Qt::ControlModifier;
        else if (part == QStringLiteral("Shift"))
            wanted |= Qt::ShiftModifier;
        else if (part == QStringLiteral("Alt"))
            wanted |= Qt::AltModifier;
        else if (part == QStringLiteral("Meta"))
            wanted |= Qt::MetaModifier;
        else if (!part.isEmpty())
            wantedKey = keyOf(part); // a later key replaces an earlier one
    }
    if (wantedKey == 0 || key == 0 || key == Qt::Key_unknown)
        return false;
    const int pressed = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == wanted && pressed == wantedKey;
}

} // namespace PaletteKey
