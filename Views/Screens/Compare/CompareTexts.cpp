/*
 * Turns plain values of the comparison (counts, flags, a path, an error) into the Portuguese words
 * shown for them. The functions keep no state, so they can be called in any order. The counting
 * labels share one plural helper, and the side captions take their opening word from ordinal(), so
 * a change of wording there reaches both.
 */
#include "CompareTexts.h"

namespace CompareTexts {

namespace {

QString counted(qsizetype count, const QString &noun)
{
    // Only a count of exactly 1 stays singular, so 0 reads "0 passos". The noun must be one that
    // takes a plain "s".
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString steps(qsizetype count)
{
    return counted(count, QStringLiteral("passo"));
}

QString files(qsizetype count)
{
    return count == 0 ? QStringLiteral("Nenhuma diferença") : counted(count, QStringLiteral("arquivo"));
}

QString whoChanged(bool inLeft, bool inRight)
{
    // The right side is not looked at here: false, false reads the same as false, true, so the
    // text presumes that at least one side changed.
    if (!inLeft)
        return QStringLiteral("só a segunda mudou");
    return inRight ? QStringLiteral("as duas mudaram") : QStringLiteral("só a primeira mudou");
}

QString fileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "src/ui/a.cpp" has its last slash at 6 and gives "a.cpp" from 7 on. A path without a slash
    // comes back unchanged, and one ending in a slash gives an empty name.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString plus(qint64 count)
{
    return QStringLiteral("+") + QString::number(count);
}

QString minus(qint64 count)
{
    return QStringLiteral("\u2212") + QString::number(count);
}

QString baseLine(const std::optional<QString> &baseLabel)
{
    // The test is for a label being present, not for it having text: an empty one still gives
    // "desde ".
    return baseLabel ? QStringLiteral("desde ") + *baseLabel : QStringLiteral(" ");
}

QString ordinal(bool first)
{
    return first ? QStringLiteral("Primeira") : QStringLiteral("Segunda");
}

QString sideCaption(bool first, const QString &path)
{
    return ordinal(first) + QStringLiteral(" · ") + path;
}

QString betweenCaption()
{
    return QStringLiteral("\u2212 como está na primeira   + como está na segunda");
}

QString sideEmpty(bool first)
{
    return first ? QStringLiteral("A primeira não mexeu neste arquivo")
                 : QStringLiteral("A segunda não mexeu neste arquivo");
}

QString betweenEmpty()
{
    return QStringLiteral("Este arquivo está igual nas duas");
}

QString keepHelp(bool hasOwnSteps)
{
    return hasOwnSteps ? QStringLiteral("Leva esta versão pro projeto (merge ou PR)")
                       : QStringLiteral("Esta tarefa ainda não salvou nenhum passo próprio: não há o que levar.");
}

QString failureTitle(bool keptOlder)
{
    return keptOlder ? QStringLiteral("Não deu pra atualizar a comparação")
                     : QStringLiteral("Não deu pra comparar as duas tarefas");
}

QString failureMessage(const QString &error, bool keptOlder)
{
    // Trimming comes first because a trailing line break would hide the final dot from the check
    // below, and an error of blanks alone has to count as empty.
    const QString trimmed = error.trimmed();
    QString text = trimmed.isEmpty() ? QStringLiteral("O git falhou sem dizer por quê.") : trimmed;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text
        + (keptOlder ? QStringLiteral(" Esta é a última comparação que deu certo; tente de novo.")
                     : QStringLiteral(" Tente de novo; se continuar, abra as tarefas e salve um passo em cada uma."));
}

} // namespace CompareTexts
