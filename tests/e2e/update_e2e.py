#!/usr/bin/env python3
"""An update from a loopback release server, in the real installed app.

Installs the build with `cmake --install` into a folder of this run, with the
test program Varnel-testkey (the same app with the TEST-ONLY release key of
tests/e2e/update compiled in) as the bin/Varnel of the app's own tree
(<prefix>/lib/varnel), and starts it through the prefix's bin/Varnel link on a display
of its own (Xvfb) with a private session bus and accessibility bus. A task
runs a plain command in its terminal (persistent terminals are on, so the
terminal lives in a varnel-pty session). A loopback HTTP server of this
script serves a release record and archive of the same installed tree with a
newer build number, both signed with the test key; VARNEL_BAIXAR points at
it. The person opens "Atualizar o Varnel…" from the Help menu and presses
"Baixar e instalar"; the app must swap its tree, end and come back from the
same install path with the new build number in build-info.json, the rest of
the prefix untouched and the old tree cleared once the new window is up, and the
task's terminal must still be there: the same session server, answering, and
the terminal showing its earlier output.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import base64
import functools
import hashlib
import http.server
import json
import mmap
import os
import shutil
import subprocess
import sys
import threading
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, alive, log, process_table, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TEST_KEY = os.path.join(HERE, "update", "TEST-ONLY-release-key.pem")
PROFILE = "Terminal"
# Worked out by the shell, so the echoed command never holds it.
COMMAND = "echo ANTES-DA-TROCA-$((6*7)); exec sleep 600"
PRINTED = "ANTES-DA-TROCA-42"
HELP_MENU = "Ajuda"
UPDATE_ITEM = "Atualizar o Varnel…"
INSTALL = "Baixar e instalar"


def own_arguments():
    """--testkey-app and --build, taken off the command line before the
    common arguments are read. Kept in this script's environment too: the
    common start may run the script again under the system's Python, with
    the command line as it is by then."""
    argv = sys.argv[:1]
    rest = iter(sys.argv[1:])
    for arg in rest:
        if arg in ("--testkey-app", "--build"):
            os.environ["UPDATE_E2E_" + arg[2:].upper().replace("-", "_")] = os.path.abspath(next(rest))
        else:
            argv.append(arg)
    sys.argv = argv
    return {name: os.environ.get("UPDATE_E2E_" + name.upper().replace("-", "_"), "")
            for name in ("testkey-app", "build")}


OWN = own_arguments()


class Relaunched:
    """The app the old one started, as far as the window helpers ask."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        return None if alive(self.pid) else 0


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class UpdateRun(base.Run):

    def base_environment(self):
        env = super().base_environment()
        return {k: v for k, v in env.items() if not k.startswith("UPDATE_E2E_")}

    def sign(self, path):
        out = subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", TEST_KEY, "-in", path],
                             capture_output=True, check=True).stdout
        return base64.b64encode(out).decode()

    def install_tree(self):
        """`cmake --install` into this run's own folder, the test-key app as
        bin/Varnel."""
        self.prefix = self.path("opt", "local")
        self.tree = os.path.join(self.prefix, "lib", "varnel")
        # What the person had in the prefix before.
        self.theirs = os.path.join(self.prefix, "bin", "outro-programa")
        os.makedirs(os.path.dirname(self.theirs))
        with open(self.theirs, "w") as f:
            f.write("de outro\n")
        result = subprocess.run(["cmake", "--install", OWN["build"], "--prefix", self.prefix],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise Failure("cmake --install falhou: %s" % result.stderr[-2000:])
        # The test key is in the test program only, never in the app that
        # was installed.
        with open(TEST_KEY.replace(".pem", ".pub"), "rb") as f:
            public = f.read().strip()
        for program, holds in ((os.path.join(self.tree, "bin", "Varnel"), False), (OWN["testkey-app"], True)):
            with open(program, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as image:
                if (image.find(public) >= 0) != holds:
                    raise Failure("%s %s a chave de teste" % (program, "não tem" if holds else "tem"))
        shutil.copy2(OWN["testkey-app"], os.path.join(self.tree, "bin", "Varnel"))
        with open(os.path.join(self.tree, "build-info.json")) as f:
            self.info = json.load(f)
        log("installed build %d into %s" % (self.info["build"], self.prefix))

    def serve_release(self):
        """The same tree with a newer build number, packed, signed and served
        on loopback."""
        release = self.path("release")
        tree = os.path.join(release, "Varnel")
        shutil.copytree(self.tree, tree, symlinks=True)
        self.new_build = self.info["build"] + 1
        info = dict(self.info, build=self.new_build)
        with open(os.path.join(tree, "build-info.json"), "w") as f:
            json.dump(info, f)
        served = self.path("server", "linux")
        os.makedirs(served)
        archive = os.path.join(served, "Varnel.tar.gz")
        subprocess.run(["tar", "-czf", archive, "-C", release, "Varnel"], check=True)
        with open(archive, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()

        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=self.path("server")))
        self.http = server
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base_url = "http://127.0.0.1:%d/linux/" % server.server_address[1]
        record = {"versao": info.get("version") or "0", "build": self.new_build,
                  "url": base_url + "Varnel.tar.gz", "tamanho": os.path.getsize(archive),
                  "sha256": digest, "assinatura": self.sign(archive),
                  "notas": ["Build de teste."]}
        record_path = os.path.join(served, "ultima.json")
        with open(record_path, "w") as f:
            json.dump(record, f)
        with open(record_path + ".sig", "w") as f:
            f.write(self.sign(record_path))
        self.env["VARNEL_BAIXAR"] = base_url
        log("serving build %d at %s" % (self.new_build, base_url))

    def make_fixture(self):
        super().make_fixture()
        state_path = os.path.join(self.data, "state.json")
        with open(state_path) as f:
            state = json.load(f)
        state["profiles"].append({
            "id": str(uuid.uuid4()).upper(), "name": PROFILE, "kind": "custom", "command": COMMAND,
            "account": "", "plan": "", "strengths": "", "configDir": "", "extraEnv": "",
            "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""})
        with open(state_path, "w") as f:
            json.dump(state, f)

    def installed_apps(self):
        """The app processes running from the install tree."""
        program = os.path.join(self.tree, "bin", "Varnel")
        return [pid for pid, (_, argv) in process_table().items()
                if argv and os.path.realpath(argv[0]) == program]

    def scenario(self):
        self.env = self.base_environment()
        self.start_model()
        self.make_fixture()
        self.install_tree()
        self.serve_release()
        self.start_desktop()

        self.args.app = os.path.join(self.prefix, "bin", "Varnel")
        self.start_app()
        wait_until("a janela do Varnel aparecer na árvore de acessibilidade", self.application, 60, self.app_alive)

        result = self.tool("new", "--project", "loja", "--agent", PROFILE, "rodar um comando")
        if result.returncode != 0:
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa ser salva em state.json", self.saved_task, 20, self.app_alive)
        self.task_id = task["id"]
        wait_until("o comando rodar no terminal da tarefa", lambda: PRINTED in self.screen(), 60, self.app_alive)
        server, below = wait_until("a sessão do terminal aparecer no servidor de sessões",
                                   lambda: self.session_processes()[0] and self.session_processes(), 10)
        log("task %s runs in session %d" % (self.task_id, server))

        self.click(HELP_MENU)
        self.click(UPDATE_ITEM)
        wait_until("a folha mostrar o build novo", lambda: self.find(INSTALL, self.atspi.ROLE_PUSH_BUTTON, True),
                   30, self.app_alive)
        log("the sheet offers build %d" % self.new_build)
        old = self.app.pid
        self.click(INSTALL, self.atspi.ROLE_PUSH_BUTTON)
        try:
            code = self.app.wait(60)
        except subprocess.TimeoutExpired:
            raise Failure("o app não fechou para trocar a versão em 60 s")
        if code != 0:
            raise Failure("o app saiu com o status %d ao atualizar" % code)
        log("the old app (pid %d) ended" % old)

        new = wait_until("o app novo abrir da mesma pasta de instalação",
                         lambda: [p for p in self.installed_apps() if p != old], 30)
        self.relaunched = new[0]
        # Not a child of this run: the window helpers follow it by its id.
        self.app = Relaunched(self.relaunched)
        with open(os.path.join(self.tree, "build-info.json")) as f:
            now = json.load(f)
        if now.get("build") != self.new_build:
            raise Failure("build-info.json diz build %s, esperava %d" % (now.get("build"), self.new_build))
        log("pid %d runs build %d from %s" % (self.relaunched, self.new_build, self.tree))
        wait_until("a janela do app novo aparecer na árvore de acessibilidade", self.application, 60,
                   self.relaunched_alive)
        wait_until("o app novo tirar a versão antiga depois de abrir a janela",
                   lambda: not os.path.exists(self.tree + ".antigo"), 30, self.relaunched_alive)
        with open(self.theirs) as f:
            if f.read() != "de outro\n":
                raise Failure("a atualização mexeu em %s" % self.theirs)

        if not alive(server):
            raise Failure("a troca de versão encerrou a sessão do terminal")
        probe = subprocess.run([self.args.pty, "alive", self.socket_path()], env=self.env)
        if probe.returncode != 0:
            raise Failure("a sessão do terminal não responde depois da troca")
        same, _ = self.session_processes()
        if same != server:
            raise Failure("o terminal está em outra sessão (servidor %s, antes %d)" % (same, server))
        wait_until("o terminal mostrar a saída de antes no app novo", lambda: PRINTED in self.screen(), 30,
                   self.relaunched_alive)
        log("the terminal came back on the same session with its earlier output")

        os.kill(self.relaunched, 15)
        wait_until("o app novo fechar", lambda: not alive(self.relaunched), 30)

    def relaunched_alive(self):
        if not alive(self.relaunched):
            raise Failure("o app novo terminou sozinho (veja logs/app-1.log)")

    def cleanup(self, keep):
        pid = getattr(self, "relaunched", None)
        if pid and alive(pid):
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        if getattr(self, "http", None):
            self.http.shutdown()
        super().cleanup(keep)


if __name__ == "__main__":
    sys.exit(base.main(UpdateRun))
