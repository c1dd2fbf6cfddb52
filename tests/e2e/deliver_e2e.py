#!/usr/bin/env python3
"""Delivery by merge, and a conflict resolved in the app, with the real agent.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository whose origin is a bare repository) and the Claude Code
account pointed at the scripted model. Two requests handed in with the
`varnel` tool start two tasks; each agent changes the same line of the same
file. The first task is taken to the project with "Levar pro projeto" and
"Juntar"; the second then conflicts: its sheet offers "Resolver aqui", the
resolver's card "Na tarefa" is chosen and "Concluir merge" clicked. The
project's branch must then hold both merges and the second task's text.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

FILE_NAME = "preco.txt"
BASE_TEXT = "preco: 10\n"
# Plain ASCII: the keyboard and the scripted model take it as is under any
# locale. Each agent rewrites the same line with a shell command, so that the
# second merge conflicts with the first.
ONE_REQUEST = "TAREFA UM mude o preco"
ONE_TEXT = "preco: 20"
ONE_DONE = "FEITO-UM"
ONE_REPLY = "Mudei o preco pra 20."
TWO_REQUEST = "TAREFA DOIS mude o preco"
TWO_TEXT = "preco: 30"
TWO_DONE = "FEITO-DOIS"
TWO_REPLY = "Mudei o preco pra 30."


def turn(word, text, done, reply):
    """Rules for one turn: a command that rewrites the file and prints
    `done`, then `reply`. The command's output is matched first."""
    return [
        {"match": done, "after_tool": True, "reply": [{"text": reply}]},
        {"match": word, "after_tool": False,
         "reply": [{"text": "Vou mudar o arquivo."},
                   {"tool_use": {"name": "Bash",
                                 "input": {"command": "printf '%s\\n' > %s && echo %s" % (text, FILE_NAME, done),
                                           "description": "Muda o preco"}}}]},
    ]


RULES = {"rules": turn("TAREFA UM", ONE_TEXT, ONE_DONE, ONE_REPLY)
         + turn("TAREFA DOIS", TWO_TEXT, TWO_DONE, TWO_REPLY)}

DELIVER_NAME = "Levar pro projeto"
RUN_NAME = "Juntar"
RESOLVE_NAME = "Resolver aqui"
TASK_SIDE_NAME = "Na tarefa"
FINISH_NAME = "Concluir merge"
DELIVERED_NAME = "No projeto"


class DeliverRun(base.Run):
    rules = RULES

    def __init__(self, args):
        super().__init__(args)
        self.remote = self.path("remote.git")
        self.tasks = []

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        with open(os.path.join(self.repo, FILE_NAME), "w") as f:
            f.write(BASE_TEXT)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Preco inicial")
        subprocess.run(["git", "init", "-q", "--bare", self.remote], env=self.env, check=True, capture_output=True)
        self.git("remote", "add", "origin", self.remote)
        self.git("push", "-q", "-u", "origin", "main")

        self.trust_task_copies()

    # -- reading what the app, the agent and git did --

    def repo_out(self, *argv):
        result = subprocess.run(["git", "-C", self.repo] + list(argv), env=self.env, capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else ""

    def find(self, name, role=None, enabled=False):
        app = self.application()
        if app is None:
            return None
        for node in self.showing(app):
            try:
                if node.name != name or (role is not None and node.getRole() != role):
                    continue
                if self.extents(node)[2] <= 0:
                    continue
                if enabled and not node.getState().contains(self.atspi.STATE_ENABLED):
                    continue
                return node
            except Exception:
                continue
        return None

    def click_enabled(self, name, role, what, timeout=60):
        wait_until("%s (\"%s\" ativo na janela)" % (what, name),
                   lambda: self.find(name, role, enabled=True), timeout, self.app_alive)
        self.click(name, role)

    # -- the scenario --

    def new_task(self, request):
        before = {t.get("id") for t in self.saved_tasks()}
        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", request)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa de \"%s\" ser salva em state.json" % request,
                          lambda: next((t for t in self.saved_tasks() if t.get("id") not in before), None), 20,
                          self.app_alive)
        self.tasks.append(task)
        log("task %s for \"%s\"" % (task["id"], request))
        return task

    def answer_trust(self, answered=lambda: False):
        """Claude Code asks whether to trust a task copy it has not seen: the
        person answers on the app's card. Answers nothing, so a wait goes on.
        `answered` tells that the agent went on, which ends the wait for
        the card to go (another task's card may take its place)."""
        trust = self.find("Confiar", self.atspi.ROLE_PUSH_BUTTON, enabled=True)
        if trust is None:
            return None
        # The card leaves once answered: click where it was found, then give
        # it time to go, so that a card on its way out is not clicked twice.
        try:
            x, y, w, h = self.extents(trust)
        except Exception:
            return None
        self.move_pointer(x + w // 2, y + h // 2, "click", "1")
        log("clicked \"Confiar\" at %d,%d" % (x + w // 2, y + h // 2))
        deadline = time.monotonic() + 10
        while (not answered() and self.find("Confiar", self.atspi.ROLE_PUSH_BUTTON) is not None
               and time.monotonic() < deadline):
            time.sleep(0.2)
        return None

    def start_agent(self, task, request):
        """The task's screen, with the trust question answered if asked,
        until the agent has the request."""
        self.open_task(task)
        wait_until("o agente receber \"%s\" (pedidos ao modelo em model/requests.jsonl)" % request,
                   lambda: self.model_heard(request) or self.answer_trust(lambda: self.model_heard(request)),
                   120, self.app_alive)

    def wait_step(self, task, request, done):
        """The agent ran its command and answered, and the app saved a step."""
        wait_until("o agente rodar o comando de \"%s\" (pedidos ao modelo em model/requests.jsonl)" % request,
                   lambda: self.model_heard(done), 120, self.app_alive)
        wait_until("a tarefa de \"%s\" ficar pronta pra revisar com um passo salvo em state.json" % request,
                   lambda: ((self.saved(task["id"]) or {}).get("status") == "review"
                            and (self.saved(task["id"]) or {}).get("turns")), 120, self.app_alive)
        log("task %s has a saved step" % task["id"][:8])

    def open_task(self, task):
        self.open_task_link(task["id"], task["title"])

    def open_sheet(self, task):
        self.open_task(task)
        self.click_enabled(DELIVER_NAME, self.atspi.ROLE_PUSH_BUTTON, "a barra do branch oferecer levar a tarefa")
        self.wait_for(DELIVER_NAME, self.atspi.ROLE_HEADING, 30)
        self.click_enabled(RUN_NAME, self.atspi.ROLE_PUSH_BUTTON, "a folha poder juntar no projeto")

    def deliver_first(self, task):
        self.open_sheet(task)
        wait_until("a primeira tarefa ficar como levada pro projeto em state.json",
                   lambda: (self.saved(task["id"]) or {}).get("deliveredAt"), 60, self.app_alive)
        wait_until("a folha \"%s\" fechar" % DELIVER_NAME,
                   lambda: not self.find(DELIVER_NAME, self.atspi.ROLE_HEADING), 30, self.app_alive)
        wait_until("o arquivo do projeto ficar com o texto da primeira tarefa",
                   lambda: self.file_text() == ONE_TEXT + "\n", 30, self.app_alive)
        log("the first task was merged into the project")

    def deliver_with_conflict(self, task):
        self.open_sheet(task)
        self.click_enabled(RESOLVE_NAME, self.atspi.ROLE_PUSH_BUTTON, "a folha mostrar o conflito", 60)
        self.click_enabled(TASK_SIDE_NAME, None, "o resolvedor mostrar o trecho em conflito", 60)
        wait_until("o lado \"%s\" ficar escolhido" % TASK_SIDE_NAME,
                   lambda: (self.find(TASK_SIDE_NAME) or None) and
                   self.find(TASK_SIDE_NAME).getState().contains(self.atspi.STATE_CHECKED), 20, self.app_alive)
        self.click_enabled(FINISH_NAME, self.atspi.ROLE_PUSH_BUTTON, "o resolvedor poder concluir o merge", 30)
        wait_until("a segunda tarefa ficar como levada pro projeto em state.json",
                   lambda: (self.saved(task["id"]) or {}).get("deliveredAt"), 60, self.app_alive)
        wait_until("a folha \"%s\" fechar" % DELIVER_NAME,
                   lambda: not self.find(DELIVER_NAME, self.atspi.ROLE_HEADING), 30, self.app_alive)
        log("the conflict was resolved with the task's side")

    def file_text(self):
        try:
            with open(os.path.join(self.repo, FILE_NAME)) as f:
                return f.read()
        except OSError:
            return None

    def check_project(self, first, second):
        """The project's branch: both merges, the chosen text, nothing left
        half done."""
        if self.file_text() != TWO_TEXT + "\n":
            raise Failure("o arquivo do projeto devia ficar com \"%s\" e ficou com %r" % (TWO_TEXT, self.file_text()))
        if self.repo_out("show", "HEAD:" + FILE_NAME) != TWO_TEXT + "\n":
            raise Failure("o último commit do projeto não tem o texto escolhido no resolvedor")
        if os.path.exists(os.path.join(self.repo, ".git", "MERGE_HEAD")):
            raise Failure("o merge ficou pela metade no projeto (MERGE_HEAD ainda existe)")
        status = self.repo_out("status", "--porcelain")
        if status.strip():
            raise Failure("o projeto ficou com mudanças soltas depois do merge:\n" + status)
        branch = self.repo_out("rev-parse", "--abbrev-ref", "HEAD").strip()
        if branch != "main":
            raise Failure("o projeto devia continuar no branch main e está em \"%s\"" % branch)
        merges = [line for line in self.repo_out("log", "--merges", "--format=%H %P").splitlines() if line]
        for task in (first, second):
            saved = self.saved(task["id"]) or {}
            task_branch = saved.get("branch") or task.get("branch")
            tip = self.repo_out("rev-parse", "--verify", "-q", task_branch).strip() if task_branch else ""
            if not tip:
                raise Failure("não achei o branch da tarefa %s no projeto" % task["id"][:8])
            if not any(tip in line.split()[2:] for line in merges):
                raise Failure("o branch %s não entrou no main por um merge (merges: %s)" % (task_branch, merges))
        log("the project holds both merges and the chosen text")

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        # Both tasks start from the same commit, so their changes collide.
        first = self.new_task(ONE_REQUEST)
        second = self.new_task(TWO_REQUEST)
        self.start_agent(first, ONE_REQUEST)
        self.start_agent(second, TWO_REQUEST)
        self.wait_step(first, ONE_REQUEST, ONE_DONE)
        self.wait_step(second, TWO_REQUEST, TWO_DONE)

        self.deliver_first(first)
        self.deliver_with_conflict(second)
        self.check_project(first, second)
        self.quit_app()

    def end_sessions(self):
        for task in self.tasks:
            self.task_id = task["id"]
            subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
        self.task_id = None
        super().end_sessions()

    def dump_logs(self):
        super().dump_logs()
        print("---- git log do projeto ----\n" + self.repo_out("log", "--graph", "--oneline", "--all", "-20"))
        print("---- git status do projeto ----\n" + self.repo_out("status"))
        if self.app and self.app.poll() is None:
            for task in self.tasks:
                self.task_id = task["id"]
                print("---- terminal (%s) ----\n%s" % (task["id"][:8], self.screen()))
            self.task_id = None


if __name__ == "__main__":
    sys.exit(base.main(DeliverRun))
