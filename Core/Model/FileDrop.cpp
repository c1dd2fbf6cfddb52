#include "Model/FileDrop.h"

#include "Foundation/ShellQuote.h"

#include <algorithm>

namespace {

bool isShellSpecial(QChar c)
{
    static const QString special = QStringLiteral("'\"`$\\!&;|<>()*?[]{}#~");
    return c.isSpace() || special.contains(c);
}

// A character a terminal takes as a key rather than as text: C0 and C1
// controls and DEL. Typed raw, a line break would send the request and an
// escape would start a terminal sequence.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
}

bool hasControl(const QString &path)
{
    return std::any_of(path.cbegin(), path.cend(), isControl);
}

// Written for the shell in its $'...' form, where every control character
// is an escape made of plain characters: the typed text holds no key.
QString escapedQuote(const QString &path)
{
    QString out = QStringLiteral("$'");
    for (const QChar c : path) {
        if (c == u'\\' || c == u'\'') {
            out += u'\\';
            out += c;
        } else if (isControl(c)) {
            // Their UTF-8 bytes, two hex digits each.
            for (const char byte : QString(c).toUtf8())
                out += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + u'\'';
}

bool needsQuotes(const QString &path)
{
    for (const QChar c : path) {
        if (isShellSpecial(c))
            return true;
    }
    return false;
}

bool endsInBlankOrBreak(const QString &draft)
{
    switch (draft.back().unicode()) {
    case u' ':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FileDrop {

QString text(const QStringList &paths)
{
    QStringList pieces;
    pieces.reserve(paths.size());
    for (const QString &path : paths)
        pieces << (hasControl(path) ? escapedQuote(path) : needsQuotes(path) ? shellQuote(path) : path);
    return pieces.join(QLatin1Char(' '));
}

QString appending(const QString &attachment, const QString &draft)
{
    if (draft.isEmpty())
        return attachment;
    if (endsInBlankOrBreak(draft))
        return draft + attachment;
    return draft + QLatin1Char(' ') + attachment;
}

QString notice(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Arquivo anexado");
    // Plain digits, whatever the user's locale.
    return QString::number(count) + QStringLiteral(" arquivos anexados");
}

} // namespace FileDrop
