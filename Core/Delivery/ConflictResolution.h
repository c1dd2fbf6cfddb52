#pragma once

// Finishing a merge that stopped on conflicts, in the checkout where it is
// in progress: the chosen texts are written and staged, files taken whole
// from one side are settled, and the merge is committed. Blocking: run it
// on the store's git queue.

#include "Delivery/ConflictPieces.h"

#include <QMap>
#include <QString>

namespace Conflicts {

// resolved: relative path -> the file's complete new text (written in
// UTF-8, keeping the file's permissions). wholeFile: relative path -> the
// side the whole file takes (anything but theirs counts as ours); a side
// that has no version of the file removes it. Throws GitError at the first
// failure; what was written and staged before stays, and the merge stays in
// progress.
void finish(const QString &repo, const QMap<QString, QString> &resolved, const QMap<QString, Choice> &wholeFile);

} // namespace Conflicts
