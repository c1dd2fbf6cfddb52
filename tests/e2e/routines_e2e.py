#!/usr/bin/env python3
"""A routine starts a task by itself, in the real app.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project and
one routine: every day at the coming minute, for the project's Claude Code
profile, pointed at the scripted model. Nobody touches the app until the
minute comes: the routine must open a task of its own, titled from its
request, whose agent receives the request and answers in its terminal. The
routine stays in the state file with that run recorded and its next run a
day later, and the routines sheet, opened from the home screen's menu, shows
it. The app is quit from its menu.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import datetime
import json
import os
import sys
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
import home_e2e  # noqa: E402  (opening a task from the sidebar)
from e2e_harness import log, wait_until  # noqa: E402

# Plain ASCII, so every locale shows it the same.
REQUEST = "PEDIDO DA ROTINA diga oi"
TITLE = "PEDIDO DA ROTINA diga oi"
REPLY = "Resposta ao pedido da rotina."
RULES = {"rules": [{"match": "PEDIDO DA ROTINA", "reply": [{"text": REPLY}]}]}

# How far ahead of the fixture the routine's first run is set: enough for
# the app to be up and seen with no task of its own first.
LEAD_SECONDS = 8

ROUTINES_HEADING = "Rotinas"
ROUTINES_CLOSE = "Fechar"


def utc_text(moment):
    return moment.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def parse_utc(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)


class RoutineRun(home_e2e.HomeRun):
    rules = RULES

    def make_fixture(self):
        """The usual project and profile, and a routine for the coming minute."""
        base.Run.make_fixture(self)
        state_path = os.path.join(self.data, "state.json")
        with open(state_path) as f:
            state = json.load(f)
        # The app runs in this machine's zone, as this script does. The
        # first run is a few seconds off, past the app's start, rather than
        # at the next whole minute, which would leave the run idle for up
        # to a minute; the repeat rule holds that minute for the next runs.
        now = datetime.datetime.now().astimezone()
        self.run_at = (now + datetime.timedelta(seconds=LEAD_SECONDS)).replace(microsecond=0)
        self.routine_id = str(uuid.uuid4()).upper()
        state["scheduled"] = [{
            "id": self.routine_id,
            "projectID": state["projects"][0]["id"],
            "prompt": REQUEST,
            "useMaestro": False,
            "profileID": state["profiles"][0]["id"],
            "runAt": utc_text(self.run_at),
            "label": "Todo dia às %d:%02d" % (self.run_at.hour, self.run_at.minute),
            "repeatRule": {"kind": "daily", "hour": self.run_at.hour, "minute": self.run_at.minute,
                           "weekdays": [2, 3, 4, 5, 6], "everyHours": 4},
        }]
        with open(state_path, "w") as f:
            json.dump(state, f)
        log("routine set for %s" % self.run_at.strftime("%H:%M:%S"))

    def saved_routine(self):
        return next((r for r in self.saved_state().get("scheduled", []) if r.get("id") == self.routine_id), None)

    def scenario(self):
        self.launch()
        # Read before the clock: a task seen while the hour is still ahead
        # was opened early.
        early = self.saved_tasks()
        if early and datetime.datetime.now(datetime.timezone.utc) < self.run_at - datetime.timedelta(seconds=1):
            raise base.Failure("uma tarefa existia antes da hora da rotina")

        # Nobody touches the app: the minute comes and the routine runs.
        task = wait_until("a rotina abrir uma tarefa sozinha", self.saved_task, 150, self.app_alive)
        self.task_id = task["id"]
        if task["title"] != TITLE:
            raise base.Failure("a tarefa da rotina se chama %r, não %r" % (task["title"], TITLE))
        started = datetime.datetime.now(datetime.timezone.utc)
        if started < self.run_at - datetime.timedelta(seconds=1):
            raise base.Failure("a rotina rodou antes da hora (%s)" % started.isoformat())
        log("the routine opened task %s at %s" % (self.task_id, started.strftime("%H:%M:%S")))

        routine = wait_until("a rotina registrar a execução", lambda: (lambda r: r if r and r.get("lastRun") else None)(
            self.saved_routine()), 30, self.app_alive)
        next_run = parse_utc(routine["runAt"])
        if next_run != self.run_at + datetime.timedelta(days=1) and next_run <= self.run_at:
            raise base.Failure("a próxima vez da rotina ficou em %s" % routine["runAt"])
        log("the routine stays, next run %s" % routine["runAt"])

        self.open_task(task["title"])
        self.answer_trust_in_terminal("PEDIDO DA ROTINA")
        wait_until("a resposta aparecer no terminal da tarefa", lambda: REPLY in self.screen(), 60,
                   self.app_alive)
        log("the agent answered in the task's terminal")

        # The routines sheet tells the run: next tomorrow, last today.
        self.click("Ir")
        self.click("Rotinas…")
        self.wait_for(ROUTINES_HEADING, self.atspi.ROLE_HEADING)
        status = wait_until("a linha da rotina dizer que rodou hoje", self.routine_status, 30, self.app_alive)
        log("the routines sheet says \"%s\"" % status)
        self.click(ROUTINES_CLOSE, self.atspi.ROLE_PUSH_BUTTON)
        wait_until("a folha de rotinas fechar", lambda: self.find(ROUTINES_HEADING, self.atspi.ROLE_HEADING) is None,
                   20, self.app_alive)

        self.quit_app(from_menu=True)

    def routine_status(self):
        """The status line of the routine's row once it tells today's run."""
        app = self.application()
        if app is None:
            return None
        for node in self.showing(app):
            try:
                if node.name != TITLE:
                    continue
                said = node.description or ""
            except Exception:
                continue
            if "Próxima: amanhã às " in said and " · última: hoje às " in said:
                return said
        return None


if __name__ == "__main__":
    sys.exit(base.main(RoutineRun))
