// The palette's keys and the ways a row or an entry is chosen: the arrows,
// Escape, Return and the chords the key filter hands over.

#include "PaletteModel.h"

#include "Palette/PaletteActions.h"
#include "Palette/PaletteKey.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

namespace {

const QString panelKeys = QStringLiteral("Ctrl+Shift+K");
const QString openOtherKeys = QStringLiteral("Ctrl+Shift+↩");
const QString copyKeys = QStringLiteral("Ctrl+Shift+C");

// The keypad modifier isn't tested, so Enter on the numeric keypad, which Qt reports with
// KeypadModifier, still counts as plain.
bool plainKey(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

} // namespace

void PaletteModel::move(int step)
{
    if (m_showingActions) {
        // An empty list gives last = 0, which keeps the bounds of the clamp below in order.
        const int last = std::max(0, int(m_actions.size()) - 1);
        setActionIndex(std::clamp(m_actionIndex + step, 0, last));
        return;
    }
    if (m_rows.isEmpty())
        return;
    // m_current is -1 without a current row, and counting then starts from 0. The clamp stops at
    // the ends instead of wrapping: with 3 rows, Down on row 2 stays on row 2.
    const int from = std::max(0, m_current);
    const int to = std::clamp(from + step, 0, int(m_rows.size()) - 1);
    setSelectedID(m_rows.at(to).item.id);
}

void PaletteModel::escape()
{
    if (m_confirming >= 0) {
        setConfirming(-1);
        return;
    }
    if (m_showingActions) {
        setShowingActions(false);
        return;
    }
    if (m_store)
        m_store->navigation().setPaletteOpen(false);
}

void PaletteModel::enter()
{
    if (!m_showingActions) {
        run(m_actions, 0);
        return;
    }
    const int index = m_actionIndex;
    // The first Return on a destructive entry only marks it: with entry 2 highlighted,
    // m_confirming becomes 2. The second finds the two equal and falls through to run. The bounds
    // come first because at() must not be given an index outside the list.
    if (index >= 0 && index < m_actions.size() && m_actions.at(index).destructive && m_confirming != index) {
        setConfirming(index);
        return;
    }
    run(m_actions, index);
}

void PaletteModel::activate(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Held by value, so it stays valid whatever the selection change does to m_rows. Its actions
    // are listed from the item itself and don't depend on m_actions.
    const PaletteItem item = m_rows.at(row).item;
    setSelectedID(item.id);
    run(PaletteActions::list(item), 0);
}

void PaletteModel::runAction(int index)
{
    run(m_actions, index);
}

void PaletteModel::toggleActions()
{
    if (m_current < 0)
        return;
    setShowingActions(!m_showingActions);
}

void PaletteModel::handleChord(const QString &shortcut)
{
    if (shortcut == panelKeys) {
        toggleActions();
        return;
    }
    // The first entry with the shortcut wins; without one nothing happens, though takeKey still
    // reports the chord as taken.
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (m_actions.at(i).shortcut == shortcut) {
            run(m_actions, int(i));
            return;
        }
}

bool PaletteModel::takeKey(int key, Qt::KeyboardModifiers modifiers, bool press)
{
    // Chords are tested before plainKey, which would turn them away for their modifiers. With
    // press false a key is still claimed but does nothing, so it acts only on the press.
    for (const QString &chord : {panelKeys, openOtherKeys, copyKeys})
        if (PaletteKey::matches(chord, key, modifiers)) {
            if (press)
                handleChord(chord);
            return true;
        }
    if (!plainKey(modifiers))
        return false;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (press)
            move(key == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Escape:
        if (press)
            escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (press)
            enter();
        return true;
    default:
        return false;
    }
}
