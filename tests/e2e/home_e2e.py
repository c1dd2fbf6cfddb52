#!/usr/bin/env python3
"""Starting work from the home screen, in the real app, as a person does.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder with no project yet and
the Claude Code account pointed at the scripted model. The person adds a
fresh git repository as a project through the home screen's "Escolher
pasta…" card (with no desktop portal on the bus, the app opens Qt's own
folder chooser, answered with the keyboard), chooses a single agent in the
composer, types a request and sends it with Ctrl+Return. The task must show
up in the sidebar, its agent must run in its terminal and answer there, and
the app is quit from its menu.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import subprocess
import sys
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

# Plain ASCII, so the virtual keyboard types it as is under any locale.
REQUEST = "PEDIDO DA TELA INICIAL diga oi"
REPLY = "Resposta ao pedido da tela inicial."
RULES = {"rules": [{"match": "PEDIDO DA TELA INICIAL", "reply": [{"text": REPLY}]}]}

CHOOSE_FOLDER = "Escolher pasta…"
CHOOSER_TITLE = "Escolha a pasta do projeto (com ou sem git)"
SINGLE_MODE = "Um agente"
PROFILE_NAME = "Claude Code"
REQUEST_FIELD = "Pedido"


class HomeRun(base.Run):
    rules = RULES

    def make_fixture(self):
        """A data folder without projects; the repository waits on disk."""
        self.make_person_and_repository()

        os.makedirs(self.data, mode=0o700)
        with open(self.path("home", ".claude.json"), "w") as f:
            json.dump({"hasCompletedOnboarding": True, "theme": "dark",
                       "customApiKeyResponses": {"approved": [base.API_KEY[-20:]], "rejected": []},
                       "projects": {}}, f)

        state = {
            "projects": [],
            "tasks": [],
            "profiles": [{
                "id": str(uuid.uuid4()).upper(), "name": PROFILE_NAME, "kind": "claude",
                "command": self.claude, "account": "", "plan": "", "strengths": "", "configDir": "",
                "extraEnv": "\n".join(["ANTHROPIC_BASE_URL=http://127.0.0.1:%s" % self.port,
                                       "ANTHROPIC_API_KEY=" + base.API_KEY,
                                       "DISABLE_AUTOUPDATER=1",
                                       "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1"]),
                "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""}],
            "scheduled": [],
        }
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

    def saved_project(self):
        projects = self.saved_state().get("projects", [])
        return next((p for p in projects if os.path.realpath(p.get("path", "")) == os.path.realpath(self.repo)), None)

    # -- Qt's own folder chooser --

    def chooser(self):
        """The folder chooser's window, while it is on the screen."""
        app = self.application()
        if app is None:
            return None
        for i in range(app.childCount):
            try:
                window = app.getChildAtIndex(i)
                if window.name == CHOOSER_TITLE and window.getState().contains(self.atspi.STATE_SHOWING):
                    return window
            except Exception:
                continue
        return None

    def chooser_field(self):
        """The chooser's one line of text: the folder's name or path."""
        window = self.chooser()
        stack = [window] if window else []
        while stack:
            node = stack.pop()
            try:
                states = node.getState()
                if (node.getRole() == self.atspi.ROLE_TEXT and states.contains(self.atspi.STATE_EDITABLE)
                        and states.contains(self.atspi.STATE_SHOWING)):
                    return node
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
        return None

    def choose_folder_with_keyboard(self, folder):
        field = wait_until("o seletor de pastas mostrar o campo do nome da pasta", self.chooser_field, 30,
                           self.app_alive)
        x, y, w, h = self.extents(field)
        self.move_pointer(x + w // 2, y + h // 2, "click", "1")
        subprocess.run(["xdotool", "key", "ctrl+a"], env=self.env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "20", folder], env=self.env, check=True)
        wait_until("o campo do seletor mostrar a pasta digitada",
                   lambda: self.field_text(self.chooser_field()) == folder, 20, self.app_alive)
        # A completion list open under the field takes the first Return for
        # itself; the chooser closes on the next.
        for attempt in range(3):
            subprocess.run(["xdotool", "key", "Return"], env=self.env, check=True)
            try:
                wait_until("o seletor de pastas fechar", lambda: self.chooser() is None, 10, self.app_alive)
                return
            except Failure:
                if attempt == 2:
                    raise

    # -- the scenario --

    def open_task(self, title):
        """The task's screen, from its row in the sidebar when the app did
        not open it by itself."""
        if not self.find(title, self.atspi.ROLE_HEADING):
            self.click(title, self.atspi.ROLE_PUSH_BUTTON)
        self.task_title = title
        self.show_task_terminal()

    def scenario(self):
        self.launch()

        # No project yet: the home screen offers to add one.
        self.click(CHOOSE_FOLDER, self.atspi.ROLE_PUSH_BUTTON, timeout=60)
        wait_until("o seletor de pastas abrir", self.chooser, 30, self.app_alive)
        self.choose_folder_with_keyboard(self.repo)
        log("the folder chooser took the repository's path")
        project = wait_until("o projeto ser salvo em state.json", self.saved_project, 30, self.app_alive)
        log("project %s added" % project.get("name"))

        # The composer, with one agent chosen: the one Claude Code profile.
        self.click(SINGLE_MODE, self.atspi.ROLE_RADIO_BUTTON, timeout=60)
        # In this mode the chip row names the agent that gets the request.
        self.wait_for(PROFILE_NAME, self.atspi.ROLE_PUSH_BUTTON)
        self.click(REQUEST_FIELD)
        subprocess.run(["xdotool", "type", "--delay", "30", REQUEST], env=self.env, check=True)
        wait_until("o pedido aparecer no compositor",
                   lambda: self.field_text(self.find(REQUEST_FIELD)) == REQUEST, 20, self.app_alive)
        subprocess.run(["xdotool", "key", "ctrl+Return"], env=self.env, check=True)

        task = wait_until("a tarefa ser salva em state.json", self.saved_task, 30, self.app_alive)
        self.task_id = task["id"]
        log("task %s \"%s\"" % (self.task_id, task["title"]))
        self.wait_for(task["title"], self.atspi.ROLE_PUSH_BUTTON, timeout=30)
        log("the task's row is in the sidebar")

        self.open_task(task["title"])
        self.answer_trust_in_terminal("PEDIDO DA TELA INICIAL")
        wait_until("a resposta aparecer no terminal da tarefa", lambda: REPLY in self.screen(), 60,
                   self.app_alive)
        log("the agent answered in the task's terminal")

        self.quit_app(from_menu=True)


if __name__ == "__main__":
    sys.exit(base.main(HomeRun))
