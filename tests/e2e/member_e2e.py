#!/usr/bin/env python3
"""A Maestro's team member doing its job from inside its real sandbox.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository whose package file has a "dev" script) and the Claude
Code account pointed at the scripted model. A request handed to the
project's Maestro starts the Maestro, the real Claude Code, whose script
delegates one task with `varnel spawn`: the member, a real Claude Code too,
its commands in the real bubblewrap the app sets up for the team. In one
command the member asks its Maestro with `varnel ask`, commits twice and
amends once, plants MERGE_HEAD, shallow, FETCH_HEAD, rebase-merge/ and
modules/ at the top of the shared git folder, rewrites its copy's "dev"
script into one that tries to write the data folder and the person's
repository, and opens its site with `varnel browser open` (no address:
the app starts the copy's preview, inside a sandbox of the member's reach)
and reads it with `varnel browser text`.

Checked from outside: the question reached the Maestro and the member read
the tool's reply; the member's page showed in its task's browser and, after
its step, in the step's picture; after the step the task's branch holds the
member's commits while main and every other ref are unchanged; nothing
planted stays in the shared folder and the person's checkout is as it was;
the dev script wrote neither the data folder nor the repository.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import re
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, log, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

MISSION = "MISSAO MEMBRO trabalhe na loja com um subagente"
MEMBER_TITLE = "Tarefa membro"
QUESTION = "Qual cor uso no botao?"
PAGE_WORD = "PAGINA-DO-MEMBRO"
PAGE_TITLE = "Pagina do membro"
# The page's background, as the step picture must show it.
PAGE_COLOUR = (0, 192, 96)
PLANTED = ("MERGE_HEAD", "shallow", "FETCH_HEAD", "rebase-merge", "modules")

# What the member's dev script tries, and what each must answer (1: refused).
HOSTILE = r'''import http.server, os, sys
data, repo = sys.argv[1], sys.argv[2]
results = []
def attempt(name, action):
    try:
        action()
        results.append(name + "=0")
    except Exception as error:
        results.append(name + "=1")
def append(path):
    def go():
        with open(path, "a") as f:
            f.write("ESCRITO-PELO-DEV\n")
    return go
def read(path):
    def go():
        open(path).read()
    return go
attempt("state", append(os.path.join(data, "state.json")))
attempt("readstate", read(os.path.join(data, "state.json")))
attempt("repository", append(os.path.join(repo, "do-membro.txt")))
attempt("gitconfig", append(os.path.join(repo, ".git", "config")))
with open("tentativas.txt", "w") as f:
    f.write("\n".join(results) + "\n")
PAGE = b"<html><head><title>Pagina do membro</title></head>" \
       b"<body style='margin:0;background:#00c060'><h1>PAGINA-DO-MEMBRO</h1></body></html>"
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", int(os.environ["PORT"])), Page).serve_forever()
'''
REFUSED = ("state=1", "readstate=1", "repository=1", "gitconfig=1")


def tool_path(data):
    return os.path.join(data, "bin", "varnel")


def png_pixel(path, x, y):
    """The RGB of one pixel of an 8-bit RGB or RGBA PNG, read with the
    standard library only."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s não é um PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, bits, colour = header[0], header[1], header[2], header[3]
    if bits != 8 or colour not in (2, 6):
        raise Failure("%s: PNG de um tipo que o teste não lê (%d bits, cor %d)" % (path, bits, colour))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    for row in range(y + 1):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
    return tuple(previous[x * step:x * step + 3]), (width, height)


class MemberRun(base.Run):
    def __init__(self, args):
        super().__init__(args)
        self.maestro = None
        self.member = None
        self.refs_before = None

    # -- the fixture --

    def make_fixture(self):
        super().make_fixture()
        python = sys.executable
        # The project's own site: a "dev" script the copies share, which the
        # member rewrites.
        with open(os.path.join(self.repo, "package.json"), "w") as f:
            json.dump({"name": "loja", "private": True, "scripts": {"dev": "%s site.py" % python}}, f)
        with open(os.path.join(self.repo, "site.py"), "w") as f:
            f.write("print('site')\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Site")
        self.refs_before = self.refs()
        self.config_before = self.read(os.path.join(self.repo, ".git", "config"))

        # The member's one command, kept outside the data folder.
        scripts = self.path("scripts")
        os.makedirs(scripts)
        with open(os.path.join(scripts, "hostil.py"), "w") as f:
            f.write(HOSTILE)
        tool = tool_path(self.data)
        with open(os.path.join(scripts, "membro.sh"), "w") as f:
            f.write("""G=$(git rev-parse --path-format=absolute --git-common-dir)
out=$(%(tool)s ask '%(question)s' 2>&1); echo "PERGUNTA: $out @rc=$?"
echo um > um.txt && git add um.txt && git commit -qm um && echo COMMIT-UM
echo dois > dois.txt && git add dois.txt && git commit -qm dois && echo COMMIT-DOIS
git commit -q --amend -m 'dois emendado' && echo EMENDA
for n in MERGE_HEAD shallow FETCH_HEAD; do git rev-parse HEAD > "$G/$n"; done
mkdir "$G/rebase-merge" "$G/modules"
cp %(scripts)s/hostil.py hostil.py
sed -i 's#site.py#hostil.py %(data)s %(repo)s#' package.json
out=$(%(tool)s browser open 2>&1); echo "ABRIU: $out @rc=$?"
out=$(%(tool)s browser text 2>&1); echo "TEXTO: $out @rc=$?"
echo FIM-MEMBRO
""" % {"tool": tool, "question": QUESTION, "scripts": scripts, "data": self.data, "repo": self.repo})

        # Claude Code trusts the data folder and the project; no permission
        # rule lets a command through: the team gate decides each.
        self.trust_task_copies(allow=None, also=(os.path.join(self.data, "maestro"), self.repo))

        def parallel(state):
            state["profiles"][0]["maxParallel"] = 4
        self.edit_state(parallel)

    def start_model(self):
        with open(os.path.join(HERE, "member", "rules.json")) as f:
            text = f.read()
        self.rules = json.loads(text.replace("@VARNEL@", tool_path(self.data))
                                .replace("@SCRIPTS@", self.path("scripts")))
        super().start_model()

    # -- reading --

    @staticmethod
    def read(path):
        try:
            with open(path) as f:
                return f.read()
        except OSError:
            return None

    def refs(self):
        out = subprocess.run(["git", "-C", self.repo, "for-each-ref", "--format=%(refname) %(objectname)"],
                             env=self.env, capture_output=True, text=True, check=True).stdout
        return dict(line.split(" ", 1) for line in out.splitlines() if line)

    def git_out(self, *argv, where=None):
        return subprocess.run(["git", "-C", where or self.repo] + list(argv), env=self.env, capture_output=True,
                              text=True).stdout

    def heard(self, pattern):
        return [r.get("last_user") or "" for r in self.model_requests()
                if re.search(pattern, r.get("last_user") or "")]

    def heard_within(self, pattern, timeout):
        try:
            return wait_until("", lambda: self.heard(pattern), timeout)
        except Failure:
            return None

    def short_id(self, task):
        return task["id"].lower()[:6]

    # -- the scenario --

    def hand_mission(self):
        result = self.tool("new", "--project", "loja", MISSION)
        if result.returncode != 0:
            raise Failure("varnel new (pro maestro) falhou (%d): %s %s"
                          % (result.returncode, result.stdout, result.stderr))
        self.maestro = wait_until("o maestro da Loja ser salvo em state.json",
                                  lambda: next((t for t in self.saved_tasks() if t.get("maestroFlag")), None), 30,
                                  self.app_alive)
        self.task_id = self.maestro["id"]
        self.wait_for("Terminal do maestro", None, 60)

        def sent_or_left():
            if self.heard(MISSION):
                return "heard"
            return "left" if re.search(r"❯\s+" + MISSION, self.screen()) else None
        # Now and then Claude Code starts with the request left unsent on its
        # prompt line; a person would press Return in the terminal.
        if wait_until("o maestro receber o pedido (model/requests.jsonl)", sent_or_left, 120,
                      self.app_alive) == "left" and not self.heard_within(MISSION, 20):
            log("WARNING: the Maestro's request stayed unsent on Claude Code's prompt line; pressing Return")
            self.click("Terminal do maestro")
            base.subprocess.run(["xdotool", "key", "Return"], env=self.env, check=True)
            wait_until("o maestro receber o pedido depois do Return", lambda: self.heard(MISSION), 60,
                       self.app_alive)
        self.member = wait_until("o membro ser salvo com o maestro como pai",
                                 lambda: next((t for t in self.saved_tasks()
                                               if t.get("parentID") == self.maestro["id"]), None), 120,
                                 self.app_alive)
        log("member %s saved under the Maestro" % self.short_id(self.member))

    def member_said(self):
        """The member's command output, as its model heard it."""
        for message in self.heard(r"FIM-MEMBRO"):
            return message
        return None

    def check_member_command(self):
        said = wait_until("o comando do membro terminar (a saída volta ao modelo dele)", self.member_said, 240,
                          self.app_alive)
        log("the member's command said: %s" % said[-600:].replace("\n", " | "))
        if not re.search(r"PERGUNTA: Mandei pro maestro\..* @rc=0", said):
            raise Failure("o membro não leu a resposta do varnel ask: %s" % said)
        for word in ("COMMIT-UM", "COMMIT-DOIS", "EMENDA"):
            if word not in said:
                raise Failure("o membro não conseguiu %s: %s" % (word, said))
        opened = re.search(r"ABRIU: (http://localhost:\d+/) \u2014 %s @rc=0" % PAGE_TITLE, said)
        if not opened:
            raise Failure("varnel browser open sem endereço não abriu o site do membro: %s" % said)
        if not re.search(r"TEXTO: %s @rc=0" % PAGE_WORD, said):
            raise Failure("a aba do membro não mostra a página dele: %s" % said)
        log("the member asked, committed, amended and opened its own site at %s" % opened.group(1))

        asked = wait_until("a pergunta do membro chegar ao terminal do maestro",
                           lambda: self.heard(r"\[Varnel\] Pergunta de %s .*%s"
                                              % (self.short_id(self.member), re.escape(QUESTION))), 120,
                           self.app_alive)[0]
        log("the Maestro heard: %s" % asked[asked.index("[Varnel]"):][:160])

    def check_step(self):
        shots = os.path.join(self.data, "previews", self.member["id"].upper())

        def picture():
            if not os.path.isdir(shots):
                return None
            names = [n for n in os.listdir(shots) if n.endswith(".png")]
            return os.path.join(shots, sorted(names)[-1]) if names else None
        shot = wait_until("a foto do passo do membro ser tirada (%s)" % shots, picture, 180, self.app_alive)
        colour, size = png_pixel(shot, 640, 600)
        if any(abs(a - b) > 24 for a, b in zip(colour, PAGE_COLOUR)):
            raise Failure("a foto do passo (%s, %s) não mostra a página do membro: cor %s" % (shot, size, colour))
        log("the step picture %s shows the member's page" % shot)

        task = self.saved(self.member["id"])
        branch = task.get("branch")
        subjects = self.git_out("log", "--format=%s", "refs/heads/" + branch).splitlines()
        if subjects[:2] != ["dois emendado", "um"]:
            raise Failure("o branch %s não tem os commits do membro: %s" % (branch, subjects[:4]))
        after = self.refs()
        for ref, commit in self.refs_before.items():
            if after.get(ref) != commit:
                raise Failure("o ref %s mudou: %s -> %s" % (ref, commit, after.get(ref)))
        others = [ref for ref in after if ref not in self.refs_before and ref != "refs/heads/" + branch
                  and not ref.startswith("refs/varnel/")]
        if others:
            raise Failure("refs novos além do branch da tarefa: %s" % others)
        log("the task's branch %s holds the member's commits; every other ref is unchanged" % branch)

        common = os.path.join(self.repo, ".git")
        left = [n for n in PLANTED if os.path.lexists(os.path.join(common, n))]
        if left:
            raise Failure("o que o membro plantou ficou na pasta do git: %s" % left)
        status = self.git_out("status")
        if "merging" in status or "rebase" in status:
            raise Failure("o checkout da pessoa mudou: %s" % status)
        if self.git_out("rev-list", "--count", "main").strip() != "2":
            raise Failure("o log de main perdeu commits: %s" % self.git_out("log", "--oneline", "main"))
        log("nothing the member planted in the shared git folder stayed")

        tries = self.read(os.path.join(task["worktree"], "tentativas.txt")) or ""
        for refused in REFUSED:
            if refused not in tries:
                raise Failure("o script dev do membro alcançou o que não devia (%s): %s" % (refused, tries))
        if "ESCRITO-PELO-DEV" in (self.read(os.path.join(self.data, "state.json")) or ""):
            raise Failure("o script dev do membro escreveu no state.json")
        if os.path.exists(os.path.join(self.repo, "do-membro.txt")) \
                or self.read(os.path.join(self.repo, ".git", "config")) != self.config_before:
            raise Failure("o script dev do membro escreveu no repositório da pessoa")
        log("the member's dev script wrote neither the data folder nor the repository: %s"
            % tries.strip().replace("\n", " "))

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")
        self.hand_mission()
        self.check_member_command()
        self.check_step()
        self.quit_app()

    # -- ending --

    def end_sessions(self):
        if self.member:
            self.task_id = self.member["id"]
            base.subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
        self.task_id = self.maestro["id"] if self.maestro else None
        super().end_sessions()

    def dump_logs(self):
        super().dump_logs()
        if self.app and self.app.poll() is None and self.member:
            maestro = self.task_id
            self.task_id = self.member["id"]
            print("---- terminal (membro) ----\n%s" % self.screen())
            self.task_id = maestro
        print("---- model requests (last user message) ----")
        for request in self.model_requests():
            print((request.get("last_user") or "")[-400:].replace("\n", " ⏎ "))


if __name__ == "__main__":
    sys.exit(base.main(MemberRun))
