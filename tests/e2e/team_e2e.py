#!/usr/bin/env python3
"""A Maestro and its team of real agents, from the request to the team update.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository) and the Claude Code account pointed at the scripted
model. A request handed to the project's Maestro with the `varnel` tool
starts the Maestro, the real Claude Code. Its script delegates two tasks with
`varnel spawn`, each a real Claude Code too. The first subagent writes a file;
the second runs a command the team gate holds for the Maestro (`git push`):
the ask is typed into the Maestro's terminal, the Maestro's script answers
it with `varnel allow`, and only then does the command run. When the
subagents end their turns, the Maestro is woken with a team update typed
into its terminal. Everything is checked from outside: the saved tasks, what
each agent sent to the scripted model, the files the commands wrote, and the
Maestro's screen.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# Plain ASCII words that tell the three agents' conversations apart. The
# Maestro's request, and each subagent's request as the Maestro delegates it.
MISSION = "MISSAO EQUIPE organize a loja com dois subagentes"
ONE_TITLE = "Tarefa um"
TWO_TITLE = "Tarefa dois"
ONE_WORD = "SUBUM"
TWO_WORD = "SUBDOIS"
ONE_FILE = "um.txt"
TWO_FILE = "dois.txt"
ASK_CODE = "p1"          # the first ask of a run
WAKE_START = "[Varnel] Atualiza"
# What the subagents write to the Maestro's model about themselves.
DELEGATED = "(Tarefa delegada pelo Maestro do Varnel"

MAESTRO_TITLE = "Maestro"
MAESTRO_TERMINAL = "Terminal do maestro"


def wait_until_or_none(check, timeout):
    """What `check` answers within `timeout` seconds, or None."""
    try:
        return wait_until("", check, timeout)
    except Failure:
        return None


def tool_path(data):
    """The `varnel` tool as the app installs it for its agents."""
    return os.path.join(data, "bin", "varnel")


def rules(data):
    """The three agents' scripts, one scripted model for all: each rule is
    tied to an agent by its first request (`first_user`). Written from
    tests/e2e/team/rules.json with the run's paths filled in."""
    with open(os.path.join(HERE, "team", "rules.json")) as f:
        text = f.read()
    return json.loads(text.replace("@VARNEL@", tool_path(data)))


class TeamRun(base.Run):
    def __init__(self, args):
        super().__init__(args)
        self.maestro = None
        self.subagents = {}     # title -> saved task

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        # Claude Code trusts the data folder (the Maestro's folder and the
        # task copies lie under it) and the project itself, which the Maestro
        # is given to read. No permission rule lets a command through: every
        # command raises a permission request, which the team gate decides.
        self.trust_task_copies(allow=None, also=(os.path.join(self.data, "maestro"), self.repo))

        # The Maestro and its two subagents run on the one account at once.
        with open(os.path.join(self.data, "state.json")) as f:
            state = json.load(f)
        state["profiles"][0]["maxParallel"] = 4
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

    def start_model(self):
        self.rules = rules(self.data)
        super().start_model()

    # -- reading what the app and the agents did --

    def heard(self, pattern):
        """The user messages of the model's requests that match `pattern`."""
        return [r.get("last_user") or "" for r in self.model_requests()
                if re.search(pattern, r.get("last_user") or "")]

    def team(self):
        """The Maestro's subagents as saved, by title."""
        if self.maestro is None:
            return {}
        return {t.get("title"): t for t in self.saved_tasks() if t.get("parentID") == self.maestro["id"]}

    def file_in(self, task, name):
        path = os.path.join(task["worktree"], name)
        try:
            with open(path) as f:
                return f.read()
        except OSError:
            return None

    def short_id(self, task):
        return task["id"].lower()[:6]

    def finished(self, title):
        task = self.saved((self.subagents.get(title) or {}).get("id"))
        return task if task and task.get("status") in ("review", "idle") else None

    # -- the scenario --

    def hand_mission(self):
        result = self.tool("new", "--project", "loja", MISSION)
        if result.returncode != 0 or result.stdout.strip() != "Mandei pro maestro de Loja.":
            raise Failure("varnel new (pro maestro) falhou (%d): %s %s"
                          % (result.returncode, result.stdout, result.stderr))
        self.maestro = wait_until("o maestro da Loja ser salvo em state.json",
                                  lambda: next((t for t in self.saved_tasks() if t.get("maestroFlag")), None), 30,
                                  self.app_alive)
        self.task_id = self.maestro["id"]
        log("Maestro task %s" % self.maestro["id"])
        self.wait_for(MAESTRO_TERMINAL, None, 60)

        # Now and then Claude Code starts with the request left unsent on its
        # prompt line; a person would press Return in the terminal.
        def sent_or_left():
            if self.heard(MISSION):
                return "heard"
            return "left" if re.search(r"❯\s+" + MISSION, self.screen()) else None
        if wait_until("o maestro receber o pedido (model/requests.jsonl)", sent_or_left, 120,
                      self.app_alive) == "left" and not wait_until_or_none(lambda: self.heard(MISSION), 20):
            log("WARNING: the Maestro's request stayed unsent on Claude Code's prompt line; pressing Return")
            self.click(MAESTRO_TERMINAL)
            base.subprocess.run(["xdotool", "key", "Return"], env=self.env, check=True)
            wait_until("o maestro receber o pedido depois do Return", lambda: self.heard(MISSION), 60,
                       self.app_alive)

    def check_team_made(self):
        team = wait_until("as duas tarefas dos subagentes serem salvas com o maestro como pai",
                          lambda: (lambda t: t if ONE_TITLE in t and TWO_TITLE in t else None)(self.team()), 120,
                          self.app_alive)
        if len(team) != 2:
            raise Failure("o maestro deveria ter 2 subagentes, tem %d: %s" % (len(team), sorted(team)))
        for title, task in team.items():
            if task.get("maestroFlag"):
                raise Failure("o subagente \"%s\" foi salvo como maestro" % title)
            if not task.get("worktree") or not os.path.isdir(task["worktree"]):
                raise Failure("o subagente \"%s\" não tem uma cópia própria (%s)" % (title, task.get("worktree")))
        self.subagents = team
        log("two subagents saved under the Maestro: %s" % ", ".join(
            "%s %s" % (self.short_id(t), title) for title, t in sorted(team.items())))

        # Each subagent got its own request, as the Maestro delegated it.
        for word in (ONE_WORD, TWO_WORD):
            wait_until("o subagente receber \"%s\" do maestro" % word,
                       lambda: [m for m in self.heard(word) if DELEGATED in m], 120, self.app_alive)
        log("each subagent heard its delegated request")

    def check_maestro_screen(self):
        """The Maestro's own screen: its heading, its terminal and a card
        for each subagent (named by the subagent's title)."""
        self.wait_for(MAESTRO_TITLE, self.atspi.ROLE_HEADING, 60)
        self.wait_for(MAESTRO_TERMINAL, None, 60)
        for title in (ONE_TITLE, TWO_TITLE):
            wait_until("o cartão do subagente \"%s\" aparecer na tela do maestro" % title,
                       lambda: next((n for n in self.showing(self.application())
                                     if n.name and n.name.startswith(title + ", ")
                                     and n.getRole() == self.atspi.ROLE_PUSH_BUTTON), None), 60, self.app_alive)
        log("the Maestro screen shows its terminal and both subagents' cards")

    def check_ask_and_allow(self):
        two = self.subagents[TWO_TITLE]
        asked = wait_until("o pedido %s aparecer no terminal do maestro (o que o maestro mandou ao modelo)" % ASK_CODE,
                           lambda: self.heard(r"\[Varnel\] Pedido de permiss\S+ %s: %s" % (ASK_CODE, self.short_id(two))),
                           120, self.app_alive)[0]
        if "git push" not in asked or "varnel allow %s" % ASK_CODE not in asked:
            raise Failure("o pedido ao maestro não diz o comando ou como liberar: %s" % asked)
        if "\n" in asked[asked.index("[Varnel]"):].strip():
            raise Failure("o pedido ao maestro chegou em mais de uma linha: %r" % asked)
        log("the Maestro was asked: %s" % asked[asked.index("[Varnel]"):][:160])

        wait_until("o maestro liberar com varnel allow %s (a resposta da ferramenta volta ao modelo)" % ASK_CODE,
                   lambda: self.heard(r"tool_result: Liberado\. %s segue\." % self.short_id(two)), 120,
                   self.app_alive)
        log("the Maestro allowed %s" % ASK_CODE)
        wait_until("o comando liberado do subagente escrever %s na cópia dele" % TWO_FILE,
                   lambda: (self.file_in(two, TWO_FILE) or "").strip() == "DOIS", 120, self.app_alive)
        # The held command ran only after the ask reached the Maestro: the
        # subagent's model hears the command's output after the Maestro
        # heard the ask.
        # The file is written before the subagent's model is told the
        # command's output: wait for that request too.
        def heard_run():
            said = [r.get("last_user") or "" for r in self.model_requests()]
            ran = next((i for i, m in enumerate(said)
                        if "tool_result:" in m and "FEITO-DOIS" in m and "[Varnel]" not in m), None)
            return (said, ran) if ran is not None else None
        said, ran_at = wait_until("o modelo do subagente ouvir a saída do comando liberado", heard_run, 60,
                                  self.app_alive)
        ask_at = next(i for i, m in enumerate(said) if "Pedido de permiss" in m and ASK_CODE + ":" in m)
        if ran_at < ask_at:
            raise Failure("o comando segurado rodou antes do pedido chegar ao maestro (pedidos %s, %s)"
                          % (ask_at, ran_at))
        log("the subagent's command ran after the allow")

    def check_wake(self):
        one, two = self.subagents[ONE_TITLE], self.subagents[TWO_TITLE]
        for title in (ONE_TITLE, TWO_TITLE):
            wait_until("o subagente \"%s\" terminar o turno (pronto pra revisar em state.json)" % title,
                       lambda: self.finished(title), 120, self.app_alive)
        if (self.file_in(one, ONE_FILE) or "").strip() != "UM":
            raise Failure("o primeiro subagente não escreveu %s na cópia dele" % ONE_FILE)

        def reported():
            updates = [m[m.index(WAKE_START):] for m in self.heard(re.escape(WAKE_START))]
            told = " ".join(updates)
            return updates if all(self.short_id(t) in told for t in (one, two)) else None
        updates = wait_until("o maestro ser acordado com o relato dos dois subagentes (\"%s…\")" % WAKE_START,
                             reported, 120, self.app_alive)
        for update in updates:
            if "\n" in update.strip() or "varnel read/diff" not in update:
                raise Failure("a atualização da equipe não é uma linha que diz o que fazer: %r" % update)
        for title in (ONE_TITLE, TWO_TITLE):
            if not any('"%s"' % title in u for u in updates):
                raise Failure("a atualização da equipe não cita \"%s\": %s" % (title, updates))
        log("the Maestro was woken: %s" % " | ".join(u[:160] for u in updates))
        wait_until("a resposta do maestro à atualização aparecer no terminal dele", self.maestro_answered, 120,
                   self.app_alive)
        log("the Maestro answered the update in its terminal")

    def maestro_answered(self):
        """The Maestro's scripted answer to the update reached its terminal."""
        return "Equipe conferida" in self.screen()

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        self.hand_mission()
        self.check_team_made()
        self.check_maestro_screen()
        self.check_ask_and_allow()
        self.check_wake()
        self.quit_app()

    # -- ending --

    def end_sessions(self):
        for task in self.subagents.values():
            self.task_id = task["id"]
            base.subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
        self.task_id = self.maestro["id"] if self.maestro else None
        super().end_sessions()

    def dump_logs(self):
        super().dump_logs()
        if self.app and self.app.poll() is None:
            maestro = self.task_id
            for title, task in self.subagents.items():
                self.task_id = task["id"]
                print("---- terminal (%s) ----\n%s" % (title, self.screen()))
            self.task_id = maestro
        print("---- model requests (last user message) ----")
        for request in self.model_requests():
            print((request.get("last_user") or "")[-300:].replace("\n", " ⏎ "))


if __name__ == "__main__":
    sys.exit(base.main(TeamRun))
