/*
 * Turns four counts into separate Portuguese texts, each with the task state it belongs to, so
 * that parts(2, 1, 0, 0) gives "1 precisa de você" and then "2 trabalhando".
 */
#include "Home/HomeSummary.h"

namespace HomeSummary {

QList<Part> parts(int working, int waiting, int stepsToday, int review)
{
    // Plain decimal digits, whatever the user's locale.
    const auto number = [](int n) { return QString::number(n); };
    QList<Part> out;
    if (waiting >= 1) {
        out.append({number(waiting) + (waiting == 1 ? QStringLiteral(" precisa de você")
                                                    : QStringLiteral(" precisam de você")),
                    TaskStatus::waiting});
    }
    if (working >= 1)
        out.append({number(working) + QStringLiteral(" trabalhando"), TaskStatus::running});
    // Steps are a count for the day and match no single task state, so this part is neutral.
    if (stepsToday >= 1) {
        out.append({number(stepsToday) + (stepsToday == 1 ? QStringLiteral(" passo hoje")
                                                          : QStringLiteral(" passos hoje")),
                    std::nullopt});
    }
    if (review >= 1)
        out.append({number(review) + QStringLiteral(" pra revisar"), TaskStatus::review});
    // Keeps the list from ever being empty.
    if (out.isEmpty())
        out.append({QStringLiteral("nada rodando agora"), std::nullopt});
    return out;
}

} // namespace HomeSummary
