#pragma once

#include <QString>

class QQuickItem;

// How the keyboard's focus shows on the item that has it.
namespace FocusRings {

// The control a focused item belongs to: the item itself, or the control
// whose inner editor took the focus (a spin box's or combo box's text).
QQuickItem *controlOf(QQuickItem *focused);
// What is wrong with the focus on `focused`, empty when nothing is: the
// window draws one of the design kit's FocusRing, inside its control or
// around a box holding it, and the control has a name a screen reader reads.
QString fault(QQuickItem *focused);

} // namespace FocusRings
