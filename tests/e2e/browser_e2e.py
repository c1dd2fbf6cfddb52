#!/usr/bin/env python3
"""A task's web page driven by its real agent, and the person's say over leaving the local site.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository with a tiny site, and a preview command that serves it
on the loopback address) and the Claude Code account pointed at the scripted
model. A request handed in with the `varnel` tool starts a task running the
real Claude Code; its script drives the task's page with `varnel browser`,
one command a turn: it opens the copy's own site (the app starts the
preview), types into a field, clicks a button that writes the typed text
into the page, reads the page, follows a link and takes a picture. Every
reply must reach the model. Then it asks for a site off the machine: the
app must hold the command and ask the person in the island, and the person
refuses with a click on the island's button, found in the accessibility
tree; the model must hear the refusal. The person then opens the task's
"Navegador" tab and sees the page the agent left there. A second task must not read the
first task's page, and a request from outside any task must not drive a
page at all.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# Plain ASCII: the requests travel through a terminal under any locale.
REQUEST = "NAVEGUE pelo site da loja"
SECOND_REQUEST = "SEGUNDA tarefa sem navegador"
SHELL_PROFILE = "Terminal"
TYPED = "Ana Souza"
REMOTE_HOST = "example.com"

# What the app answers the agent, as the model must hear it.
OPENED = re.compile(r"tool_result: http://localhost:(\d+)/ \u2014 Loja Inicio")
WROTE = "Escrevi em #nome."
CLICKED_BUTTON = "Cliquei em button \"Mostrar\"."
READ = "Digitado: " + TYPED
CLICKED_LINK = "Cliquei em a \"Ver segunda pagina\"."
SHOT = re.compile(r"Foto salva em (\S+\.png) \(computador, 1280\u00d7800\)\. Abra a imagem pra ver\.")
REFUSED = "O usuário não liberou abrir %s. Fique no site local da cópia." % REMOTE_HOST
FINISHED = "FIM NAVEGACAO"

OTHER_TASK = "Cada agente usa o navegador da própria tarefa."
NO_TASK = "Rode dentro de um terminal do Varnel."

# The task's browser tab: the toolbar's ask button (enabled once the tab has
# a page), and what would cover the page were it empty or failed.
ASK = "Perguntar"
EMPTY_TITLE = "O navegador desta tarefa"
ERROR_TITLE = "Não deu pra abrir a página"

# The island's browse question and its buttons.
BROWSE_QUESTION = "Quer abrir um site no navegador"
DENY = "Negar"


def tool_path(data):
    """The `varnel` tool as the app installs it for its agents."""
    return os.path.join(data, "bin", "varnel")


def rules(data):
    """The agent's script, from tests/e2e/browser/rules.json with the run's
    tool path filled in."""
    with open(os.path.join(HERE, "browser", "rules.json")) as f:
        text = f.read()
    return json.loads(text.replace("@VARNEL@", tool_path(data)))


class BrowserRun(base.Run):
    def __init__(self, args):
        super().__init__(args)
        self.task = None
        self.second = None

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()

        def second_profile(state):
            # The second task runs a plain shell: no agent, nothing to script.
            state["profiles"].append({
                "id": "7A3E5C2B-0D41-4F6A-9B8E-2C1D0E9F8A71", "name": SHELL_PROFILE, "kind": "shell",
                "command": "/bin/sh", "account": "", "plan": "", "strengths": "", "configDir": "", "extraEnv": "",
                "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""})
        self.serve_site(os.path.join(HERE, "browser", "site"), second_profile)

    def serve_site(self, site, edit_state=None):
        """The project holds the fixture `site` and serves it as its preview;
        Claude Code trusts every task copy and may run commands."""
        # The site, in the project, so every task copy holds it.
        shutil.copytree(site, self.repo, dirs_exist_ok=True)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Site")

        with open(os.path.join(self.data, "state.json")) as f:
            state = json.load(f)
        # The preview serves the task copy on the port the app gives it,
        # on the loopback address only.
        state["projects"][0]["previewCommand"] = (
            "%s -m http.server \"$PORT\" --bind 127.0.0.1" % shlex.quote(sys.executable))
        if edit_state:
            edit_state(state)
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

        self.trust_task_copies(allow=("Bash",))
        return state

    def start_model(self):
        self.rules = rules(self.data)
        super().start_model()

    # -- reading what the app and the agent did --

    def heard(self, pattern):
        """The user messages of the model's requests that match `pattern`."""
        return [r.get("last_user") or "" for r in self.model_requests()
                if re.search(pattern, r.get("last_user") or "")]

    def stopped_early(self):
        """Fails at once when the app died, or when a reply of the browser
        is none the agent's script expects (its model then gives up)."""
        self.app_alive()
        for request in self.model_requests():
            said = request.get("last_user") or ""
            if "tool_result:" in said and not any(
                    p.search(said) if isinstance(p, re.Pattern) else p in said
                    for p in (OPENED, WROTE, CLICKED_BUTTON, READ, CLICKED_LINK, SHOT, REFUSED)):
                raise Failure("o agente recebeu uma resposta inesperada do navegador: %s" % said[-400:])

    def hear(self, what, pattern, timeout=120):
        """The first model request whose latest user message matches `pattern`."""
        return wait_until("o modelo ouvir %s (pedidos em model/requests.jsonl)" % what,
                          lambda: self.heard(pattern), timeout, self.stopped_early)[0]

    def as_task(self, task, *argv):
        """The `varnel` tool as it runs in `task`'s terminal: its requests
        go through the task copy's own request folder."""
        env = dict(self.env, VARNEL_TASK=task["id"], VARNEL_HOME=self.data,
                   VARNEL_RPC=os.path.join(task["worktree"], ".varnel", "rpc"))
        return subprocess.run([self.args.cli] + list(argv), env=env, capture_output=True, text=True,
                              timeout=180, cwd=task["worktree"])

    def profile_folder(self, task):
        """Where the app keeps a task's web page data once it has a page."""
        return os.path.join(self.data, "browser", "profiles", "task-" + task["id"].upper())

    # -- the scenario --

    def start_tasks(self):
        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", REQUEST)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        self.task = wait_until("a tarefa ser salva em state.json", self.saved_task, 30, self.app_alive)
        self.task_id = self.task["id"]
        log("task %s in %s" % (self.task_id, self.task["worktree"]))

        result = self.tool("new", "--project", "loja", "--agent", SHELL_PROFILE, SECOND_REQUEST)
        if result.returncode != 0:
            raise Failure("varnel new (segunda tarefa) falhou (%d): %s %s"
                          % (result.returncode, result.stdout, result.stderr))
        self.second = wait_until("a segunda tarefa ser salva em state.json",
                                 lambda: next((t for t in self.saved_tasks() if t["id"] != self.task_id), None),
                                 30, self.app_alive)
        log("second task %s in %s" % (self.second["id"], self.second["worktree"]))

    def answer_trust(self):
        """A task copy Claude Code has not seen may make it ask whether to
        trust the folder: the person answers on the app's card."""
        trust = self.find("Confiar", self.atspi.ROLE_PUSH_BUTTON)
        if trust is not None:
            self.click("Confiar")
        return None

    def check_driving(self):
        wait_until("o agente pedir pra abrir o site (pedidos em model/requests.jsonl)",
                   lambda: self.model_heard("NAVEGUE") or self.answer_trust(), 120, self.app_alive)
        opened = self.hear("a página inicial aberta na prévia", OPENED.pattern, 150)
        port = int(OPENED.search(opened).group(1))
        log("the agent opened the copy's site on port %d" % port)
        self.hear("que escreveu no campo", re.escape(WROTE))
        self.hear("o clique no botão", re.escape(CLICKED_BUTTON))
        self.hear("o texto da página com o que foi digitado", re.escape(READ))
        self.hear("o clique no link", re.escape(CLICKED_LINK))
        log("the agent typed, clicked, read the page and followed the link")

        shot = SHOT.search(self.hear("o caminho da foto", SHOT.pattern)).group(1)
        shots = os.path.join(os.path.realpath(self.task["worktree"]), ".varnel", "shots") + os.sep
        if not os.path.realpath(shot).startswith(shots):
            raise Failure("a foto não ficou em .varnel/shots da cópia da tarefa: %s" % shot)
        with open(shot, "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                raise Failure("a foto %s não é um PNG" % shot)
        log("the picture is a PNG in the task copy: %s" % shot)

        # While the agent drives it, the task's page lives in the app.
        if not os.path.isdir(self.profile_folder(self.task)):
            raise Failure("a página da tarefa não existe no app (%s)" % self.profile_folder(self.task))
        status = self.as_task(self.task, "browser", "status")
        if status.returncode != 0 or "/segunda.html \u2014 Segunda Pagina" not in status.stdout:
            raise Failure("a página da tarefa não está na segunda página (%d): %s %s"
                          % (status.returncode, status.stdout, status.stderr))

    def check_browse_decision(self):
        question = wait_until("a pergunta \"%s\" aparecer na ilha" % BROWSE_QUESTION,
                              lambda: self.find(BROWSE_QUESTION), 120, self.stopped_early)
        deny = self.wait_for(DENY, self.atspi.ROLE_PUSH_BUTTON, 30)
        if self.extents(deny)[1] < self.extents(question)[1]:
            raise Failure("o botão \"%s\" não está no cartão da pergunta" % DENY)
        if not any(REMOTE_HOST in (n.name or "") for n in self.showing(self.application())):
            raise Failure("a ilha não diz qual site o agente quer abrir (%s)" % REMOTE_HOST)
        # The command waits for the person: nothing has reached the model.
        if self.heard(re.escape(REFUSED)):
            raise Failure("o agente recebeu a resposta antes da pessoa responder")
        wait_until("a tarefa ficar esperando a pessoa em state.json",
                   lambda: (self.saved(self.task_id) or {}).get("status") == "waiting", 90, self.app_alive)
        self.save_screen("browser-decisao.png")
        log("the island asks: %s" % BROWSE_QUESTION)

        self.click(DENY, self.atspi.ROLE_PUSH_BUTTON)
        self.hear("a recusa do site de fora", re.escape(REFUSED))
        wait_until("o agente encerrar o turno depois da recusa",
                   lambda: FINISHED in self.screen(), 60, self.app_alive)
        wait_until("a pergunta sair da ilha", lambda: self.find(BROWSE_QUESTION) is None, 30, self.app_alive)
        log("the person refused in the island and the agent heard it")

    def check_task_pane(self):
        """The person opens the task's "Navegador" tab and sees the very page
        the agent left, not the empty state or an error."""
        self.open_task_link(self.task_id, self.task["title"])
        # "Ver navegador" in the menu.
        base.subprocess.run(["xdotool", "key", "ctrl+shift+3"], env=self.env, check=True)
        wait_until("a aba \"Navegador\" da tarefa mostrar uma página (\"%s\" ativo)" % ASK,
                   lambda: self.find(ASK, self.atspi.ROLE_PUSH_BUTTON, enabled=True), 30, self.app_alive)
        for text in (EMPTY_TITLE, ERROR_TITLE):
            if self.find(text) is not None:
                raise Failure("a aba \"Navegador\" mostra \"%s\" sobre a página da tarefa" % text)
        self.save_screen("browser-painel.png")
        status = self.as_task(self.task, "browser", "status")
        if status.returncode != 0 or "/segunda.html \u2014 Segunda Pagina" not in status.stdout:
            raise Failure("abrir a aba mudou a página da tarefa (%d): %s" % (status.returncode, status.stdout))
        log("the task's browser tab shows the page the agent left")

    def check_other_task(self):
        wait_until("a segunda tarefa ganhar sua pasta de pedidos",
                   lambda: os.path.isdir(os.path.join(self.second["worktree"], ".varnel", "rpc")), 60,
                   self.app_alive)
        short = self.task_id.lower()[:6]
        refused = self.as_task(self.second, "browser", "--task", short, "text")
        # A refusal is the tool's error message, on its error output.
        if refused.returncode != 1 or refused.stderr.strip() != OTHER_TASK:
            raise Failure("a segunda tarefa leu a página da primeira (%d): %s %s"
                          % (refused.returncode, refused.stdout, refused.stderr))
        outside = self.tool("browser", "--task", short, "text", timeout=180)
        if outside.returncode != 1 or outside.stderr.strip() != NO_TASK:
            raise Failure("um pedido de fora das tarefas leu a página (%d): %s %s"
                          % (outside.returncode, outside.stdout, outside.stderr))
        if os.path.exists(self.profile_folder(self.second)):
            raise Failure("a segunda tarefa ganhou uma página sem poder usar o navegador")
        status = self.as_task(self.task, "browser", "status")
        if status.returncode != 0 or "/segunda.html \u2014 Segunda Pagina" not in status.stdout:
            raise Failure("a página da primeira tarefa mudou (%d): %s" % (status.returncode, status.stdout))
        log("the second task and the outside were refused; the first task's page stayed as it was")

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        self.start_tasks()
        self.check_driving()
        self.check_browse_decision()
        self.check_task_pane()
        self.check_other_task()
        self.quit_app()

    # -- ending --

    def end_sessions(self):
        if self.second:
            self.task_id, first = self.second["id"], self.task_id
            base.subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
            self.task_id = first
        super().end_sessions()

    def dump_logs(self):
        super().dump_logs()
        print("---- model requests (last user message) ----")
        for request in self.model_requests():
            print((request.get("last_user") or "")[-300:].replace("\n", " ⏎ "))


if __name__ == "__main__":
    sys.exit(base.main(BrowserRun))
