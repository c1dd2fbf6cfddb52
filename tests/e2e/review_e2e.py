#!/usr/bin/env python3
"""The change review, driven the way a person drives it, with the real Claude Code.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository) and the Claude Code account pointed at the scripted
model. A request handed in with the `varnel` tool starts a task whose agent
changes three files. The task's "Mudanças" tab must list the three files;
one changed block of a file is undone from the pill that shows when the
pointer rests on the block, and the task copy must then hold that block as
it was and the other block as the agent left it. A comment is written on a
changed line and sent, and the agent must hear it.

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
REQUEST = "MUDE TRES arquivos"
DONE = "FEITO-MUDANCAS"
REPLY = "Mudei os tres arquivos."
COMMENT = "COMENTARIO use centavos aqui"
COMMENT_REPLY = "Recebi o comentario da revisao."

# The project: a file with two changes far apart (two blocks), and two more.
PRICES = "".join("linha %d\n" % n for n in range(1, 21))
NOTES = "nota a\nnota b\nnota c\n"
README = "# Loja\n"
FIRST_OLD, FIRST_NEW = "linha 3", "linha 3 alterada"
SECOND_OLD, SECOND_NEW = "linha 18", "linha 18 alterada"
CHANGE = ("sed -i 's/^%s$/%s/;s/^%s$/%s/' precos.txt && sed -i 's/^nota b$/nota B/' notas.txt"
          " && echo 'Mais texto.' >> LEIAME.md && echo %s" % (FIRST_OLD, FIRST_NEW, SECOND_OLD, SECOND_NEW, DONE))
RULES = {"rules": [
    {"match": DONE, "after_tool": True, "reply": [{"text": REPLY}]},
    {"match": "MUDE TRES", "after_tool": False,
     "reply": [{"text": "Vou mudar os arquivos."},
               {"tool_use": {"name": "Bash", "input": {"command": CHANGE, "description": "Muda tres arquivos"}}}]},
    {"match": "COMENTARIO", "reply": [{"text": COMMENT_REPLY}]},
]}

FILES = ("precos.txt", "notas.txt", "LEIAME.md")
CHANGES_TAB = "Mudanças"
REVERT_NAME = "Desfazer este trecho"
COMMENT_LINE = "Comentar esta linha"
COMMENT_FIELD = "O que mudar aqui? (ex.: isso aqui não, usa o helper de moeda)"
COMMENT_ADD = "Comentar"
SEND_COMMENTS = "Mandar pro agente"
WHOLE_TASK = "Tudo até aqui"


class ReviewRun(base.Run):
    rules = RULES

    def __init__(self, args):
        super().__init__(args)
        self.task = None

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        with open(os.path.join(self.repo, "precos.txt"), "w") as f:
            f.write(PRICES)
        with open(os.path.join(self.repo, "notas.txt"), "w") as f:
            f.write(NOTES)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Arquivos")
        self.trust_task_copies()

    # -- the window --

    def hover_then(self, line, control, what, timeout=30):
        """Rests the pointer on the diff line `line` until `control` shows."""
        def attempt():
            node = self.shown(line)
            if node is None:
                return None
            self.hover(node)
            return wait_or_none(lambda: self.shown(control), 3)
        return wait_until(what, attempt, timeout, self.app_alive)

    def answer_trust(self):
        trust = self.shown("Confiar", self.atspi.ROLE_PUSH_BUTTON)
        if trust is not None:
            self.press(trust, "Confiar")
            time.sleep(1)
        return None

    # -- the agent's side --

    def copy_file(self, name):
        try:
            with open(os.path.join(self.task["worktree"], name)) as f:
                return f.read()
        except OSError:
            return None

    # -- the scenario --

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", REQUEST)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        self.task = wait_until("a tarefa ser salva em state.json", self.saved_task, 20, self.app_alive)
        self.task_id = self.task["id"]
        log("task %s in %s" % (self.task_id, self.task["worktree"]))

        # The agent changes the three files and ends its turn. A task copy
        # Claude Code has not seen makes it ask whether to trust the folder:
        # the person answers on the app's card.
        wait_until("o agente mudar os arquivos (pedidos ao modelo em model/requests.jsonl)",
                   lambda: self.model_heard(DONE) or self.answer_trust(), 150, self.app_alive)
        wait_until("o agente mudar precos.txt na cópia da tarefa",
                   lambda: FIRST_NEW in (self.copy_file("precos.txt") or ""), 30, self.app_alive)
        wait_until("a tarefa ficar pronta pra revisar em state.json",
                   lambda: (self.saved(self.task_id) or {}).get("status") == "review", 120, self.app_alive)
        log("the agent changed the three files")

        # The task's changes.
        self.open_task_link(self.task_id, self.task["title"])
        self.press(self.wait_shown(CHANGES_TAB, "a aba de mudanças aparecer"), CHANGES_TAB)
        for name in FILES:
            self.wait_shown(name, "a aba \"%s\" listar o arquivo %s" % (CHANGES_TAB, name), 90)
        log("the changes tab lists the three files")

        self.press(self.shown("precos.txt"), "precos.txt")
        self.wait_shown(FIRST_NEW, "o diff de precos.txt mostrar a primeira mudança", 60)
        self.wait_shown(SECOND_NEW, "o diff de precos.txt mostrar a segunda mudança", 60)

        # Undo the first block only.
        revert = self.hover_then(FIRST_NEW, REVERT_NAME, "o botão \"%s\" aparecer sobre o trecho" % REVERT_NAME)
        # The undo is offered once the whole file has arrived; its tooltip
        # says so.
        def offered():
            node = self.shown(REVERT_NAME)
            if node is not None and node.description.startswith("Volta só estas linhas"):
                return node
            line = self.shown(FIRST_NEW)
            if node is None and line is not None:
                self.hover(line)
            return None
        revert = wait_until("o botão \"%s\" oferecer desfazer o trecho (dica: \"%s\")"
                            % (REVERT_NAME, revert.description), offered, 30, self.app_alive)
        self.press(revert, REVERT_NAME)
        expected = PRICES.replace(SECOND_OLD + "\n", SECOND_NEW + "\n")
        wait_until("precos.txt na cópia da tarefa voltar só o primeiro trecho",
                   lambda: self.copy_file("precos.txt") == expected, 30, self.app_alive)
        for name, text in (("notas.txt", NOTES.replace("nota b", "nota B")), ("LEIAME.md", README + "Mais texto.\n")):
            if self.copy_file(name) != text:
                raise Failure("desfazer um trecho de precos.txt mexeu em %s: %r" % (name, self.copy_file(name)))
        log("the first block was undone; the task copy holds the second one")

        # The undo is a step of its own, now shown: the whole task's changes
        # hold the line the agent changed and left.
        self.wait_shown(FIRST_OLD, "a aba mostrar o passo novo que desfez o trecho", 60)
        self.press(self.wait_shown(WHOLE_TASK, "a escolha \"%s\" aparecer" % WHOLE_TASK, 20), WHOLE_TASK)
        self.wait_shown("notas.txt", "a aba listar de novo os arquivos da tarefa inteira", 60)
        self.press(self.wait_shown("precos.txt", "precos.txt continuar na lista", 20), "precos.txt")

        # A comment on that line, sent to the agent.
        self.wait_shown(SECOND_NEW, "o diff de precos.txt continuar mostrando a segunda mudança", 60)
        if self.shown(FIRST_NEW) is not None:
            raise Failure("a tarefa inteira ainda mostra o trecho desfeito (\"%s\")" % FIRST_NEW)
        button = self.hover_then(SECOND_NEW, COMMENT_LINE, "o botão \"%s\" aparecer na linha" % COMMENT_LINE)
        self.press(button, COMMENT_LINE)
        field = self.wait_shown(COMMENT_FIELD, "o campo do comentário abrir", 20)
        self.press(field, "campo do comentário")
        subprocess.run(["xdotool", "type", "--delay", "30", COMMENT], env=self.env, check=True)
        add = wait_until("o botão \"%s\" ficar ativo" % COMMENT_ADD,
                         lambda: (lambda n: n if n and n.getState().contains(self.atspi.STATE_ENABLED) else None)(
                             self.shown(COMMENT_ADD, self.atspi.ROLE_PUSH_BUTTON)), 20, self.app_alive)
        self.press(add, COMMENT_ADD)
        self.wait_shown(COMMENT, "o comentário aparecer preso à linha", 20)
        self.press(self.wait_shown(SEND_COMMENTS, "a barra de comentários aparecer", 20), SEND_COMMENTS)
        # The comment reaches the agent with the file and line it is about.
        wait_until("o agente receber o comentário com \"precos.txt:18\" (pedidos ao modelo em model/requests.jsonl)",
                   lambda: any(COMMENT in (r.get("last_user") or "") and "precos.txt:18" in r["last_user"]
                               for r in self.model_requests()), 90, self.app_alive)
        wait_until("a resposta ao comentário aparecer no terminal da tarefa",
                   lambda: COMMENT_REPLY in self.screen(), 60, self.app_alive)
        log("the agent heard the comment and answered")
        self.quit_app()


def wait_or_none(check, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.2)
    return None


if __name__ == "__main__":
    sys.exit(base.main(ReviewRun))
