#!/usr/bin/env python3
"""A task found by what its agent wrote, from the command palette, in the real app.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project and
the Claude Code account pointed at the scripted model. Two requests handed in
with the `varnel` tool start two tasks whose agents answer with different
replies. With the newer task's terminal focused, the person opens the palette
with its key (Ctrl+Shift+K), types a word that only the older task's reply
holds, and clicks the hit: the app must then show the older task. The typed
word must have gone to the palette, not to the terminal, and the newer
task's reply must not be among the hits. Before that, the palette closed
with Escape gives the keyboard back to the terminal: a line typed next
reaches the agent.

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
import deliver_e2e as deliver  # noqa: E402  (two tasks started and answered)
from e2e_harness import Failure, log, wait_until  # noqa: E402

# Plain ASCII: the keyboard of the virtual display types it as is under any
# locale. The word looked for is in the older reply only: neither request,
# nor the newer reply, nor any title holds it.
OLD_REQUEST = "TAREFA ANTIGA anote uma flor"
OLD_REPLY = "Anotei no caderno a flor girassol amarelo."
NEW_REQUEST = "TAREFA NOVA anote outra flor"
NEW_REPLY = "Anotei no caderno a flor margarida branca."
WORD = "girassol"
OTHER_WORD = "margarida"
# Typed into the terminal after the palette was closed with Escape.
LINE_AFTER = "DEPOIS DA BUSCA diga oi"
REPLY_AFTER = "Recebi a linha depois da busca."
RULES = {"rules": [
    {"match": "TAREFA ANTIGA", "reply": [{"text": OLD_REPLY}]},
    {"match": "TAREFA NOVA", "reply": [{"text": NEW_REPLY}]},
    {"match": "DEPOIS DA BUSCA", "reply": [{"text": REPLY_AFTER}]},
]}

PALETTE_KEY = "ctrl+shift+k"
PALETTE_NAME = "Procurar"
RESULTS_NAME = "Resultados"
BUSY_NAME = "Procurando"


class PaletteRun(deliver.DeliverRun):
    rules = RULES

    def wait_reply(self, task, reply):
        """The agent answered and the app holds the answer as the task's
        last reply."""
        wait_until("a resposta \"%s\" ser salva em state.json (pedidos ao modelo em model/requests.jsonl)" % reply,
                   lambda: reply in ((self.saved(task["id"]) or {}).get("lastMessage") or ""), 120,
                   self.app_alive)
        log("task %s answered \"%s\"" % (task["id"][:8], reply))

    def hits(self, word):
        """The showing result rows whose text holds `word`."""
        app = self.application()
        if app is None:
            return []
        out = []
        for node in self.showing(app):
            try:
                if (node.getRole() == self.atspi.ROLE_PUSH_BUTTON and word in (node.name or "").lower()
                        and self.extents(node)[2] > 0):
                    out.append(node)
            except Exception:
                continue
        return out

    def focused(self, node):
        return node is not None and node.getState().contains(self.atspi.STATE_FOCUSED)

    def palette_field(self):
        """The palette's search field (the palette itself bears the same
        name, as a dialog)."""
        app = self.application()
        if app is None:
            return None
        for node in self.showing(app):
            try:
                if (node.name == PALETTE_NAME and node.getRole() != self.atspi.ROLE_DIALOG
                        and node.getState().contains(self.atspi.STATE_EDITABLE)):
                    return node
            except Exception:
                continue
        return None

    def open_palette(self):
        """The palette's key, pressed with the terminal taking the keys:
        the palette's field."""
        subprocess.run(["xdotool", "key", PALETTE_KEY], env=self.env, check=True)
        self.wait_for(RESULTS_NAME, timeout=20)
        field = wait_until("o campo da busca ficar com o foco",
                           lambda: (lambda n: n if self.focused(n) else None)(self.palette_field()), 20,
                           self.app_alive)
        log("the palette opened from the terminal with its key")
        return field

    def find_from_palette(self, older, newer):
        # The newer task on screen, its terminal taking the keys.
        self.open_task(newer)
        self.task_id = newer["id"]
        self.task_title = newer["title"]
        # Ends with a click in the terminal, which takes the keyboard.
        self.show_task_terminal()

        # Opened and closed with Escape: the keyboard is the terminal's
        # again, and a line typed reaches the agent.
        self.open_palette()
        subprocess.run(["xdotool", "key", "Escape"], env=self.env, check=True)
        wait_until("a busca fechar com Esc", lambda: not self.find(RESULTS_NAME), 20, self.app_alive)
        # No wait for the terminal's focus here (the terminal does not tell
        # it to the accessibility tree): the app gives it back while it
        # handles the Escape, before any key typed after it.
        self.type_and_hear(LINE_AFTER, REPLY_AFTER)
        before = self.screen()

        field = self.open_palette()
        subprocess.run(["xdotool", "type", "--delay", "30", WORD], env=self.env, check=True)
        wait_until("a palavra aparecer no campo da busca", lambda: self.field_text(field) == WORD, 20,
                   self.app_alive)

        # The rows of the whole word, once its search is over (the rows of
        # the word's first letters come and go while it is typed).
        hit = wait_until("a resposta da tarefa antiga aparecer nos resultados e a busca terminar",
                         lambda: not self.find(BUSY_NAME) and next(iter(self.hits(WORD)), None), 60,
                         self.app_alive)
        log("the hit \"%s\" is listed" % hit.name)
        if self.hits(OTHER_WORD):
            raise Failure("a resposta da tarefa nova apareceu procurando \"%s\"" % WORD)
        # The keys went to the palette: the agent's input line has none of
        # them.
        after = self.screen()
        if WORD in after and WORD not in before:
            raise Failure("a palavra digitada na busca chegou ao terminal da tarefa:\n" + after)

        self.press_hit(hit)
        wait_until("a busca fechar depois de abrir o resultado",
                   lambda: not self.find(RESULTS_NAME), 20, self.app_alive)
        self.wait_for(older["title"], self.atspi.ROLE_HEADING, 30)
        wait_until("a tarefa nova sair da tela",
                   lambda: not self.find(newer["title"], self.atspi.ROLE_HEADING), 20, self.app_alive)
        log("the hit opened the older task")

    def press_hit(self, node):
        """Clicks the row at its middle once it has risen into place and
        stays there: the same place in three readings a tenth of a second
        apart (a loaded machine draws the rise slowly, and a late result can
        still move the rows)."""
        def at_rest():
            first = self.extents(node)
            for _ in range(3):
                time.sleep(0.1)
                if self.extents(node) != first:
                    return None
            return first if first[2] > 0 else None
        x, y, w, h = wait_until("a linha \"%s\" parar no lugar" % node.name, at_rest, 20, self.app_alive)
        self.move_pointer(x + w // 2, y + h // 2, "click", "1")
        log("clicked the hit at %d,%d" % (x + w // 2, y + h // 2))

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        # The older task answers before the newer one is started.
        older = self.new_task(OLD_REQUEST)
        self.start_agent(older, OLD_REQUEST)
        self.wait_reply(older, OLD_REPLY)
        newer = self.new_task(NEW_REQUEST)
        self.start_agent(newer, NEW_REQUEST)
        self.wait_reply(newer, NEW_REPLY)

        self.find_from_palette(older, newer)
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(PaletteRun))
