#pragma once

#include <QString>

// A program file as itself, whatever it is called: its device and inode, and
// its birth time (the change time where the file system keeps none), as one
// line of text. It stays the same when the file, or a folder above it, is
// renamed (an update moves the running app's tree aside) or when it is
// unlinked while it runs; a new file that is given a freed inode number gets
// another. The hook side ("varnel hook-answer") builds the same text for the
// program of the process holding the answers' socket and compares the two.
namespace ProgramIdentity {

// Of the file at `path` (links followed: "/proc/self/exe" gives the running
// program's own file). Empty when it is no regular file or cannot be read.
QString of(const QString &path);

} // namespace ProgramIdentity
