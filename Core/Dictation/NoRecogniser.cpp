#include "Dictation/NoRecogniser.h"

void NoRecogniser::requestAuthorization(std::function<void(bool authorised)> answer)
{
    // Nothing is asked on Linux: the answer is that availability decides.
    answer(true);
}

QString NoRecogniser::unavailableReason() const
{
    return QStringLiteral("Este computador não tem um reconhecedor de fala em português instalado; "
                          "digite o pedido.");
}
