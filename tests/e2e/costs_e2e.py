#!/usr/bin/env python3
"""The costs sheet over real agents' real session logs.

The run of the chat's end-to-end test (the built Varnel on a display of its
own, one project, Claude Code and Codex both pointed at the scripted model):
each agent answers two turns, the second typed into its chat. Then the costs
sheet is opened with the app's own link and must list both tasks, each with
the tokens its agent's log holds, counted here from the same files: the
Claude transcript the app recorded for its task, and the Codex session log
whose session ran in the Codex task's copy.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import glob
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chat_e2e as chat  # noqa: E402  (the two agents' run and its helpers)
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402


def token_cell(count):
    """A table cell's count as the sheet writes it."""
    if count == 0:
        return "\u2013"
    if count < 1000:
        return str(count)
    if count < 999500:
        return "%d mil" % ((count + 500) // 1000)
    return ("%.1f" % (count / 1e6)).replace(".", ",") + " mi"


def lines(path):
    with open(path, "rb") as f:
        for raw in f:
            raw = raw.strip()
            if not raw:
                continue
            try:
                record = json.loads(raw)
            except ValueError:
                continue
            if isinstance(record, dict):
                yield record


def claude_tokens(transcript):
    """Input, output and cache-write tokens of a Claude transcript, each
    reply counted once."""
    seen, total = set(), 0
    for record in lines(transcript):
        message = record.get("message")
        if not isinstance(message, dict) or not isinstance(message.get("usage"), dict):
            continue
        if isinstance(record.get("type"), str) and record["type"] != "assistant":
            continue
        if str(message.get("model", "")).startswith("<"):
            continue
        request = record.get("requestId") if isinstance(record.get("requestId"), str) else record.get("requestRef")
        if isinstance(message.get("id"), str) and isinstance(request, str):
            if (message["id"], request) in seen:
                continue
            seen.add((message["id"], request))
        usage = message["usage"]
        total += sum(int(usage.get(k, 0) or 0) for k in ("input_tokens", "output_tokens",
                                                          "cache_creation_input_tokens"))
    return total


def codex_tokens(log_path):
    """Fresh input and output tokens of a Codex log: the growth of its
    running totals."""
    fresh_total = output_total = 0
    base_fresh = base_cached = base_output = 0
    for record in lines(log_path):
        payload = record.get("payload")
        if record.get("type") != "event_msg" or not isinstance(payload, dict) or payload.get("type") != "token_count":
            continue
        info = payload.get("info")
        totals = info.get("total_token_usage") if isinstance(info, dict) else None
        if not isinstance(totals, dict):
            continue
        cached = int(totals.get("cached_input_tokens", 0))
        fresh = max(int(totals.get("input_tokens", 0)) - cached, 0)
        output = int(totals.get("output_tokens", 0))
        if fresh + output + cached < base_fresh + base_cached + base_output:
            base_fresh = base_cached = base_output = 0
        if (fresh - base_fresh) + (output - base_output) + (cached - base_cached) > 0:
            fresh_total += fresh - base_fresh
            output_total += output - base_output
        base_fresh, base_cached, base_output = fresh, cached, output
    return max(fresh_total, 0) + max(output_total, 0)


class CostsRun(chat.ChatRun):
    def codex_log(self, worktree):
        for path in glob.glob(self.path("codex-home", "sessions", "*", "*", "*", "*.jsonl")):
            first = next(lines(path), {})
            cwd = (first.get("payload") or {}).get("cwd", "")
            if cwd and os.path.realpath(cwd) == os.path.realpath(worktree):
                return path
        return None

    def expected_rows(self):
        """Each task's title and the token cell its log makes."""
        rows = {}
        claude_task = self.saved(self.tasks["Claude Code"]["id"])
        transcript = claude_task.get("transcriptPath")
        if not transcript or not os.path.isfile(transcript):
            raise Failure("a tarefa do Claude não tem transcrição salva em state.json")
        rows[claude_task["title"]] = token_cell(claude_tokens(transcript))
        codex_task = self.saved(self.tasks["Codex"]["id"])
        codex_log = self.codex_log(codex_task["worktree"])
        if not codex_log:
            raise Failure("nenhum log do Codex rodou na cópia da tarefa")
        rows[codex_task["title"]] = token_cell(codex_tokens(codex_log))
        return rows

    def check_costs(self):
        rows = self.expected_rows()
        log("expected rows: %s" % rows)
        for count in rows.values():
            if count == "\u2013":
                raise Failure("um dos logs não tem tokens: o modelo roteirizado não respondeu")
        link = subprocess.run([self.args.app, "varnel://custos"], env=self.env, capture_output=True, text=True,
                              timeout=30)
        if link.returncode != 0:
            raise Failure("o link dos custos falhou (%d): %s" % (link.returncode, link.stderr))
        self.wait_for("Fechar", timeout=30)
        for title, count in rows.items():
            wanted = "%s, tokens %s," % (title, count)
            wait_until("a linha da tarefa \"%s\" com %s tokens na folha de custos" % (title, count),
                       lambda: next((n for n in self.showing(self.application())
                                     if n.name and n.name.startswith(wanted)), None), 60, self.app_alive)
            log("costs sheet lists %s with %s tokens" % (title, count))
        self.click("Fechar")

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        claude = self.new_task("Claude Code", chat.CLAUDE_ONE)
        codex = self.new_task("Codex", chat.CODEX_ONE)

        self.open_chat(codex)
        self.check_turn("Codex", "codex-um.txt", "FEITO-CODEX-UM", chat.CODEX_REPLY_ONE)
        self.wait_review("Codex")
        self.send_in_chat("Codex", chat.CODEX_TWO)
        self.check_turn("Codex", "codex-dois.txt", "FEITO-CODEX-DOIS", chat.CODEX_REPLY_TWO)
        self.wait_review("Codex")

        self.open_chat(claude)
        self.check_turn("Claude Code", "claude-um.txt", "FEITO-CLAUDE-UM", chat.CLAUDE_REPLY_ONE)
        self.send_in_chat("Claude Code", chat.CLAUDE_TWO)
        self.check_turn("Claude Code", "claude-dois.txt", "FEITO-CLAUDE-DOIS", chat.CLAUDE_REPLY_TWO)
        wait_until("a transcrição do Claude ser salva em state.json",
                   lambda: (self.saved(claude["id"]) or {}).get("transcriptPath"), 60, self.app_alive)

        self.check_costs()
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(CostsRun, prerequisites=chat.codex_missing))
