#!/usr/bin/env python3
"""The agent chat, driven the way a person drives it, with both real agents.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository) and two accounts: Claude Code and Codex, both pointed at
the scripted model. A request handed in with the `varnel` tool starts a task
for each; each agent writes a file and runs a command. The task's "Normal"
view must show the turn with its tools and files, read through the
accessibility tree; a second turn is typed into the chat's composer and sent
with its button, and the agent's answer must show in the chat. The Codex task
must go from working to ready for review from its session log alone. Then
the costs sheet, opened with the app's own link, must list both tasks, each
with the tokens its agent's log holds, counted here from the same files: the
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
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

# Plain ASCII: the keyboard of the virtual display types it as is under any
# locale. Each turn writes a file, then runs a command that reads it back.
CLAUDE_ONE = "CLAUDE UM crie o arquivo"
CLAUDE_TWO = "CLAUDE DOIS crie outro arquivo"
CODEX_ONE = "CODEX UM crie o arquivo"
CODEX_TWO = "CODEX DOIS crie outro arquivo"


def claude_turn(word, file_name, done, reply):
    """Rules for one Claude Code turn: write `file_name`, run a command that
    prints it and `done`, then answer `reply`. The command's output is
    matched first, since the write's result names the file too."""
    return [
        {"match": done, "after_tool": True, "reply": [{"text": reply}]},
        {"match": word, "after_tool": False,
         "reply": [{"text": "Vou criar o arquivo."},
                   {"tool_use": {"name": "Write", "input": {"file_path": file_name, "content": word + "\n"}}}]},
        {"match": file_name.replace(".", "\\."), "after_tool": True,
         "reply": [{"tool_use": {"name": "Bash", "input": {"command": "cat %s && echo %s" % (file_name, done),
                                                           "description": "Mostra o arquivo"}}}]},
    ]


def codex_turn(word, file_name, done, reply):
    """The same turn for Codex: a patch that adds the file, then a command."""
    return [
        {"match": done, "after_tool": True, "reply": [{"text": reply}]},
        {"match": word, "after_tool": False,
         "reply": [{"text": "Vou criar o arquivo."},
                   {"tool_use": {"name": "apply_patch",
                                 "input": "*** Begin Patch\n*** Add File: %s\n+%s\n*** End Patch\n" % (file_name, word)}}]},
        {"match": file_name.replace(".", "\\."), "after_tool": True,
         "reply": [{"tool_use": {"name": "exec_command", "input": {"cmd": "cat %s && echo %s" % (file_name, done)}}}]},
    ]


CLAUDE_REPLY_ONE = "Claude terminou o primeiro pedido."
CLAUDE_REPLY_TWO = "Claude terminou o segundo pedido."
CODEX_REPLY_ONE = "Codex terminou o primeiro pedido."
CODEX_REPLY_TWO = "Codex terminou o segundo pedido."
RULES = {"rules": (
    claude_turn("CLAUDE UM", "claude-um.txt", "FEITO-CLAUDE-UM", CLAUDE_REPLY_ONE)
    + claude_turn("CLAUDE DOIS", "claude-dois.txt", "FEITO-CLAUDE-DOIS", CLAUDE_REPLY_TWO)
    + codex_turn("CODEX UM", "codex-um.txt", "FEITO-CODEX-UM", CODEX_REPLY_ONE)
    + codex_turn("CODEX DOIS", "codex-dois.txt", "FEITO-CODEX-DOIS", CODEX_REPLY_TWO))}

SEND_NAME = "Mandar pro agente"
COMPOSER_NAMES = ("Responder ao agente…", "Mandar algo enquanto ele trabalha…")
REVIEW_TEXT = "Pronto pra revisar"
CHAT_LIST_NAME = "Conversa com o agente"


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


def codex_program(build_folder):
    for package in ("@openai/codex-linux-x64", "@openai/codex"):
        for triple in ("x86_64-unknown-linux-musl", "aarch64-unknown-linux-musl"):
            path = os.path.join(build_folder, "codex", "node_modules", package, "vendor", triple, "bin", "codex")
            if os.access(path, os.X_OK):
                return os.path.realpath(path)
    return None


class ChatRun(base.Run):
    rules = RULES

    def __init__(self, args):
        super().__init__(args)
        self.codex = codex_program(args.build)
        for folder in ("codex-home", "codex-tmp"):
            os.makedirs(self.path(folder), mode=0o700)
        self.project_id = None
        self.tasks = {}   # agent name -> saved task

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        self.trust_task_copies()

        # Codex: a throw-away home for the scripted model, the task copies trusted.
        subprocess.run([sys.executable, self.args.model, "--codex-home", self.path("codex-home"), "--port", str(self.port),
                        "--trust", self.repo, "--trust", self.data, "--trust", os.path.join(self.data, "worktrees")],
                       env=self.env, check=True)

        with open(os.path.join(self.data, "state.json")) as f:
            state = json.load(f)
        state["profiles"].append({
            "id": str(uuid.uuid4()).upper(), "name": "Codex", "kind": "codex",
            "command": self.codex, "account": "", "plan": "", "strengths": "",
            "configDir": self.path("codex-home"),
            "extraEnv": "\n".join(["SCRIPTED_MODEL_KEY=dummy", "TMPDIR=" + self.path("codex-tmp"),
                                   "HTTPS_PROXY=http://127.0.0.1:9", "NO_PROXY=127.0.0.1,localhost"]),
            "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""})
        self.project_id = state["projects"][0]["id"]
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

    # -- reading what the app and the agents did --

    def chat_list(self):
        """The conversation's list, looked up once while it stays on screen."""
        cached = getattr(self, "_chat_list", None)
        try:
            if cached is not None and cached.getState().contains(self.atspi.STATE_SHOWING):
                return cached
        except Exception:
            pass
        app = self.application()
        self._chat_list = next((n for n in self.showing(app) if n.name == CHAT_LIST_NAME), None) if app else None
        return self._chat_list

    def shown(self, text, in_chat=True):
        """A showing control whose accessible name holds `text`: in the
        conversation, or anywhere in the window."""
        root = self.chat_list() if in_chat else self.application()
        if root is None:
            return None
        started = time.monotonic()
        found = next((n for n in self.showing(root) if n.name and text in n.name), None)
        if time.monotonic() - started > 5:
            log("a walk of the tree for \"%s\" took %.1f s" % (text, time.monotonic() - started))
        return found

    def answer_trust(self):
        trust = self.shown("Confiar", in_chat=False)
        if trust is not None and trust.name == "Confiar" and trust.getRole() == self.atspi.ROLE_PUSH_BUTTON:
            self.click("Confiar")
        return None

    def unfold_tools(self):
        """Opens one folded group of tools; answers nothing, so a wait goes on."""
        folded = self.shown(", fechado")
        if folded is not None and folded.getRole() == self.atspi.ROLE_PUSH_BUTTON:
            # At its start, where its words are: the island's card, open
            # over the top of the chat after a step, may cover its middle.
            x, y, w, h = self.at_rest(folded)
            self.click_at(x + min(w // 2, 24), y + h // 2, folded.name)
        return None

    def wait_shown(self, text, what, timeout=90, in_chat=True):
        return wait_until("%s (\"%s\" na árvore de acessibilidade)" % (what, text),
                          lambda: self.shown(text, in_chat), timeout, self.app_alive)

    # -- the scenario --

    def new_task(self, agent, request):
        before = {t.get("id") for t in self.saved_tasks()}
        result = self.tool("new", "--project", "loja", "--agent", agent, request)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com %s em Loja." % agent:
            raise Failure("varnel new (%s) falhou (%d): %s %s" % (agent, result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa do %s ser salva em state.json" % agent,
                          lambda: next((t for t in self.saved_tasks() if t.get("id") not in before), None), 20,
                          self.app_alive)
        self.tasks[agent] = task
        log("%s task %s" % (agent, task["id"]))
        return task

    def open_chat(self, task):
        """The task's screen with its conversation ("Normal") showing."""
        self.open_task_link(task["id"], task["title"])
        normal = self.wait_for("Normal")
        if not normal.getState().contains(self.atspi.STATE_SELECTED):
            self.click("Normal")
        wait_until("a vista \"Normal\" ficar escolhida",
                   lambda: self.find("Normal").getState().contains(self.atspi.STATE_SELECTED), 10, self.app_alive)

    def check_turn(self, agent, file_name, done, reply):
        """One turn in the chat: the answer, the tools and the file."""
        # A task copy Claude Code has not seen makes it ask whether to trust
        # the folder: the person answers on the app's card.
        wait_until("a resposta do %s aparecer na conversa (\"%s\")" % (agent, reply),
                   lambda: self.shown(reply) or (agent == "Claude Code" and self.answer_trust()), 120,
                   self.app_alive)
        # A turn's tools may be folded under one line: open it, as a person would.
        wait_until("o comando que o %s rodou aparecer na conversa (\"%s\")" % (agent, done),
                   lambda: self.shown(done) or self.unfold_tools(), 90, self.app_alive)
        self.wait_shown(file_name, "o arquivo que o %s criou aparecer na conversa" % agent)
        log("%s: the chat shows the answer, the file and the command" % agent)

    def send_in_chat(self, agent, text):
        field = wait_until("o campo de mensagem da conversa aparecer",
                           lambda: next((n for n in (self.find(name, enabled=True) for name in COMPOSER_NAMES) if n),
                                        None), 60, self.app_alive)
        self.click(field.name)
        subprocess.run(["xdotool", "type", "--delay", "30", text], env=self.env, check=True)
        wait_until("o botão \"%s\" ficar ativo" % SEND_NAME, lambda: self.find(SEND_NAME, enabled=True), 20,
                   self.app_alive)
        self.click(SEND_NAME)
        wait_until("o %s receber \"%s\" (pedidos ao modelo em model/requests.jsonl)" % (agent, text),
                   lambda: self.model_heard(text), 90, self.app_alive)
        log("%s heard the message typed in the chat" % agent)

    def wait_review(self, agent):
        task_id = self.tasks[agent]["id"]
        wait_until("a tarefa do %s ficar pronta pra revisar em state.json" % agent,
                   lambda: (self.saved(task_id) or {}).get("status") == "review", 120, self.app_alive)
        self.wait_shown(REVIEW_TEXT, "a tarefa do %s mostrar que está pronta pra revisar" % agent, 60, in_chat=False)
        log("%s task is ready for review" % agent)

    # -- the costs sheet --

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

        claude = self.new_task("Claude Code", CLAUDE_ONE)
        codex = self.new_task("Codex", CODEX_ONE)

        # Codex: the first turn, then working -> review from its log alone.
        self.open_chat(codex)
        self.check_turn("Codex", "codex-um.txt", "FEITO-CODEX-UM", CODEX_REPLY_ONE)
        self.wait_review("Codex")
        self.send_in_chat("Codex", CODEX_TWO)
        self.check_turn("Codex", "codex-dois.txt", "FEITO-CODEX-DOIS", CODEX_REPLY_TWO)
        self.wait_shown(CODEX_REPLY_ONE, "a primeira resposta do Codex continuar na conversa", 10)
        self.wait_review("Codex")

        # Claude Code: the same two turns.
        self.open_chat(claude)
        self.check_turn("Claude Code", "claude-um.txt", "FEITO-CLAUDE-UM", CLAUDE_REPLY_ONE)
        self.send_in_chat("Claude Code", CLAUDE_TWO)
        self.check_turn("Claude Code", "claude-dois.txt", "FEITO-CLAUDE-DOIS", CLAUDE_REPLY_TWO)
        self.wait_shown(CLAUDE_REPLY_ONE, "a primeira resposta do Claude continuar na conversa", 10)

        # The same run's logs, counted on the costs sheet.
        wait_until("a transcrição do Claude ser salva em state.json",
                   lambda: (self.saved(claude["id"]) or {}).get("transcriptPath"), 60, self.app_alive)
        self.check_costs()
        self.quit_app()

    def end_sessions(self):
        for task in self.tasks.values():
            self.task_id = task["id"]
            subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
        self.task_id = None
        super().end_sessions()

    def dump_logs(self):
        super().dump_logs()
        if self.app and self.app.poll() is None:
            for agent, task in self.tasks.items():
                self.task_id = task["id"]
                print("---- terminal (%s) ----\n%s" % (agent, self.screen()))
            self.task_id = None


def codex_missing(args):
    if not (args.build and codex_program(args.build)):
        return "o Codex não está instalado: rode scripts/install-codex.sh <build>."
    return None


if __name__ == "__main__":
    sys.exit(base.main(ChatRun, prerequisites=codex_missing))
