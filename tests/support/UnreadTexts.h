#pragma once

#include <QStringList>

class QQuickItem;

// Every visible text under `root` that a person reads on screen but a
// screen reader never could: a Text with words in it and no accessible
// interface or an empty name (a plain Text is not in the accessibility tree
// at all). Texts inside a control (a button's label: the control's name
// speaks for them) and under an item marked Accessible.ignored are left out.
// One line per text, saying what it shows and where it sits.
QStringList unreadTexts(QQuickItem *root);
