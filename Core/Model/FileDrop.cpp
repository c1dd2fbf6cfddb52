#include "Model/FileDrop.h"

#include "Foundation/ShellQuote.h"

namespace {

bool isShellSpecial(QChar c)
{
    static const QString special = QStringLiteral("'\"`$\\!&;|<>()*?[]{}#~");
    return c.isSpace() || special.contains(c);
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
        pieces << (needsQuotes(path) ? shellQuote(path) : path);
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
