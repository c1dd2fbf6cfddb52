#pragma once

// Where Claude Code keeps its session transcripts, and the one way the app
// opens a transcript that a hook event names. The event line is written by
// the agent's side, so the path in it may name anything: it is read only
// when it is one of the transcripts Claude Code keeps for that task's own
// copy ("<config folder>/projects/<copy folder as a name>/<session>.jsonl"),
// and only as a regular file reached from the projects folder without a
// link. Blocking file access: call `open` off the GUI thread.

#include "Model/AgentProfile.h"
#include "Model/TaskItem.h"

#include <QString>

#include <optional>

class LogFile;

namespace ClaudeHome {

// The configuration folder of a profile with this folder: the folder as
// typed (trimmed, a leading "~" expanded) when it names one, else the
// CLAUDE_CONFIG_DIR this app was started with (the agent's terminal
// inherits it), else "~/.claude".
QString of(const QString &configDir);

// Its folder of transcripts, one folder in it per working folder.
QString projects(const QString &home);

// Whether `name` is the folder Claude Code keeps the transcripts of
// `worktree` in (the path with every character but ASCII letters and digits
// written as "-"; a very long one cut and followed by a hash), for the copy
// as named or with its links resolved.
bool isCopyFolder(const QString &name, const QString &worktree);

} // namespace ClaudeHome

// A transcript path taken from a hook event, bound to the copy whose
// transcript it must be.
class ClaudeTranscript
{
public:
    // None when `path` cannot be a transcript of `worktree` under `home`:
    // not a plain absolute name (no "..", "." or doubled slash), not ending
    // in ".jsonl", or not directly inside the copy's own folder.
    static std::optional<ClaudeTranscript> of(const QString &path, const QString &home, const QString &worktree);
    // The task's transcript, under the configuration folder of its profile
    // (the default one for an agent other than Claude Code); none when the
    // task names none or it fails `of`.
    static std::optional<ClaudeTranscript> ofTask(const TaskItem &task, const std::optional<AgentProfile> &profile);
    // The same with the configuration folder of the task's profile given.
    static std::optional<ClaudeTranscript> ofTask(const TaskItem &task, const QString &profileConfigDir);

    const QString &path() const { return m_path; }

    // Opens it into `file`: from the projects folder, one folder at a time
    // by its open handle, never through a link, and only a regular file.
    bool open(LogFile &file) const;

private:
    QString m_path;
    QString m_root;
    QString m_folder;
    QString m_name;
};
