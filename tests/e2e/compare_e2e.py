#!/usr/bin/env python3
"""Two tasks of one project compared in the app, and one of them kept.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project and
the Claude Code account pointed at the scripted model, as the delivery run
does. Two requests handed in with the `varnel` tool start two tasks; each
agent changes the same file its own way and the app saves a step of each.
The person opens the first task, picks the second under "Comparar com…" in
its menu, sees the comparison (the file both changed, and what each did),
and keeps the first with "Ficar com esta", which opens its "Levar pro
projeto" sheet. Cancelling the sheet leaves the project as it was.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
import deliver_e2e as deliver  # noqa: E402  (two agents changing one file)
from e2e_harness import Failure, log, wait_until  # noqa: E402

COMPARE_WITH = "Comparar com…"
COMPARING = "Comparando"
BOTH_CHANGED = "as duas mudaram"
DELIVER_NAME = "Levar pro projeto"
CANCEL_NAME = "Cancelar"


class CompareRun(deliver.DeliverRun):

    def compare(self, first, second):
        """From the first task's menu, the comparison with the second."""
        first_title = self.saved(first["id"])["title"]
        second_title = self.saved(second["id"])["title"]
        self.open_task(first)
        self.click("Mais ações", self.atspi.ROLE_PUSH_BUTTON)
        self.click(COMPARE_WITH)
        self.click(second_title + " · Claude Code")
        self.wait_for(COMPARING, self.atspi.ROLE_HEADING, 30)
        # The one file both changed, picked, with what each did to it.
        row = "%s, %s" % (deliver.FILE_NAME, BOTH_CHANGED)
        self.wait_for(row, self.atspi.ROLE_PUSH_BUTTON, 60)
        for text in (deliver.ONE_TEXT, deliver.TWO_TEXT):
            self.wait_for(text, None, 30)
        log("the comparison lists %s and shows both versions" % deliver.FILE_NAME)
        return first_title

    def keep(self, title):
        """"Ficar com esta" on the first card: its deliver sheet, then left
        without delivering."""
        head = self.repo_out("rev-parse", "HEAD").strip()
        self.click_enabled("Ficar com " + title, self.atspi.ROLE_PUSH_BUTTON, "o cartão poder ficar com a tarefa")
        self.wait_for(DELIVER_NAME, self.atspi.ROLE_HEADING, 30)
        wait_until("a folha poder juntar no projeto (\"%s\" ativo)" % deliver.RUN_NAME,
                   lambda: self.find(deliver.RUN_NAME, self.atspi.ROLE_PUSH_BUTTON, enabled=True), 60, self.app_alive)
        log("\"Ficar com esta\" opened the deliver sheet")
        self.click(CANCEL_NAME, self.atspi.ROLE_PUSH_BUTTON)
        wait_until("a folha \"%s\" fechar" % DELIVER_NAME,
                   lambda: not self.find(DELIVER_NAME, self.atspi.ROLE_HEADING), 30, self.app_alive)
        # The comparison is still there behind it, and nothing was merged.
        self.wait_for(COMPARING, self.atspi.ROLE_HEADING, 10)
        if self.repo_out("rev-parse", "HEAD").strip() != head:
            raise Failure("o projeto mudou sem que nada fosse levado pra ele")

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        first = self.new_task(deliver.ONE_REQUEST)
        second = self.new_task(deliver.TWO_REQUEST)
        self.start_agent(first, deliver.ONE_REQUEST)
        self.start_agent(second, deliver.TWO_REQUEST)
        self.wait_step(first, deliver.ONE_REQUEST, deliver.ONE_DONE)
        self.wait_step(second, deliver.TWO_REQUEST, deliver.TWO_DONE)

        title = self.compare(first, second)
        self.keep(title)
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(CompareRun))
