#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Maps the symbol names the screens use ("checkmark.circle.fill") to glyphs
// of the Material Icons font. SymbolIcon draws through it.
class Symbols : public QObject
{
    Q_OBJECT
public:
    struct Glyph
    {
        QString material; // the Material Icons name
        char32_t codepoint;
    };

    explicit Symbols(QObject *parent = nullptr);
    static Symbols *instance();

    static std::optional<Glyph> lookup(const QString &name);
    static QStringList names();
    static char32_t fallbackCodepoint();

    Q_INVOKABLE bool has(const QString &name) const;
    // The glyph text for a name; the fallback glyph (and one warning) for a
    // name missing from the table.
    Q_INVOKABLE QString glyph(const QString &name) const;
};
