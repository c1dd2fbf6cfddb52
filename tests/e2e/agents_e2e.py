#!/usr/bin/env python3
"""A new agent made in the agents-and-accounts screen, in the real app.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project and
its Claude Code profile. The person opens "Agentes e contas" from the
sidebar, adds an agent, names it, makes it an "Outra CLI" whose command
prints a line worked out by the shell, and saves it. The profile must be in
the state file as typed; a task started with it (from a terminal, with
varnel new --agent) must run that command in its terminal; the app is quit
from its menu.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

AGENTS_ROW = "Agentes e contas"
ADD = "Adicionar agente"
NAME = "Eco do perfil"
KIND_MENU = "Tipo: Claude Code"
CUSTOM_KIND = "Outra CLI"
ADVANCED = "Avançado"
COMMAND_FIELD = "Comando"
SAVE = "Salvar"
# Plain ASCII, so the virtual keyboard types it as is under any locale. The
# line it prints is worked out by the shell: the typed command echoed by the
# terminal never holds it.
COMMAND = "echo ECO-DO-PERFIL-$((6*7)); exec sleep 600"
PRINTED = "ECO-DO-PERFIL-42"


class AgentsRun(base.Run):

    def saved_profile(self):
        return next((p for p in self.saved_state().get("profiles", []) if p.get("name") == NAME), None)

    def scenario(self):
        self.launch()

        self.click(AGENTS_ROW, timeout=60)
        self.click(ADD, self.atspi.ROLE_PUSH_BUTTON, timeout=30)
        self.wait_for(SAVE, self.atspi.ROLE_PUSH_BUTTON)
        log("the editor is open on a new profile")

        # The cursor starts in the name.
        self.click("Nome do agente")
        self.type_text(NAME)
        wait_until("o nome aparecer no campo", lambda: self.field_text(self.find("Nome do agente")) == NAME, 20,
                   self.app_alive)
        self.click(KIND_MENU, self.atspi.ROLE_PUSH_BUTTON)
        self.click(CUSTOM_KIND)
        self.wait_for("Tipo: " + CUSTOM_KIND, self.atspi.ROLE_PUSH_BUTTON)
        log("the kind is now %s" % CUSTOM_KIND)

        self.click(ADVANCED)
        self.click(COMMAND_FIELD)
        subprocess.run(["xdotool", "key", "ctrl+a"], env=self.env, check=True)
        self.type_text(COMMAND)
        wait_until("o comando aparecer no campo", lambda: self.field_text(self.find(COMMAND_FIELD)) == COMMAND, 20,
                   self.app_alive)
        self.click(SAVE, self.atspi.ROLE_PUSH_BUTTON)

        profile = wait_until("o perfil novo ser salvo em state.json", self.saved_profile, 30, self.app_alive)
        if profile.get("kind") != "custom" or profile.get("command") != COMMAND:
            raise Failure("o perfil salvo não é o que foi digitado: %s" % json.dumps(profile, ensure_ascii=False))
        log("profile %s saved as typed" % profile["id"])
        wait_until("o cartão do agente novo aparecer", lambda: self.find(NAME, self.atspi.ROLE_HEADING), 30,
                   self.app_alive)

        result = self.tool("new", "--agent", NAME, "rodar o eco")
        if result.returncode != 0:
            raise Failure("varnel new --agent falhou: %s %s" % (result.stdout, result.stderr))
        task = wait_until("a tarefa do agente novo ser salva em state.json",
                          lambda: next((t for t in self.saved_state().get("tasks", [])
                                        if (t.get("profileID") or "").upper() == profile["id"].upper()), None),
                          30, self.app_alive)
        self.task_id = task["id"]
        log("task %s started with the new profile" % self.task_id)
        wait_until("o comando do perfil rodar no terminal da tarefa", lambda: PRINTED in self.screen(), 90,
                   self.app_alive)
        log("the profile's command ran in the task's terminal")

        self.quit_app(from_menu=True)


if __name__ == "__main__":
    sys.exit(base.main(AgentsRun))
