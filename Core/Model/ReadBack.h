#pragma once

// Tells whether a stored JSON value survives being read and written again.
//
// The records are read tolerantly (an unreadable element is dropped, an
// unreadable field takes its default, unknown keys are ignored) and always
// written in full. Comparing what was stored with what the records write back
// shows whether anything was not read as written, at any depth, before a save
// can make that loss permanent.

#include <QJsonValue>

namespace ReadBack {

// True when everything `stored` holds is found unchanged in `rewritten`:
// every member of an object (a null member counts as absent), every element
// of an array in the same place, every plain value equal. Members that only
// `rewritten` has (defaults written in full) are no loss. Identifiers compare
// without regard to letter case and dates by the moment they name, since
// writing only normalises their form.
bool keepsAll(const QJsonValue &stored, const QJsonValue &rewritten);

} // namespace ReadBack
