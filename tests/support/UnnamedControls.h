#pragma once

#include <QStringList>

class QQuickItem;

// Every visible interactive control under `root` that a screen reader could
// not name: buttons, text inputs that can be edited, the parent of an
// enabled MouseArea or TapHandler that takes clicks, and any item whose
// Accessible.role is a control's. A button's text and a combo box's shown
// text name it (Qt hands them to the screen reader); a placeholder does not.
// Items with Accessible.ignored are left out. One line per control, saying
// what it is and where it sits.
QStringList unnamedControls(QQuickItem *root);
// The name a screen reader reads for `item`: its Accessible.name, else what
// names a control by itself (a button's text, a combo box's shown text).
QString accessibleNameOf(const QQuickItem *item);
// Whether `item` is a control someone acts on (a button, an editable text,
// an item with a control's role or one taking clicks).
bool isInteractiveControl(const QQuickItem *item);
