#!/usr/bin/env python3
"""A project secret added in the project's settings reaches a new task's agent.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus, accessibility bus and an unlocked keychain (gnome-keyring) on that bus,
over a private data folder holding one project. The person opens the
project's settings from the command palette (its key, a typed word, a click
on the row), brings "Adicionar segredo" into view with the screen reader's
focus, clicks it, types the secret's name and value, keeps it in the
keychain and saves the sheet. A task started next, whose agent is a plain
command that writes the variable into a file, must see the value; the state
file must never hold it.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
import palette_e2e as palette  # noqa: E402  (the palette opened by its key)
from e2e_harness import Failure, log, wait_until  # noqa: E402

# Plain ASCII: the keyboard of the virtual display types it as is under any
# locale.
SECRET_NAME = "LOJA_TOKEN_E2E"
SECRET_VALUE = "tok-e2e-4417-xyz"
AGENT_NAME = "Eco"
REQUEST = "mostre o segredo"
SETTINGS_WORD = "ajustes"
SETTINGS_ROW = "Ajustes do projeto Loja"
SHEET_HEADING = "Ajustes do projeto"
ADD_NAME = "Adicionar segredo"
NAME_FIELD = "Nome do segredo"
KEEP_NAME = "Guardar no Chaveiro"
SAVE_NAME = "Salvar"


class SecretsRun(palette.PaletteRun):
    rules = {"rules": []}
    keyring = True

    def __init__(self, args):
        super().__init__(args)
        self.seen = self.path("seen.txt")

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        # The agent: a command that writes the secret's variable into a file
        # and then waits, as an agent would.
        agent = self.path("eco.sh")
        with open(agent, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$%s\" > %s.part && mv %s.part %s\nexec sleep 600\n"
                    % (SECRET_NAME, self.seen, self.seen, self.seen))
        os.chmod(agent, os.stat(agent).st_mode | stat.S_IXUSR)
        state_path = os.path.join(self.data, "state.json")
        with open(state_path) as f:
            state = json.load(f)
        state["profiles"].append({
            "id": "5C1B7E2A-9D43-4A6F-8B2E-3D4C5B6A7F80", "name": AGENT_NAME, "kind": "custom",
            "command": agent, "account": "", "plan": "", "strengths": "", "configDir": "", "extraEnv": "",
            "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""})
        with open(state_path, "w") as f:
            json.dump(state, f)

    # -- the settings sheet --

    def viewport(self):
        """The band of the sheet where its sections scroll: below its
        heading, above its "Salvar"."""
        heading = self.find(SHEET_HEADING, self.atspi.ROLE_HEADING)
        save = self.find(SAVE_NAME, self.atspi.ROLE_PUSH_BUTTON)
        if heading is None or save is None:
            return None
        hx, hy, hw, hh = self.extents(heading)
        return hy + hh, self.extents(save)[1]

    def in_sheet(self, name, role=None, outline=None):
        """The sheet's control called `name`, on screen or scrolled away:
        a screen reader walks the whole sheet, not only what shows. The walk
        starts at the sheet's heading's outermost container below the
        window."""
        heading = self.find(SHEET_HEADING, self.atspi.ROLE_HEADING)
        if heading is None:
            return None
        top = heading
        try:
            while True:
                parent = top.parent
                if parent is None or parent.getRole() in (self.atspi.ROLE_FRAME, self.atspi.ROLE_WINDOW,
                                                          self.atspi.ROLE_APPLICATION):
                    break
                top = parent
        except Exception:
            return None
        stack = [top]
        while stack:
            node = stack.pop()
            try:
                if outline is not None and node.name:
                    outline.append("%s \"%s\"" % (node.getRoleName(), node.name))
                if name is not None and node.name == name and (role is None or node.getRole() == role):
                    return node
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
            except Exception:
                continue
        return None

    def sheet_outline(self):
        """Every named control of the sheet, scrolled away or not, one a
        line, for a failure report."""
        lines = []
        self.in_sheet(None, None, lines)
        return "\n".join(lines)

    def reach(self, name, role):
        """The control given the keyboard through the accessibility tree
        (what a screen reader's focus does), which scrolls it into the
        sheet's view; clicked where it came to rest."""
        node = wait_until("a folha ter o controle \"%s\"" % name, lambda: self.in_sheet(name, role), 30,
                          self.app_alive)
        try:
            node.queryComponent().grabFocus()
        except Exception as e:
            raise Failure("o leitor de tela não conseguiu dar o foco a \"%s\": %s" % (name, e))

        def in_view():
            band = self.viewport()
            if band is None:
                return None
            x, y, w, h = self.extents(node)
            return (x, y, w, h) if band[0] <= y and y + h <= band[1] and w > 0 else None
        wait_until("\"%s\" aparecer na parte visível da folha" % name, in_view, 20, self.app_alive)
        # Still while it scrolls: click where it rests.
        self.press(node, name)
        return node

    def type_into(self, node, text, what):
        wait_until("o campo \"%s\" ficar com o foco" % what, lambda: self.focused(node), 20, self.app_alive)
        subprocess.run(["xdotool", "type", "--delay", "30", text], env=self.env, check=True)

    def open_settings(self):
        field = self.open_palette()
        subprocess.run(["xdotool", "type", "--delay", "30", SETTINGS_WORD], env=self.env, check=True)
        wait_until("a palavra aparecer no campo da busca", lambda: self.field_text(field) == SETTINGS_WORD, 20,
                   self.app_alive)
        row = wait_until("a ação \"%s\" aparecer nos resultados" % SETTINGS_ROW,
                         lambda: self.find(SETTINGS_ROW, self.atspi.ROLE_PUSH_BUTTON), 30, self.app_alive)
        self.press_hit(row)
        self.wait_for(SHEET_HEADING, self.atspi.ROLE_HEADING, 30)
        log("the project's settings are open")

    def add_secret(self):
        self.reach(ADD_NAME, self.atspi.ROLE_PUSH_BUTTON)
        name = self.reach(NAME_FIELD, None)
        self.type_into(name, SECRET_NAME, NAME_FIELD)
        # On to the value with Tab, as a person does. (The hidden field is
        # left out of the accessibility tree by Qt 6.4's bridge, so it is not
        # looked up there.)
        subprocess.run(["xdotool", "key", "Tab"], env=self.env, check=True)
        wait_until("o campo \"%s\" perder o foco para o valor" % NAME_FIELD, lambda: not self.focused(name), 20,
                   self.app_alive)
        subprocess.run(["xdotool", "type", "--delay", "30", SECRET_VALUE], env=self.env, check=True)
        wait_until("o segredo poder ser guardado (\"%s\" ativo)" % KEEP_NAME,
                   lambda: (lambda n: n is not None and n.getState().contains(self.atspi.STATE_ENABLED))(
                       self.in_sheet(KEEP_NAME, self.atspi.ROLE_PUSH_BUTTON)), 30, self.app_alive)
        self.reach(KEEP_NAME, self.atspi.ROLE_PUSH_BUTTON)
        wait_until("o segredo %s aparecer na lista" % SECRET_NAME,
                   lambda: self.find("Valor escondido de " + SECRET_NAME), 30, self.app_alive)
        log("the secret is in the keychain and listed")
        self.click_enabled(SAVE_NAME, self.atspi.ROLE_PUSH_BUTTON, "a folha poder ser salva", 30)
        wait_until("a folha de ajustes fechar depois de salvar",
                   lambda: not self.find(SHEET_HEADING, self.atspi.ROLE_HEADING), 30, self.app_alive)
        log("the settings were saved")

    # -- the new task --

    def start_task(self):
        before = {t.get("id") for t in self.saved_tasks()}
        result = self.tool("new", "--project", "loja", "--agent", AGENT_NAME, REQUEST)
        if result.returncode != 0:
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa nova ser salva em state.json",
                          lambda: next((t for t in self.saved_tasks() if t.get("id") not in before), None), 20,
                          self.app_alive)
        self.tasks.append(task)
        self.task_id = task["id"]
        self.open_task(task)

        def seen():
            try:
                with open(self.seen) as f:
                    return f.read()
            except OSError:
                return None
        text = wait_until("o agente da tarefa nova escrever a variável %s em %s" % (SECRET_NAME, self.seen),
                          seen, 60, self.app_alive)
        if text.strip() != SECRET_VALUE:
            raise Failure("o agente viu %s=%r, e o segredo guardado era %r" % (SECRET_NAME, text.strip(), SECRET_VALUE))
        log("the new task's agent saw the secret in its environment")
        with open(os.path.join(self.data, "state.json")) as f:
            if SECRET_VALUE in f.read():
                raise Failure("o valor do segredo foi escrito em state.json")

    def scenario(self):
        self.launch(model=False)
        self.wait_for("Tarefa")

        self.open_settings()
        self.add_secret()
        self.start_task()
        self.quit_app()

    def dump_logs(self):
        super().dump_logs()
        if self.app and self.app.poll() is None and self.atspi and self.find(SHEET_HEADING, self.atspi.ROLE_HEADING):
            print("---- the settings sheet, scrolled away or not ----\n" + self.sheet_outline())


def main():
    if base.absent_programs("gnome-keyring-daemon"):
        return base.missing_prerequisite(base.absent_programs("gnome-keyring-daemon"))
    return base.main(SecretsRun)


if __name__ == "__main__":
    sys.exit(main())
