/*
 * Words the composer box from the home composer's state, computed anew on each read, and joins
 * three home signals into one changed(). Dictation goes from pressMic() through beginDictation(),
 * which stores the prefix in the home and opens the gate m_taking, to heard() for each result.
 * endDictation() closes that gate, and results arriving later are dropped.
 */
#include "ComposerBoxModel.h"

#include "Dictation/Dictation.h"
#include "Foundation/IdText.h"
#include "HomeModel.h"
#include "Store/Catalog.h"
#include "Model/AgentKind.h"
#include "Model/TextRules.h"
#include "Store/StoreParts.h"

ComposerBoxModel::ComposerBoxModel(QObject *parent)
    : QObject(parent)
{
}

void ComposerBoxModel::setHome(HomeModel *home)
{
    if (home == m_home)
        return;
    // A replaced home may live on, and its signals would still reach this box. Disconnecting an
    // empty or already dropped connection does nothing harmful, so the first call and a call after
    // a null home work too.
    for (QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_home = home;
    if (home) {
        m_connections[0] = connect(home, &HomeModel::derivedChanged, this, &ComposerBoxModel::changed);
        m_connections[1] = connect(home, &HomeModel::recipeChanged, this, &ComposerBoxModel::changed);
        m_connections[2] = connect(home, &HomeModel::issueChanged, this, &ComposerBoxModel::changed);
    }
    Q_EMIT homeChanged();
    Q_EMIT changed();
}

void ComposerBoxModel::setListening(bool listening)
{
    if (listening == m_listening)
        return;
    m_listening = listening;
    // Both signals are needed: micHelp is notified by listeningChanged, but the placeholder only
    // by changed.
    Q_EMIT listeningChanged();
    Q_EMIT changed();
}

QString ComposerBoxModel::placeholder() const
{
    if (m_listening)
        return QStringLiteral("Ouvindo…");
    return m_home ? m_home->placeholder() : QString();
}

QString ComposerBoxModel::sendHelp() const
{
    // Without a home the button is named as in maestro mode.
    const bool maestro = !m_home || m_home->modeText() == u"maestro";
    return maestro ? QStringLiteral("Mandar pro maestro") : QStringLiteral("Criar tarefa");
}

bool ComposerBoxModel::hasRecipe() const
{
    return m_home && m_home->recipe().has_value();
}

QString ComposerBoxModel::recipeSymbol() const
{
    return hasRecipe() ? m_home->recipe()->symbol : QString();
}

QString ComposerBoxModel::recipeText() const
{
    return hasRecipe() ? m_home->recipe()->title : QString();
}

QString ComposerBoxModel::recipeHelp() const
{
    return hasRecipe() ? m_home->recipe()->instructions : QString();
}

bool ComposerBoxModel::hasIssue() const
{
    return m_home && m_home->issue().has_value();
}

QString ComposerBoxModel::issueText() const
{
    return hasIssue() ? u'#' + QString::number(m_home->issue()->number) : QString();
}

QString ComposerBoxModel::issueHelp() const
{
    if (!hasIssue())
        return {};
    const IssueRef issue = *m_home->issue();
    return QStringLiteral("Issue #") + QString::number(issue.number) + QStringLiteral(": ") + issue.title;
}

QString ComposerBoxModel::micHelp() const
{
    return m_listening ? QStringLiteral("Parar de ouvir") : QStringLiteral("Ditar o pedido");
}

QString ComposerBoxModel::detail(const AgentProfile &profile)
{
    if (!profile.plan.isEmpty())
        return profile.plan;
    if (!profile.account.isEmpty())
        return label(profile.kind);
    return {};
}

QString ComposerBoxModel::detailOf(const QString &profileID) const
{
    // The reference keeps the temporary StoreParts alive until the method returns, and a missing
    // home gives an empty one that the next test catches.
    const StoreParts &store = m_home ? m_home->store() : nullptr;
    if (!store)
        return {};
    const QUuid id = IdText::from(profileID);
    for (const AgentProfile &p : store.catalog->profiles())
        if (p.id == id)
            return detail(p);
    return {};
}

void ComposerBoxModel::beginDictation()
{
    if (!m_home)
        return;
    const QString typed = TextRules::trimmed(m_home->prompt());
    // Typed text "fix it " gives the prefix "fix it ", with exactly one space before the heard
    // words. Blank text gives an empty prefix, so the request does not start with a space.
    m_home->setPromptBeforeDictation(typed.isEmpty() ? QString() : typed + u' ');
    m_taking = true;
}

void ComposerBoxModel::heard(const QString &text)
{
    if (m_home && m_taking)
        m_home->setPrompt(m_home->promptBeforeDictation() + text);
}

void ComposerBoxModel::endDictation()
{
    m_taking = false;
}

void ComposerBoxModel::pressMic(Dictation *dictation)
{
    if (!dictation)
        return;
    if (dictation->listening()) {
        // m_taking stays set here, so the last result may still arrive through heard().
        dictation->stop();
        return;
    }
    // This has to come before start(), because heard() needs the prefix and ignores results while
    // m_taking is false.
    beginDictation();
    // The callback is handed to the dictation and may be called after this box is destroyed; the
    // QPointer is null by then and the result is dropped.
    QPointer<ComposerBoxModel> self(this);
    dictation->start([self](const QString &text) {
        if (self)
            self->heard(text);
    });
}

void ComposerBoxModel::leave(Dictation *dictation)
{
    // The gate closes before stop(), so a result delivered while stopping no longer changes the
    // prompt.
    endDictation();
    if (dictation && dictation->listening())
        dictation->stop();
}

void ComposerBoxModel::removeRecipe()
{
    if (m_home)
        m_home->setRecipe(std::nullopt);
}

void ComposerBoxModel::removeIssue()
{
    if (m_home)
        m_home->clearIssue();
}
