/*
 * Keeps at most one draft, and the question is open exactly while that draft is there. Holding
 * fills it, either answer empties it, and only replacing passes it on.
 */
#include "LinkDraftQuestion.h"

namespace {

// Enough of the link's request to recognise it; the composer gets it whole.
constexpr qsizetype kOfferedChars = 280;

} // namespace

LinkDraftQuestion::LinkDraftQuestion(QObject *parent)
    : QObject(parent)
{
}

QString LinkDraftQuestion::title() const
{
    return QStringLiteral("Um link trouxe um novo pedido");
}

QString LinkDraftQuestion::message() const
{
    return QStringLiteral("Um link quer substituir o que você está escrevendo por um novo pedido. Substituir?");
}

QString LinkDraftQuestion::offered() const
{
    if (!m_held)
        return QString();
    const QString text = m_held->text.trimmed();
    if (text.size() <= kOfferedChars)
        return text;
    // Trimmed again so that a cut falling after a space leaves no gap before the ellipsis. A text
    // of 300 characters shows at most 281.
    return text.left(kOfferedChars).trimmed() + QStringLiteral("…");
}

QString LinkDraftQuestion::destination() const
{
    if (!m_held || m_held->projectName.isEmpty())
        return QString();
    const QString who = m_held->agentName.isEmpty() ? QStringLiteral("o maestro") : m_held->agentName;
    return QStringLiteral("Vai pro projeto %1, com %2.").arg(m_held->projectName, who);
}

QString LinkDraftQuestion::replaceText() const
{
    return QStringLiteral("Substituir");
}

QString LinkDraftQuestion::keepText() const
{
    return QStringLiteral("Manter o meu");
}

void LinkDraftQuestion::hold(Draft draft)
{
    m_held = std::move(draft);
    // Sent even when the question was already open, because the offered text and destination
    // change with a newer draft.
    Q_EMIT askingChanged();
}

void LinkDraftQuestion::replace()
{
    if (!m_held)
        return;
    // Copied out before the reset, so listeners already see a closed question and a draft held
    // during these signals is not wiped.
    const Draft draft = *m_held;
    m_held.reset();
    Q_EMIT askingChanged();
    Q_EMIT replaced(draft);
}

void LinkDraftQuestion::keep()
{
    if (!m_held)
        return;
    m_held.reset();
    Q_EMIT askingChanged();
}
