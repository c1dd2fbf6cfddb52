/*
 * Looks the title up by exact, case-sensitive match, so "Permitir" gives "Permitido", while
 * "permitir", an empty title or one not listed falls through and comes back as given.
 */
#include "Attention/DecisionAnswer.h"

QString DecisionAnswer::doneTitle(const QString &buttonTitle)
{
    if (buttonTitle == QStringLiteral("Permitir"))
        return QStringLiteral("Permitido");
    if (buttonTitle == QStringLiteral("Negar"))
        return QStringLiteral("Negado");
    if (buttonTitle == QStringLiteral("Confiar"))
        return QStringLiteral("Confiado");
    if (buttonTitle == QStringLiteral("Parar"))
        return QStringLiteral("Parado");
    if (buttonTitle == QStringLiteral("Continuar"))
        return QStringLiteral("Continuando");
    return buttonTitle;
}
