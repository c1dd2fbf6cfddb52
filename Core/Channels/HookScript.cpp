/*
 * Builds the shell script that Claude Code runs for its hook events, and names the tool, program
 * and socket through which that script gets permission answers. The script is a template with
 * marks such as @WHO@: text() first puts in the block that decides which task is served, then the
 * limits, then the shell-quoted channel. The finished script appends one JSON line to the task's
 * event file or, for a permission request, leaves a .req file and prints what the tool returns.
 * channelFor() works out the channel for a data folder. Nothing is kept between calls, and writing
 * the text to disk is left to the caller.
 */
#include "Channels/HookScript.h"

#include "Channels/ApprovalPost.h"
#include "Channels/ProgramIdentity.h"
#include "Foundation/Paths.h"
#include "Foundation/ShellQuote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Runs under /bin/sh (dash on Debian) with the standard text tools only.
const char kScript[] = R"SCRIPT(#!/bin/sh
# Varnel hook for Claude Code. "$1" is the event word, the hook's JSON comes
# on standard input. Ordinary events become one line in the task's event file;
# a permission request is handed to the app and its answer printed back.
# Every value taken from the input is kept JSON-escaped, so nothing the agent
# writes can end a string early or add a line of its own. Always exits 0.

LC_ALL=C.UTF-8
export LC_ALL

@WHO@home=${VARNEL_HOME:-$HOME/.varnel}
word=$1

if [ "$word" = permission ]; then
  input=$(cat)
  dir=$home/approvals
  mkdir -p "$dir" 2>/dev/null
  id=$task.$$.$(date +%s)
  # A request that cannot be handed over gets no decision at once: the
  # agent then asks in its own terminal instead of waiting for nobody.
  if ! printf '%s' "$input" 2>/dev/null >"$dir/$id.tmp"; then
    rm -f "$dir/$id.tmp" 2>/dev/null
    exit 0
  fi
  if ! mv -f "$dir/$id.tmp" "$dir/$id.req" 2>/dev/null; then
    rm -f "$dir/$id.tmp" 2>/dev/null
    exit 0
  fi
  # The answer comes from the app itself, on a connection of this hook's
  # own, for exactly the request sent here (its SHA-256): any process of the
  # task can write into this folder, so no file here is ever taken for an
  # answer. It prints the answer and nothing else; none when the request is
  # withdrawn or the tries run out.
  digest=$(printf '%s' "$input" | sha256sum 2>/dev/null | cut -c 1-64)
  @TOOL@ hook-answer @SOCKET@ @APP@ "$dir" "$id" "$digest" @TRIES@ </dev/null 2>/dev/null
  rm -f "$dir/$id.res" "$dir/$id.req" 2>/dev/null
  exit 0
fi

# A JSON string body cut from the input: runs of plain characters and
# backslash escapes, so it can go between quotes unchanged.
unit='([^"\\]|\\.)'

case $word in
  tool)
    # At most @LOOKBYTES@ bytes are looked at; the rest is only counted.
    all=$(head -c @LOOKBYTES@)
    rest=$(wc -c | tr -cd '0-9')
    raw=$(printf '%s' "$all" | head -c 20000 | tr -d '\000-\037')
    name=$(printf '%s' "$raw" | grep -a -o -E "\"tool_name\":\"$unit*" | head -n 1 | cut -c 14-)
    target=$(printf '%s' "$raw" \
      | grep -a -o -E "\"(file_path|command|pattern|url|query|description)\":\"$unit{0,160}" \
      | head -n 1 \
      | sed -E -e 's/^"[a-z_]+":"//' -e "s/^($unit*)\\\\u[0-9A-Fa-f]{0,3}\$/\\1/")
    case $name in
      TodoWrite)
        total=$(printf '%s' "$all" | grep -a -o -E '"status" *: *"(pending|in_progress|completed)"' | wc -l | tr -cd '0-9')
        done=$(printf '%s' "$all" | grep -a -o -E '"status" *: *"completed"' | wc -l | tr -cd '0-9')
        # Items past the part looked at are not counted, and the event says so.
        over=
        [ "${rest:-0}" -eq 0 ] || over=",\"varnel_cut\":{\"reason\":\"size\",\"input_bytes\":$((@LOOKBYTES@ + rest)),\"limit\":@LOOKBYTES@}"
        payload="{\"tool_name\":\"TodoWrite\",\"target\":\"\",\"todos_done\":${done:-0},\"todos_total\":${total:-0}$over}"
        ;;
      TaskUpdate)
        tid=$(printf '%s' "$raw" | grep -a -o -E '"taskId" *: *"?[A-Za-z0-9_-]+' | head -n 1 | sed -E 's/^"taskId" *: *"?//')
        tst=$(printf '%s' "$raw" | grep -a -o -E '"status" *: *"[a-z_]+"' | head -n 1 | sed -E -e 's/^"status" *: *"//' -e 's/"$//')
        payload="{\"tool_name\":\"TaskUpdate\",\"target\":\"\",\"task_id\":\"$tid\",\"task_status\":\"$tst\"}"
        ;;
      TaskCreate)
        payload='{"tool_name":"TaskCreate","target":""}'
        ;;
      *)
        payload="{\"tool_name\":\"$name\",\"target\":\"$target\"}"
        ;;
    esac
    ;;
  done)
    cat >/dev/null 2>&1
    payload='{}'
    ;;
  *)
    # At most @LOOKBYTES@ bytes are looked at; the rest is only counted, so
    # a huge input costs the time of reading it and no more.
    payload=$(head -c @LOOKBYTES@ | tr -d '\n')
    rest=$(wc -c | tr -cd '0-9')
    why=
    [ "${rest:-0}" -eq 0 ] || why=size
    case $payload in
      *[![:space:]]*) ;;
      *) payload= ;;
    esac
    if [ -z "$why" ] && [ -n "$payload" ]; then
      # Only one whole JSON object goes in: strings, then literals, then
      # innermost containers are folded until a single value is left. The
      # folding takes one pass per level, so an input nested deeper than
      # @DEPTH@ levels is cut first, by one look at its brackets alone.
      shape=$(printf '%s' "$payload" | sed -E \
        -e 's/"[^"\\]*(\\.[^"\\]*)*"/S/g' \
        -e 's/-?[0-9][0-9.eE+-]*|true|false|null/N/g' \
        -e 's/[[:space:]]+//g')
      if printf '%s\n' "$shape" | tr -cd '\133\135\173\175\n' | tr '\133\135\173\175' '()()' \
          | grep -q -E '@TOODEEP@'; then
        why=depth
      else
        shape=$(printf '%s' "$shape" | sed -E \
          -e ':a' \
          -e 's/\{\}|\[\]|\{S:[SNV](,S:[SNV])*\}|\[[SNV](,[SNV])*\]/V/g' \
          -e 'ta')
        case $shape in
          V) case $payload in [[:space:]]*\{*|\{*) ;; *) payload='{}' ;; esac ;;
          *) payload='{}' ;;
        esac
      fi
    fi
    if [ -n "$why" ]; then
      # What the app reads of these events, taken from the part looked at:
      # each member's string value whole, or its first @KEEPBYTES@ bytes
      # ending on a whole character and a whole escape. "varnel_cut" says
      # why, which members were kept and which were shortened; nothing else
      # of the input goes in.
      out=
      kept=
      short=
      for m in session_id transcript_path cwd permission_mode hook_event_name prompt message notification_type \
          last_assistant_message; do
        at=$(printf '%s' "$payload" | grep -a -o -b -F "\"$m\":\"" | head -n 1 | cut -d : -f 1)
        [ -n "$at" ] || continue
        v=$(printf '%s' "$payload" | tail -c +$((at + ${#m} + 5)) | head -c @KEEPBYTES@)
        whole=$(printf '%s' "$v" | LC_ALL=C sed -n -E 's/^(([^"\\]|\\.)*)".*$/=\1/p')
        if [ -n "$whole" ]; then
          v=${whole#=}
        else
          v=$(printf '%s' "$v" | LC_ALL=C sed -E \
            -e 's/[\xC0-\xF7][\x80-\xBF]{0,2}$//' \
            -e 's/(^|[^\\])((\\\\)*)\\(u[0-9A-Fa-f]{0,3})?$/\1\2/')
          short="$short${short:+,}\"$m\""
        fi
        out="$out\"$m\":\"$v\","
        kept="$kept${kept:+,}\"$m\""
      done
      if [ "$why" = size ]; then
        note="\"reason\":\"size\",\"input_bytes\":$((@LOOKBYTES@ + rest)),\"limit\":@LOOKBYTES@"
      else
        note="\"reason\":\"depth\",\"limit\":@DEPTH@"
      fi
      payload="{$out\"varnel_cut\":{$note,\"kept\":[$kept],\"shortened\":[$short]}}"
    fi
    ;;
esac
[ -n "$payload" ] || payload='{}'

case $word in
  prompt|stop|notify|tool|done) ew=$word ;;
  *) ew=$(printf '%s' "$word" | tr -d '\000-\037' | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g') ;;
esac

events=$home/events
mkdir -p "$events" 2>/dev/null
# Where nothing can be written, this event is lost and the hook ends now.
[ -d "$events" ] && [ -w "$events" ] || exit 0
file=$events/$task.jsonl
# Only a plain file is appended to: anything else could block the hook.
[ ! -e "$file" ] || [ -f "$file" ] || exit 0
# Hooks of one task may run at once; a lock folder keeps their lines whole.
# A lock older than about two seconds was left by a hook that was killed and
# is taken over once; if the lock still cannot be made, the disk refuses it
# and this one event is lost rather than the hook never ending.
lock=$file.lock
n=0
while ! mkdir "$lock" 2>/dev/null; do
  n=$((n + 1))
  if [ "$n" -eq 100 ]; then
    rm -rf "$lock" 2>/dev/null
  elif [ "$n" -gt 200 ]; then
    exit 0
  fi
  sleep 0.02
done
printf '{"e":"%s","d":%s}\n' "$ew" "$payload" >>"$file" 2>/dev/null
rm -rf "$lock" 2>/dev/null
exit 0
)SCRIPT";

// Who the script serves. The copy of one task takes events and requests of
// that task alone; the shared copy older settings still name takes any task
// id the agent's terminal was given.
const char kOneTask[] = R"SCRIPT(# This copy of the hook serves one task only.
task=@TASK@
case $(printf '%s' "$VARNEL_TASK" | tr 'a-f' 'A-F') in
  "$task") ;;
  *) cat >/dev/null 2>&1; exit 0 ;;
esac
)SCRIPT";

// Takes the id from VARNEL_TASK only in the 8-4-4-4-12 hexadecimal form. The id becomes part of
// file names under approvals and events, so a value with a slash or a dot must not get through.
// Otherwise the input is read to its end and the hook exits 0 without a word. Upper case comes
// last, so both spellings of one id reach the same event file.
const char kAnyTask[] = R"SCRIPT(task=$VARNEL_TASK
h='[0-9A-Fa-f]'
case $task in
  $h$h$h$h$h$h$h$h-$h$h$h$h-$h$h$h$h-$h$h$h$h-$h$h$h$h$h$h$h$h$h$h$h$h) ;;
  *) cat >/dev/null 2>&1; exit 0 ;;
esac
task=$(printf '%s' "$task" | tr 'a-f' 'A-F')
)SCRIPT";

// Balanced parentheses nested at most `levels` deep.
QByteArray nestedAtMost(int levels)
{
    // Each level wraps the one below in an escaped pair of parentheses that may repeat: level 0 is
    // empty, level 1 is (\(\))* and level 2 is (\((\(\))*\))*. The star also accepts no pair at
    // all, so a run may be missing.
    return levels <= 0 ? QByteArray() : QByteArray("(\\(") + nestedAtMost(levels - 1) + "\\))*";
}

// An extended regular expression that finds, in a text of parentheses, a
// stretch that climbs more than `levels` levels above where it starts: the
// balanced runs allowed at each level, then one more opening. Checked by
// grep in one pass, however deep the text goes.
QByteArray deeperThan(int levels)
{
    // For levels = 1 this gives (\(\))*\(\( which finds "()((" but nothing in "()()". The script
    // first turns square and curly brackets into parentheses, so both kinds count as one nesting.
    QByteArray pattern;
    // Counts down to 0 inclusive, which makes levels + 1 openings: one more than is allowed. After
    // each opening the balanced runs may go one level less deep, because one level is already used
    // up.
    for (int level = levels; level >= 0; --level)
        pattern += nestedAtMost(level) + "\\(";
    return pattern;
}

} // namespace

// A null task gives the shared script that serves any task id; another id gives the copy for that
// task alone. Marks are replaced wherever they stand, in the script's own comments too, so a new
// mark in the template needs its replacement here.
QByteArray HookScript::text(const AnswerChannel &channel, int answerTries, const QUuid &task)
{
    QByteArray script(kScript);
    // Both blocks set the shell variable task, which the rest of the script relies on, and both
    // end with a newline, so the "home=" that follows @WHO@ starts a line of its own.
    if (task.isNull()) {
        script.replace("@WHO@", kAnyTask);
    } else {
        script.replace("@WHO@", kOneTask);
        // Must follow the @WHO@ step, since @TASK@ stands only in the block put in there. Upper
        // case is needed because the script raises VARNEL_TASK to upper case before comparing; a
        // lower-case letter here would never match and the hook would drop the task's events.
        script.replace("@TASK@", task.toString(QUuid::WithoutBraces).toUpper().toLatin1());
    }
    script.replace("@TRIES@", QByteArray::number(answerTries));
    // Goes into shell arithmetic as well as head -c, so it has to be a plain decimal number. With
    // 5 bytes left over, the script reports this limit plus 5 as input_bytes.
    script.replace("@LOOKBYTES@", QByteArray::number(kLookBytes));
    script.replace("@KEEPBYTES@", QByteArray::number(kKeepBytes));
    // Stands between single quotes in the script, which holds because the pattern consists of
    // parentheses, backslashes and stars only. It is built from the same kMaxDepth that the cut
    // event reports as its limit.
    script.replace("@TOODEEP@", deeperThan(kMaxDepth));
    script.replace("@DEPTH@", QByteArray::number(kMaxDepth));
    // The channel's values become single words of the hook-answer command, so each is quoted for
    // the shell. They go in after the numbers, so a path that happens to contain a mark such as
    // @TRIES@ keeps it.
    script.replace("@TOOL@", shellQuote(channel.tool).toUtf8());
    script.replace("@SOCKET@", shellQuote(channel.socket).toUtf8());
    // The identity is taken now, in the process that builds the text. "/proc/self/exe" means
    // whichever process opens it, so left as a path in the script it would no longer mean the app.
    script.replace("@APP@", shellQuote(ProgramIdentity::of(channel.app)).toUtf8());
    return script;
}

QByteArray HookScript::text(int answerTries)
{
    return text(channelFor(Paths::root()), answerTries);
}

// Needs the QCoreApplication object to exist, as the program's folder is asked of it.
HookScript::AnswerChannel HookScript::channelFor(const QString &dataDir)
{
    // The tool ships beside the app as "varnel" (or "varnel-cli" in packages
    // that rename it); the copy in the data folder is not used, since the
    // agents' own search path leads there.
    const QDir folder(QCoreApplication::applicationDirPath());
    QString tool = folder.filePath(QStringLiteral("varnel"));
    // "varnel" wins when both are there. When neither is a file the path still says "varnel" and
    // no error is raised here; the hook then prints no decision, removes its request and exits 0.
    if (!QFileInfo(tool).isFile() && QFileInfo(folder.filePath(QStringLiteral("varnel-cli"))).isFile())
        tool = folder.filePath(QStringLiteral("varnel-cli"));
    // The socket name comes from the approvals folder under dataDir, the same folder name the
    // script uses for its requests under its own home.
    return {tool, QStringLiteral("/proc/self/exe"),
            ApprovalPost::nameFor(QDir(dataDir).filePath(QStringLiteral("approvals")))};
}
