#pragma once

// Putting a prepared tree in the place of the installed one. Both sit in the
// same parent folder, so the swap is two renames: the installed tree goes
// aside to "<install>.antigo", the new one takes its name. A folder without
// the install marker is never moved, and when the second rename fails the
// old tree goes straight back: the install is never left half replaced.

#include <QString>

#include <functional>

namespace InstallSwap {

struct Outcome
{
    bool swapped = false;
    // A sentence for the person when nothing was swapped.
    QString message;
};

// rename(2) for the swap; tests put in one that fails where they want.
using Rename = std::function<bool(const QString &from, const QString &to)>;
bool systemRename(const QString &from, const QString &to);

QString backupOf(const QString &installed);

// Whether the folder carries build-info.json with this id.
bool carriesMarker(const QString &folder, const QString &expectedId);

// A fresh private folder (0700) beside the install for downloading and
// unpacking a release; empty when it cannot be made.
QString makePreparationFolder(const QString &installed);

Outcome swap(const QString &installed, const QString &fresh, const QString &expectedId,
             const Rename &rename = systemRename);

// Takes a swap back (the new app could not be started): the new tree goes
// back to `fresh`, the old one to its place. False when it could not.
bool undo(const QString &installed, const QString &fresh, const Rename &rename = systemRename);

// Removes what earlier updates left beside the install: the old tree (when
// it carries the marker) and preparation folders of this user.
void removeLeftovers(const QString &installed, const QString &expectedId);

} // namespace InstallSwap
