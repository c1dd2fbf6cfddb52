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
