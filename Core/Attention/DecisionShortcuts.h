#pragma once

// Answering the first pending decision from the keyboard in any of the
// application's windows: Ctrl+Shift+Y allows, Ctrl+Shift+Alt+Y allows
// always (where the decision offers it), Ctrl+Shift+Alt+N denies. The
// terminal keeps every plain Ctrl key, hence the Shift. A key answers only
// the decision on screen: none while the last answer is being confirmed.

#include "Store/LiveRecords.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class AppStore;

enum class DecisionKey { always, allow, deny };

namespace DecisionKeys {
// Whether a key can answer this decision.
bool applies(DecisionKey key, const Decision &decision);
// Approvals with suggested permanent permissions and browse questions
// offer "always".
bool hasAlways(const Decision &decision);
// The shortcut as the buttons show it ("Ctrl+Shift+Y").
QString shortcutText(DecisionKey key);
} // namespace DecisionKeys

class DecisionShortcuts : public QObject
{
    Q_OBJECT

public:
    // Installs the application-wide key filter once; later calls do nothing.
    static void install(AppStore *store);

    // One key press: the letter, its modifiers and whether it repeats.
    // True when the key was taken (answered or swallowed).
    static bool handle(AppStore &store, int key, Qt::KeyboardModifiers modifiers, bool repeated,
                       const QDateTime &now);

    // When a shortcut last answered (spaces answers half a second apart).
    static std::optional<QDateTime> &lastAnswer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DecisionShortcuts(AppStore *store, QObject *parent);
    AppStore *m_store;
};
