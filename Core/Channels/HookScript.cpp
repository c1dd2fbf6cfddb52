#include "Channels/HookScript.h"

#include "Channels/ApprovalPost.h"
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

task=$VARNEL_TASK
h='[0-9A-Fa-f]'
case $task in
  $h$h$h$h$h$h$h$h-$h$h$h$h-$h$h$h$h-$h$h$h$h-$h$h$h$h$h$h$h$h$h$h$h$h) ;;
  *) cat >/dev/null 2>&1; exit 0 ;;
esac
task=$(printf '%s' "$task" | tr 'a-f' 'A-F')
home=${VARNEL_HOME:-$HOME/.varnel}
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
    all=$(cat)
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
        payload="{\"tool_name\":\"TodoWrite\",\"target\":\"\",\"todos_done\":${done:-0},\"todos_total\":${total:-0}}"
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
    payload=$(cat | tr -d '\n')
    # Only one whole JSON object goes in: strings, then literals, then
    # innermost containers are folded until a single value is left.
    shape=$(printf '%s' "$payload" | sed -E \
      -e 's/"[^"\\]*(\\.[^"\\]*)*"/S/g' \
      -e 's/-?[0-9][0-9.eE+-]*|true|false|null/N/g' \
      -e 's/[[:space:]]+//g' \
      -e ':a' \
      -e 's/\{\}|\[\]|\{S:[SNV](,S:[SNV])*\}|\[[SNV](,[SNV])*\]/V/g' \
      -e 'ta')
    case $payload in
      *[![:space:]]*) ;;
      *) payload= ;;
    esac
    if [ -n "$payload" ]; then
      case $shape in
        V) case $payload in [[:space:]]*\{*|\{*) ;; *) payload='{}' ;; esac ;;
        *) payload='{}' ;;
      esac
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

} // namespace

QByteArray HookScript::text(const AnswerChannel &channel, int answerTries)
{
    QByteArray script(kScript);
    script.replace("@TRIES@", QByteArray::number(answerTries));
    script.replace("@TOOL@", shellQuote(channel.tool).toUtf8());
    script.replace("@SOCKET@", shellQuote(channel.socket).toUtf8());
    script.replace("@APP@", shellQuote(channel.app).toUtf8());
    return script;
}

QByteArray HookScript::text(int answerTries)
{
    return text(channelFor(Paths::root()), answerTries);
}

HookScript::AnswerChannel HookScript::channelFor(const QString &dataDir)
{
    // The tool ships beside the app as "varnel" (or "varnel-cli" in packages
    // that rename it); the copy in the data folder is not used, since the
    // agents' own search path leads there.
    const QDir folder(QCoreApplication::applicationDirPath());
    QString tool = folder.filePath(QStringLiteral("varnel"));
    if (!QFileInfo(tool).isFile() && QFileInfo(folder.filePath(QStringLiteral("varnel-cli"))).isFile())
        tool = folder.filePath(QStringLiteral("varnel-cli"));
    return {tool, QCoreApplication::applicationFilePath(),
            ApprovalPost::nameFor(QDir(dataDir).filePath(QStringLiteral("approvals")))};
}
