#pragma once

#include <QString>

// A full disk, told the same way wherever the app meets one: what a program
// printed is recognised by the system's own wording of ENOSPC (in English
// and in the language the app and its programs run in), and the person is
// told which folder ran out of room.
namespace FullDisk {

// True when a program's error text says there is no space left on the
// device.
bool mentioned(const QString &errorText);

// The folder a program was writing into: the nearest existing folder of the
// last absolute path the text quotes, else `fallback`.
QString folderIn(const QString &errorText, const QString &fallback);

// "O disco está cheio: libere espaço em <folder> e tente de novo."
QString sentence(const QString &folder);

} // namespace FullDisk
