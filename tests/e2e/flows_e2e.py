#!/usr/bin/env python3
"""A flow recorded by the person on a task's page, replayed by itself after the agent's next step.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository with a tiny site, and a preview command that serves it
on the loopback address) and the Claude Code account pointed at the scripted
model. A request handed in with the `varnel` tool starts a task running the
real Claude Code, whose first reply changes nothing. The person opens the
task's "Navegador" tab, starts the copy's site from its empty state, records
a flow of two clicks on the page (real clicks at the page's own controls,
found in the accessibility tree), saves it and switches on replaying flows
after every step. Then the person asks the agent, in its terminal, to change
a file: after that step the flow must run again by itself and its result
must land in the step (the state file) and show in the step's box of the
change review. Last, the person picks an element of the page and sends it
with a request to the agent: the model must receive the page note.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
import browser_e2e  # noqa: E402  (the site fixture, the screen picture)
from e2e_harness import Failure, log, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# Plain ASCII: the requests travel through a terminal under any locale.
REQUEST = "ESPERE o proximo pedido"
FIRST_REPLY = "PRONTO: espero"
CHANGE = "MUDE as notas da loja"
CHANGED = "FIM MUDANCA"
ASKED = "Deixe este botao verde"
NOTE_HEARD = "[Navegador do Varnel]"

# The page on screen, and where its controls lie in it (the fixture site
# places them, in CSS pixels at the page's own scale).
PAGE = "Página do navegador"
PAGE_BUTTON = ("Mostrar oferta", 32 + 120, 120 + 32)
PAGE_LINK = ("Ver segunda pagina", 32 + 60, 240 + 24)
BACK_LINK = ("Voltar ao inicio", 32 + 60, 120 + 24)

# The app's controls.
SHOW_BROWSER = "Ver navegador"
START_SITE = "Subir o site"
RECORD = "Gravar um fluxo (seus cliques e o que digitar viram um teste)"
STOP = "Parar"
SAVE = "Salvar"
FLOWS_MENU = "Fluxos gravados"
RUN_EACH_STEP = "Rodar a cada passo"
PICKER = "Apontar um elemento e pedir pro agente"
FLOW_NAME = "Fluxo 1"


class FlowsRun(browser_e2e.BrowserRun):

    def __init__(self, args):
        super().__init__(args)
        self.task = None
        self.project_id = None

    # -- the fixture --

    def make_fixture(self):
        base.Run.make_fixture(self)
        self.project_id = self.serve_site(os.path.join(HERE, "flows", "site"))["projects"][0]["id"]

    def start_model(self):
        with open(os.path.join(HERE, "flows", "rules.json")) as f:
            self.rules = json.load(f)
        base.Run.start_model(self)

    # -- reading what the app did --

    def flows_file(self):
        path = os.path.join(self.data, "flows", self.project_id + ".json")
        try:
            with open(path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def project(self):
        try:
            with open(os.path.join(self.data, "state.json")) as f:
                return json.load(f)["projects"][0]
        except (OSError, ValueError, KeyError, IndexError):
            return {}

    def turns(self):
        return (self.saved(self.task_id) or {}).get("turns") or []

    def preview_port(self):
        return wait_until("a tarefa ganhar a porta do seu site",
                          lambda: (self.saved(self.task_id) or {}).get("previewPort")
                          or (self.saved(self.task_id) or {}).get("port"), 30, self.app_alive)

    def click_page(self, control):
        """A real click on one of the page's controls."""
        name, dx, dy = control
        page = self.wait_for(PAGE)
        x, y, _, _ = self.extents(page)
        self.move_pointer(x + dx, y + dy, "click", "1")
        log("clicked the page's \"%s\" at %d,%d" % (name, x + dx, y + dy))

    def address_shows(self, path):
        """The task browser's address field shows `path` of the copy's site."""
        def shown():
            for node in self.showing(self.application()):
                try:
                    if node.getRole() in (self.atspi.ROLE_ENTRY, self.atspi.ROLE_TEXT):
                        text = node.queryText().getText(0, -1)
                        if text.startswith("localhost:") and text.endswith(path):
                            return text
                except Exception:
                    continue
            return None
        return wait_until("o endereço da página terminar em %s" % path, shown, 60, self.app_alive)

    # -- the scenario --

    def start_task(self):
        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", REQUEST)
        if result.returncode != 0:
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        self.task = wait_until("a tarefa ser salva em state.json", self.saved_task, 30, self.app_alive)
        self.task_id = self.task["id"]
        self.task_title = self.task.get("title")
        wait_until("o agente responder o primeiro pedido",
                   lambda: FIRST_REPLY in self.screen() or self.answer_trust(), 120,
                   self.app_alive)
        wait_until("o primeiro passo ser salvo", lambda: len(self.turns()) >= 1, 60, self.app_alive)
        if any(t.get("flows") for t in self.turns()):
            raise Failure("um passo sem mudanças rodou fluxos")
        log("task %s answered its first request" % self.task_id)

    def open_site(self):
        self.click("Tarefa")
        self.click(SHOW_BROWSER)
        self.click(START_SITE, self.atspi.ROLE_PUSH_BUTTON, 60)
        self.address_shows(":%s" % self.preview_port())
        self.wait_for(PAGE)
        time.sleep(1)   # the page's first paint
        log("the copy's site shows in the task's browser")

    def record_flow(self):
        self.click(RECORD, self.atspi.ROLE_PUSH_BUTTON)
        self.wait_for(STOP, self.atspi.ROLE_PUSH_BUTTON)
        self.click_page(PAGE_BUTTON)
        time.sleep(0.5)
        self.click_page(PAGE_LINK)
        self.address_shows("/segunda.html")
        time.sleep(1)
        self.click(STOP, self.atspi.ROLE_PUSH_BUTTON)
        self.wait_for("Salvar o fluxo")
        self.save_screen("fluxo-salvar.png")
        self.click(SAVE, self.atspi.ROLE_PUSH_BUTTON)
        flows = wait_until("o fluxo ser salvo no arquivo de fluxos", self.flows_file, 30, self.app_alive)
        if len(flows) != 1 or flows[0].get("name") != FLOW_NAME or len(flows[0].get("steps", [])) != 2:
            raise Failure("o arquivo de fluxos não tem o fluxo de dois cliques: %s" % json.dumps(flows))
        if any(s.get("kind") != "click" for s in flows[0]["steps"]) or flows[0].get("startPath") != "/":
            raise Failure("o fluxo gravado não são dois cliques a partir de /: %s" % json.dumps(flows))
        mode = os.stat(os.path.join(self.data, "flows", self.project_id + ".json")).st_mode & 0o777
        if mode != 0o600:
            raise Failure("o arquivo de fluxos não é privado (modo %o)" % mode)
        log("the flow was saved with its two clicks")

        self.click(FLOWS_MENU, self.atspi.ROLE_PUSH_BUTTON)
        self.click(RUN_EACH_STEP)
        wait_until("o projeto guardar \"Rodar a cada passo\"", lambda: self.project().get("runFlows") is True, 30,
                   self.app_alive)
        log("the project replays its flows after every step")

    def step_replays(self):
        before = len(self.turns())
        self.show_task_terminal()
        self.type_line(CHANGE)
        wait_until("o agente mudar o arquivo", lambda: CHANGED in self.screen(), 120, self.app_alive)

        def replayed():
            turns = self.turns()
            return len(turns) > before and turns[-1].get("flows")
        flows = wait_until("o fluxo rodar sozinho depois do passo", replayed, 180, self.app_alive)
        if len(flows) != 1 or flows[0].get("name") != FLOW_NAME or flows[0].get("passed") is not True:
            raise Failure("o resultado do fluxo no passo não é o esperado: %s" % json.dumps(flows))
        log("after the step the flow ran by itself: %s" % flows[0].get("message"))

        self.click("Tarefa")
        self.click("Ver mudanças")
        self.wait_for("Fluxos", timeout=60)
        self.wait_for(flows[0]["message"], timeout=30)
        self.save_screen("fluxo-passo.png")
        log("the step's box shows the flow's result")

    def shown_address(self):
        for node in self.showing(self.application()):
            try:
                if node.getRole() in (self.atspi.ROLE_ENTRY, self.atspi.ROLE_TEXT):
                    text = node.queryText().getText(0, -1)
                    if text.startswith("localhost:"):
                        return text
            except Exception:
                continue
        return None

    def send_pick(self):
        self.click("Tarefa")
        self.click(SHOW_BROWSER)
        address = wait_until("o navegador da tarefa mostrar o site da cópia", self.shown_address, 60,
                             self.app_alive)
        self.wait_for(PAGE)
        time.sleep(1)
        # The replay leaves the page where the flow ended.
        target, selector = (BACK_LINK, "#voltar") if address.endswith("/segunda.html") else (PAGE_BUTTON, "#mostrar")
        log("the task's page shows %s" % address)
        self.click(PICKER, self.atspi.ROLE_PUSH_BUTTON)
        time.sleep(0.5)
        self.click_page(target)
        wait_until("a folha de pedido ao agente abrir", lambda: self.find("Mandar pro agente"), 30, self.app_alive)
        time.sleep(0.5)
        self.type_line_only(ASKED)
        self.save_screen("fluxo-pedido.png")
        self.click("Mandar pro agente", self.atspi.ROLE_PUSH_BUTTON)
        wait_until("o modelo receber a nota da página", lambda: self.model_heard(NOTE_HEARD), 90, self.app_alive)
        heard = [r.get("last_user") or "" for r in self.model_requests() if NOTE_HEARD in (r.get("last_user") or "")]
        if ASKED not in heard[-1] or selector not in heard[-1]:
            raise Failure("a nota que o modelo recebeu não tem o pedido e o elemento: %s" % heard[-1][-400:])
        log("the model received the page note with the picked element %s" % selector)

    def type_line_only(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", text], env=self.env, check=True)
        time.sleep(0.3)

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        self.start_task()
        self.open_site()
        self.record_flow()
        self.step_replays()
        self.send_pick()
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(FlowsRun))
