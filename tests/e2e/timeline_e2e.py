#!/usr/bin/env python3
"""A task's step timeline, driven the way a person drives it, with the real Claude Code.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository) and the Claude Code account pointed at the scripted
model. A request handed in with the `varnel` tool starts a task; its agent
writes a file, and two more requests typed into its terminal change it
again: three steps. The person opens the timeline's track from the dock,
picks step 1 and goes back to it with "Voltar aqui": the task copy's file
must then read as at step 1, and the notice to the agent must wait on its
input line. Then the person
picks step 2 and forks it: a new task must come from step 2, its copy holding
the file as at step 2.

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

# Plain ASCII: the keyboard of the virtual display types it as is under any
# locale.
STEPS = [("PASSO UM grave o arquivo", "um", "FEITO-UM", "Gravei um."),
         ("PASSO DOIS mude o arquivo", "dois", "FEITO-DOIS", "Gravei dois."),
         ("PASSO TRES mude o arquivo", "tres", "FEITO-TRES", "Gravei tres.")]
FILE = "etapa.txt"
NOTICE = "Voltei os arquivos para o estado do passo 1"
BRIEFING = "num fork da tarefa"
BRIEFING_REPLY = "Pronto, aguardando"


def rules():
    out = []
    for request, word, done, reply in STEPS:
        key = request.split(" ")[1]
        out.append({"match": done, "after_tool": True, "reply": [{"text": reply}]})
        out.append({"match": "PASSO " + key, "after_tool": False,
                    "reply": [{"text": "Vou gravar."},
                              {"tool_use": {"name": "Bash", "input": {
                                  "command": "echo %s > %s && echo %s" % (word, FILE, done),
                                  "description": "Grava o arquivo"}}}]})
    out.append({"match": BRIEFING, "reply": [{"text": BRIEFING_REPLY}]})
    return {"rules": out}


OPEN_TRACK = "Mostrar todos os passos"
RESTORE = "Voltar aqui"
FORK = "Derivar"


class TimelineRun(base.Run):
    rules = rules()

    def __init__(self, args):
        super().__init__(args)
        self.task = None
        self.fork_id = None

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        self.trust_task_copies()

    # -- the window --

    def press_step(self, index):
        """Clicks the bar of step `index` on the open track."""
        prefix = "Passo %d: " % index
        node = wait_until("o passo %d aparecer na trilha" % index,
                          lambda: self.shown_where(lambda n: n.name.startswith(prefix)
                                                   and n.getRole() == self.atspi.ROLE_PUSH_BUTTON),
                          30, self.app_alive)
        self.press(node, prefix.strip())

    def press_when_enabled(self, name, what, timeout=30):
        node = wait_until(what, lambda: (lambda n: n if self.enabled(n) else None)(self.shown(name)), timeout,
                          self.app_alive)
        self.press(node, name)

    def answer_trust(self):
        """A task copy Claude Code has not seen makes it ask whether to
        trust the folder: the person answers on the app's card."""
        trust = self.shown_where(lambda n: n.name == "Confiar" and n.getRole() == self.atspi.ROLE_PUSH_BUTTON)
        if trust is not None:
            self.press(trust, "Confiar")
            time.sleep(1)
        return None

    # -- the agent's side --

    def copy_file(self, worktree):
        try:
            with open(os.path.join(worktree, FILE)) as f:
                return f.read()
        except OSError:
            return None

    def turns(self):
        return (self.saved(self.task_id) or {}).get("turns", [])

    def fork_task(self):
        for t in self.saved_tasks():
            if (t.get("forkedFrom") or {}).get("taskID", "").upper() == self.task_id.upper():
                return t
        return None

    # -- the scenario --

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        first = STEPS[0]
        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", first[0])
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        self.task = wait_until("a tarefa ser salva em state.json", self.saved_task, 20, self.app_alive)
        self.task_id = self.task["id"]
        self.task_title = self.task["title"]
        worktree = self.task["worktree"]
        log("task %s in %s" % (self.task_id, worktree))

        # Three steps: the first request, then two typed into the agent's
        # terminal, each waited for until its step is saved.
        self.show_task_terminal()
        for number, (request, word, done, reply) in enumerate(STEPS, start=1):
            if number > 1:
                self.click(base.TERMINAL_NAME)
                self.type_line(request)
            wait_until("o agente gravar \"%s\" (pedidos ao modelo em model/requests.jsonl)" % word,
                       lambda: self.copy_file(worktree) == word + "\n" or self.answer_trust(), 150, self.app_alive)
            wait_until("o passo %d ser salvo em state.json" % number,
                       lambda: len(self.turns()) >= number, 120, self.app_alive)
            wait_until("a resposta \"%s\" aparecer no terminal" % reply, lambda: reply in self.screen(), 60,
                       self.app_alive)
            log("step %d saved" % number)

        # The track, step 1, "Voltar aqui" and its question.
        self.press(self.wait_for(OPEN_TRACK, timeout=30), OPEN_TRACK)
        self.press_step(1)
        self.press_when_enabled(RESTORE, "\"%s\" ficar ativo com o passo 1 escolhido" % RESTORE)
        self.press(self.wait_for("Voltar pro passo 1", timeout=20), "Voltar pro passo 1")
        wait_until("a cópia da tarefa voltar ao passo 1 (%s com \"um\")" % FILE,
                   lambda: self.copy_file(worktree) == "um\n", 60, self.app_alive)
        wait_until("o passo da volta ser salvo em state.json",
                   lambda: any(t.get("kind") == "restore" for t in self.turns()), 60, self.app_alive)
        # The notice waits on the agent's input line, without Enter, for the
        # person's next message.
        wait_until("o aviso da volta aparecer na linha do agente no terminal",
                   lambda: NOTICE in " ".join(self.screen().split()), 60, self.app_alive)
        log("the copy is back at step 1 and the agent was told")

        # Step 2 forked into a new task.
        self.press_step(2)
        self.press_when_enabled(FORK, "\"%s\" ficar ativo com o passo 2 escolhido" % FORK)
        fork = wait_until("a tarefa nova do fork ser salva em state.json", self.fork_task, 60, self.app_alive)
        self.fork_id = fork["id"]
        if fork["forkedFrom"].get("turnIndex") != 2:
            raise Failure("o fork veio do passo %s, não do 2" % fork["forkedFrom"].get("turnIndex"))
        if not fork["title"].endswith(" · derivada do passo 2"):
            raise Failure("o fork tem o título \"%s\"" % fork["title"])
        if self.copy_file(fork["worktree"]) != "dois\n":
            raise Failure("a cópia do fork não está como no passo 2: %r" % self.copy_file(fork["worktree"]))
        if self.copy_file(worktree) != "um\n":
            raise Failure("o fork mexeu na cópia da tarefa de origem: %r" % self.copy_file(worktree))
        wait_until("o agente do fork receber o contexto do fork",
                   lambda: self.model_heard(BRIEFING), 90, self.app_alive)
        log("step 2 forked into task %s" % self.fork_id)
        self.quit_app()

    # -- ending --

    def end_sessions(self):
        super().end_sessions()
        if self.fork_id:
            path = "/tmp/varnel-%d/%s-%s.sock" % (os.getuid(), base.root_tag(self.data), self.fork_id.lower())
            subprocess.run([self.args.pty, "kill", path], env=self.env, capture_output=True)


if __name__ == "__main__":
    sys.exit(base.main(TimelineRun))
