#!/usr/bin/env python3
"""A task's terminal through a quit and a restart of the real app.

A request handed in with the `varnel` tool becomes a task running the real
Claude Code; lines are typed into the task's terminal with the keyboard.
The app is quit from its menu, the task's terminal session must keep
running, and on the next start the terminal must come back attached to the
same session, showing the earlier screen and still reaching the agent.

The machine, the window helpers and the exit statuses: e2e_harness.py.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import MENU_NAMES, Failure, alive, log, wait_until  # noqa: E402

# What the test says and what the scripted model answers: plain ASCII, so the
# keyboard of the virtual display types it as is under any locale.
FIRST_REQUEST = "PRIMEIRO PEDIDO diga oi"
FIRST_REPLY = "Resposta ao primeiro pedido."
LINE_ONE = "LINHA UM digitada no terminal"
REPLY_ONE = "Recebi a linha um."
LINE_TWO = "LINHA DOIS depois de reabrir"
REPLY_TWO = "Recebi a linha dois."
RULES = {"rules": [
    {"match": "PRIMEIRO PEDIDO", "reply": [{"text": FIRST_REPLY}]},
    {"match": "LINHA UM", "reply": [{"text": REPLY_ONE}]},
    {"match": "LINHA DOIS", "reply": [{"text": REPLY_TWO}]},
]}


class MainWindowRun(base.Run):
    rules = RULES

    def scenario(self):
        # First start.
        self.launch()
        for menu in MENU_NAMES:
            self.wait_for(menu)

        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", FIRST_REQUEST)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa ser salva em state.json", self.saved_task, 20, self.app_alive)
        self.task_id = task["id"]
        self.task_title = task["title"]
        log("task %s" % self.task_id)

        self.show_task_terminal()
        # A new task copy is a folder Claude Code has not seen: it asks
        # whether to trust it, and the person answers in the terminal.
        self.answer_trust_in_terminal("PRIMEIRO PEDIDO")
        wait_until("a primeira resposta aparecer no terminal", lambda: FIRST_REPLY in self.screen(), 60,
                   self.app_alive)
        self.type_and_hear(LINE_ONE, REPLY_ONE)

        server, below = wait_until("a sessão do terminal aparecer no servidor de sessões",
                                   lambda: self.session_processes()[0] and self.session_processes(), 10)
        agent = self.agent_pid(below)
        if agent is None:
            raise Failure("o Claude Code não roda dentro da sessão %d" % server)

        # The app quits from its menu; the session and the agent in it keep
        # running.
        self.quit_app(from_menu=True)
        if not alive(server) or not alive(agent):
            raise Failure("fechar o app encerrou a sessão do terminal ou o agente")
        probe = subprocess.run([self.args.pty, "alive", self.socket_path()], env=self.env)
        if probe.returncode != 0:
            raise Failure("a sessão do terminal não responde depois de fechar o app")
        log("session %d and agent %d kept running" % (server, agent))

        # Second start on the same data folder: the task is opened with the
        # app's own link, as from a browser or another program.
        self.start_app()
        wait_until("a janela do Varnel aparecer de novo", self.application, 60, self.app_alive)
        self.wait_for("Tarefa")
        self.open_task_link(self.task_id)
        self.show_task_terminal()

        same_server, same_below = self.session_processes()
        if same_server != server or agent not in same_below:
            raise Failure("o terminal voltou em outra sessão (servidor %s, antes %d)" % (same_server, server))
        wait_until("a tela de antes aparecer no terminal reaberto",
                   lambda: REPLY_ONE in self.screen() and LINE_ONE in self.screen(), 30, self.app_alive)
        log("the terminal came back on the same session with the earlier screen")
        self.type_and_hear(LINE_TWO, REPLY_TWO)
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(MainWindowRun))
