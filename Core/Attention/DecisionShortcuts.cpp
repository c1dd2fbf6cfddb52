/*
 * Turns application-wide key presses into answers for the first pending decision. The event filter
 * passes each press to `handle`, which matches the keys, checks that the decision offers that
 * answer, then applies the timing guards before calling `DecisionAnswering::answer`. False lets
 * the key travel on to the focused widget; true consumes it, even when a guard left the decision
 * unanswered. The last answer time is static, so it is shared by every store.
 */
#include "Attention/DecisionShortcuts.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionAnswering.h"
#include "Store/AppStore.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace DecisionKeys {

bool hasAlways(const Decision &decision)
{
    if (decision.kind == Decision::Kind::approval)
        return decision.always.has_value();
    return decision.kind == Decision::Kind::browse;
}

bool applies(DecisionKey key, const Decision &decision)
{
    return key != DecisionKey::always || hasAlways(decision);
}

QString shortcutText(DecisionKey key)
{
    switch (key) {
    case DecisionKey::always: return QStringLiteral("Ctrl+Shift+Alt+Y");
    case DecisionKey::allow: return QStringLiteral("Ctrl+Shift+Y");
    case DecisionKey::deny: return QStringLiteral("Ctrl+Shift+Alt+N");
    }
    return {};
}

} // namespace DecisionKeys

namespace {
constexpr qint64 kSpacingMs = 500;

// The confirmation of an answer shows while the store holds it and its
// decision has left the pending list; the next decision is not on screen
// until then.
bool confirmationShowing(const AppStore &store)
{
    const QVariant answered = store.live().answered();
    if (!answered.canConvert<DecisionAnswer>())
        return false;
    const QUuid id = answered.value<DecisionAnswer>().decision.id;
    // An answered decision still in the list is not yet being confirmed, so it does not block the
    // keys here.
    return std::none_of(store.live().decisions().cbegin(), store.live().decisions().cend(),
                        [&](const Decision &d) { return d.id == id; });
}
} // namespace

DecisionShortcuts::DecisionShortcuts(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void DecisionShortcuts::install(AppStore *store)
{
    static QPointer<DecisionShortcuts> installed;
    QCoreApplication *app = QCoreApplication::instance();
    // The store owns the filter: once it is destroyed the QPointer reads null, and a later call
    // can install again.
    if (installed || !app || !store)
        return;
    installed = new DecisionShortcuts(store, store);
    app->installEventFilter(installed);
}

std::optional<QDateTime> &DecisionShortcuts::lastAnswer()
{
    static std::optional<QDateTime> last;
    return last;
}

bool DecisionShortcuts::handle(AppStore &store, int key, Qt::KeyboardModifiers modifiers,
                               bool repeated, const QDateTime &now)
{
    if (store.live().decisions().isEmpty())
        return false;
    // A copy, because answering takes the decision out of the list.
    const Decision decision = store.live().decisions().first();

    // Ctrl and Shift stand for the one command modifier; Meta must be off,
    // Alt may be held.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
    // Only the masked modifiers are compared: Ctrl+Shift+Meta+Y fails, while Alt or a keypad flag
    // makes no difference.
    if (held != (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    const bool alt = modifiers.testFlag(Qt::AltModifier);

    DecisionKey which;
    bool approve = false;
    bool always = false;
    if (key == Qt::Key_Y) {
        which = alt ? DecisionKey::always : DecisionKey::allow;
        approve = true;
        always = alt;
    } else if (key == Qt::Key_N && alt) {
        which = DecisionKey::deny;
    } else {
        return false;
    }
    if (!DecisionKeys::applies(which, decision))
        return false;
    if (repeated || confirmationShowing(store))
        return true;
    // A press just after the decision appears was probably meant for something else: at 499 ms it
    // is swallowed, at 500 ms it goes on. A date ahead of `now` gives a negative span and is
    // swallowed too.
    if (decision.date.isValid() && decision.date.msecsTo(now) < kSpacingMs)
        return true;
    if (lastAnswer() && lastAnswer()->msecsTo(now) < kSpacingMs)
        return true;
    // Recorded before answering, so a key handled while the answer is still running already meets
    // the spacing guard.
    lastAnswer() = now;
    DecisionAnswering::answer(store, decision, approve, always);
    return true;
}

bool DecisionShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_store) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handle(*m_store, key->key(), key->modifiers(), key->isAutoRepeat(), m_store->now()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
