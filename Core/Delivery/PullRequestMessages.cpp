/*
 * Builds the texts typed into an agent's terminal and brings outside text into a size and shape
 * fit for them. ciMessage() and commentMessage() pass outside values through oneLine() first and
 * shorten the long ones with firstCharacters() afterwards, so the limit counts only what survives
 * the cleaning. reduceFailedLog() works earlier, on gh's raw output, and its result still goes
 * through oneLine() when the message is made.
 */
#include "Delivery/PullRequestMessages.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace PullRequests {

QString oneLine(const QString &text)
{
    // Escape sequences go whole (CSI "ESC [ ... final", OSC "ESC ] ... BEL or
    // ESC \", and two-character ones), so no leftover "[31m" remains.
    static const QRegularExpression csi(QStringLiteral("\\x{1B}\\[[0-?]*[ -/]*[@-~]"));
    // The terminator is optional: an unfinished sequence is dropped up to the next BEL or ESC, or
    // to the end of the text.
    static const QRegularExpression osc(QStringLiteral("\\x{1B}\\][^\\x{07}\\x{1B}]*(\\x{07}|\\x{1B}\\\\)?"));
    static const QRegularExpression shortEscape(QStringLiteral("\\x{1B}[@-Z\\\\-_]"));
    QString out = text;
    // OSC has to go before the two-character escapes, whose pattern also matches "ESC ]" and would
    // leave the rest of the sequence behind as text.
    out.replace(osc, QString());
    out.replace(csi, QString());
    out.replace(shortEscape, QString());
    // A CRLF pair becomes one line break first, so it yields one blank and not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QString clean;
    clean.reserve(out.size());
    for (const QChar c : std::as_const(out)) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x2028 || u == 0x2029 || u == 0x0085) {
            clean.append(QLatin1Char(' '));
            continue;
        }
        // This also removes a lone ESC that fitted none of the patterns above. Surrogate halves
        // lie above these ranges and pass through, so emoji stay whole.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            continue;
        clean.append(c);
    }
    return clean;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    // The size counts UTF-16 units, and a text never has more characters than units, so no
    // boundary search is needed here.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype taken = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        // The end came before `count` characters were found: the text has more units than `count`
        // but not more characters. For "e", a combining accent and "x" with a count of 1, the
        // first boundary is 2 and both units of the accented letter are kept.
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

QString ciMessage(const Check &check, const std::optional<QString> &log)
{
    QString message = QStringLiteral("[CI] O check \"") + oneLine(check.name)
        + QStringLiteral("\" falhou no PR. Corrija aqui na cópia e me diga quando terminar.");
    if (log)
        message += QStringLiteral(" Fim do log: ") + firstCharacters(oneLine(*log), 2500);
    else
        message += QStringLiteral(" (") + oneLine(check.link) + QLatin1Char(')');
    return message;
}

QString commentMessage(const Comment &comment)
{
    const QString login = oneLine(comment.author);
    const QString who = login.isEmpty() ? QStringLiteral("alguém") : QStringLiteral("@") + login;
    return QStringLiteral("[PR] Comentário de ") + who + QStringLiteral(": ")
        + firstCharacters(oneLine(comment.body), 1500) + QStringLiteral(" — ajuste o que fizer sentido.");
}

QString flashFor(const QString &message)
{
    // The kind of message is told by its prefix alone, so this text must stay the same as the one
    // ciMessage() starts with.
    return message.startsWith(QLatin1String("[CI]")) ? QStringLiteral("CI falhou: o agente vai corrigir")
                                                     : QStringLiteral("Comentário novo no PR");
}

std::optional<QString> runId(const QString &link)
{
    // A link ending in "/actions/runs/123/job/45" gives "123".
    static const QRegularExpression runs(QStringLiteral("/runs/(\\d+)"));
    const QRegularExpressionMatch match = runs.match(link);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString reduceFailedLog(const QByteArray &output)
{
    static const QRegularExpression stamp(QStringLiteral("^\\S+Z "));
    const QStringList all = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Of 200 lines this keeps those from index 140 on; with 10 lines the start is held at 0 and
    // all are kept.
    const QStringList tail = all.mid(std::max<qsizetype>(0, all.size() - 60));
    QStringList lines;
    for (const QString &line : tail) {
        // "job<TAB>step<TAB>time message": what follows the second tab.
        QString kept = line;
        // Splitting stops at the second tab, so further tabs inside the message stay in the last
        // field.
        const qsizetype first = line.indexOf(QLatin1Char('\t'));
        if (first >= 0) {
            const qsizetype second = line.indexOf(QLatin1Char('\t'), first + 1);
            QStringList fields;
            if (second >= 0)
                fields = {line.left(first), line.mid(first + 1, second - first - 1), line.mid(second + 1)};
            else
                fields = {line.left(first), line.mid(first + 1)};
            fields.removeAll(QString());
            // A line of tabs alone keeps nothing.
            kept = fields.isEmpty() ? QString() : fields.last();
        }
        kept.replace(stamp, QString());
        lines.append(kept);
    }
    return lines.join(QStringLiteral(" ⏎ "));
}

} // namespace PullRequests
