#!/usr/bin/env python3
"""A question of the real Claude Code answered from the phone's page.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, on a private data folder holding one project (a
real git repository) and the Claude Code account, in "ask" autonomy, pointed
at the scripted model. A request handed in with the `varnel` tool starts a
task whose agent wants to run a command that writes a file: it has to ask.
The person turns the phone remote on from its sheet (Ir › Acompanhar pelo
celular…); a headless Chromium, standing for the phone, opens the pairing
address the sheet shows, shows the agent's question on the page and approves
it there; the file must then be written, the agent must go on to its reply,
and the page must no longer show the question.

The app takes answers only from other machines, so the phone is one: the
browser runs in a network namespace of this run's own, joined to this one by
a veth pair and routed to it, and its DevTools port is carried out of there
by socat. The namespace and the pair are removed at the end, whatever
happened (making them needs CAP_NET_ADMIN; without it the run is skipped).

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import Failure, Interrupted, log, wait_until  # noqa: E402

# Plain ASCII: the keyboard of the virtual display types it as is under any
# locale.
REQUEST = "GRAVE O ARQUIVO pelo celular"
FILE = "celular.txt"
DONE = "GRAVADO-PELO-CELULAR"
REPLY = "Arquivo gravado com a resposta do celular."
RULES = {"rules": [
    {"match": DONE, "after_tool": True, "reply": [{"text": REPLY}]},
    {"match": "GRAVE O ARQUIVO", "after_tool": False,
     "reply": [{"text": "Vou gravar."},
               {"tool_use": {"name": "Bash", "input": {"command": "echo celular > %s && echo %s" % (FILE, DONE),
                                                        "description": "Grava o arquivo"}}}]},
]}


def ip_program():
    return shutil.which("ip") or next((p for p in ("/usr/sbin/ip", "/sbin/ip") if os.access(p, os.X_OK)), None)


class PhoneNetwork:
    """Another machine for the phone: a network namespace of this run's own
    joined to this one by a veth pair. This side holds `host`, the phone's
    side `phone`; the phone's default route leads here, so it reaches every
    address of this computer, the one the app serves its pairing address on
    among them. The names and the /24 are this run's alone (a random tag,
    a subnet no interface or route here uses yet), so runs side by side keep
    apart. `problem` says why it could not be made; remove() takes it all
    down and may be called at any point of the making."""

    def __init__(self):
        self.problem = None
        self.error = ""
        self.made = False
        self.ip = ip_program()
        tag = os.urandom(3).hex()
        self.name = "varnel-phone-e2e-" + tag
        # Interface names hold at most 15 characters.
        self.link = "vpe" + tag
        self.phone_end = self.link + "p"
        if not self.ip:
            self.problem = "sem o programa ip (iproute2; scripts/install-deps.sh instala)"
            return
        prefix = self.free_prefix(int(tag, 16))
        if prefix is None:
            self.problem = "nenhuma sub-rede 10.250-254.x.0/24 livre neste computador"
            return
        self.host, self.phone = prefix + "1", prefix + "2"
        if self.run("netns", "add", self.name) is None:
            self.problem = "não deu pra criar um namespace de rede (precisa de CAP_NET_ADMIN): " + self.error
            return
        self.made = True
        inside = ("netns", "exec", self.name, self.ip)
        steps = [("link", "add", self.link, "type", "veth", "peer", "name", self.phone_end),
                 ("link", "set", self.phone_end, "netns", self.name),
                 ("addr", "add", self.host + "/24", "dev", self.link),
                 ("link", "set", self.link, "up"),
                 inside + ("addr", "add", self.phone + "/24", "dev", self.phone_end),
                 inside + ("link", "set", self.phone_end, "up"),
                 inside + ("link", "set", "lo", "up"),
                 inside + ("route", "add", "default", "via", self.host)]
        if not all(self.run(*step) is not None for step in steps):
            self.problem = "não deu pra ligar os namespaces por um par veth: " + self.error

    def run(self, *argv):
        """Runs `ip argv`; answers its output, or None with `error` saying
        why it failed."""
        try:
            done = subprocess.run([self.ip] + list(argv), stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=20)
        except (OSError, subprocess.SubprocessError) as e:
            self.error = str(e)
            return None
        if done.returncode != 0:
            self.error = done.stderr.decode(errors="replace").strip() or "saída %d" % done.returncode
            return None
        return done.stdout.decode(errors="replace")

    def free_prefix(self, seed):
        """A 10.250-254.x.0/24 in no address or route of this computer
        (the page's browser test takes its subnets from below 10.250)."""
        addresses = self.run("-4", "-o", "addr", "show")
        routes = self.run("-4", "route", "show", "table", "all")
        if addresses is None or routes is None:
            return None
        taken = addresses + routes
        for n in range(5 * 256):
            k = (seed + n) % (5 * 256)
            prefix = "10.%d.%d." % (250 + k // 256, k % 256)
            if prefix not in taken:
                return prefix
        return None

    def exec_argv(self, argv):
        """`argv` run inside the phone's namespace (`ip netns exec` becomes
        the program, so the process started is the one to end)."""
        return [self.ip, "netns", "exec", self.name] + list(argv)

    def remove(self):
        """Takes the pair and the namespace down; the processes inside must
        have ended first, or the namespace would outlive its name."""
        if not self.made:
            return
        # Either end takes the other with it; the link may already be gone
        # with a namespace no process holds any longer.
        self.run("link", "delete", self.link)
        if self.run("netns", "delete", self.name) is None:
            log("não deu pra remover o namespace %s: %s" % (self.name, self.error))
            return
        self.made = False


class DevTools:
    """Chromium's DevTools protocol over its WebSocket, with only the
    standard library: one page session, commands answered by id."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (path, host, port, key)).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise Failure("o Chromium fechou a conexão de depuração")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise Failure("o Chromium recusou a conexão de depuração: %r" % head[:80])
        self.next_id = 1
        self.session = None

    def _send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _exactly(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise Failure("o Chromium fechou a conexão de depuração")
            out += chunk
        return out

    def _receive(self):
        message = b""
        while True:
            first, second = self._exactly(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._exactly(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._exactly(8))[0]
            payload = self._exactly(length)
            if first & 0x0F in (0x1, 0x0):
                message += payload
                if first & 0x80:
                    return json.loads(message.decode())

    def call(self, method, params=None, in_page=True):
        ident = self.next_id
        self.next_id += 1
        message = {"id": ident, "method": method, "params": params or {}}
        if in_page and self.session:
            message["sessionId"] = self.session
        self._send(json.dumps(message))
        while True:
            reply = self._receive()
            if reply.get("id") == ident:
                if "error" in reply:
                    raise Failure("DevTools %s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def open_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, in_page=False)
        self.session = self.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                                 in_page=False)["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})

    def eval(self, script):
        result = self.call("Runtime.evaluate", {"expression": script, "returnByValue": True, "awaitPromise": True})
        return result.get("result", {}).get("value")


class PhoneRun(base.Run):
    rules = RULES

    def __init__(self, args, network):
        super().__init__(args)
        self.network = network
        self.browser = None
        self.relay = None
        self.devtools = None

    def make_fixture(self):
        super().make_fixture()
        # No permission rule lets the command through, so it asks.
        self.trust_task_copies(allow=None)

    def phone_settings(self):
        try:
            with open(os.path.join(self.data, "phone.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def api(self, port, token, path):
        """What the page reads, read the same way (from this script, which
        the app's tasks are no ancestor of)."""
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Varnel-Token: %s\r\n\r\n"
                       % (path, port, token)).encode())
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        try:
            return int(head.split(b" ")[1]), json.loads(body or b"{}")
        except ValueError:
            return int(head.split(b" ")[1]), {}

    def serving(self):
        settings = self.phone_settings()
        if not settings or not settings.get("enabled") or not settings.get("token"):
            return None
        try:
            ok = self.api(settings["port"], settings["token"], "/api/status")[0] == 200
        except OSError:
            return None
        return settings if ok else None

    def permission(self, port, token):
        decisions = self.api(port, token, "/api/status")[1].get("decisions", [])
        return next((d for d in decisions if d.get("kind") != "trust"), None)

    def answer_trust(self):
        """A task copy Claude Code has not seen makes it ask whether to
        trust the folder: the person answers that one at the desk."""
        app = self.application()
        trust = app and next((n for n in self.showing(app)
                              if n.name == "Confiar" and n.getRole() == self.atspi.ROLE_PUSH_BUTTON
                              and self.extents(n)[2] > 0), None)
        if trust is not None:
            x, y, w, h = self.extents(trust)
            self.move_pointer(x + w // 2, y + h // 2, "click", "1")
            log("answered the folder question at the desk")
            time.sleep(1)
        return None

    def start_browser(self):
        """The phone's browser, in the phone's namespace: it listens for
        DevTools on that namespace's loopback, which socat carries to the
        phone's address for this script to reach."""
        chromium = base.program("chromium")
        profile = self.path("chromium")
        os.makedirs(profile)
        argv = [chromium, "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                "--remote-debugging-port=0", "--user-data-dir=" + profile,
                # Its cookie store would ask the desktop's keychain, which
                # may wait for a password nobody types.
                "--password-store=basic",
                # The pairing address is a local network's: a proxy the
                # environment names would take the page elsewhere.
                "--no-proxy-server", "about:blank"]
        if os.geteuid() == 0:
            argv.insert(1, "--no-sandbox")
        env = {k: v for k, v in self.env.items() if not k.startswith("VARNEL_")}
        self.browser = self.start(self.network.exec_argv(argv), "chromium", env=env)
        active = os.path.join(profile, "DevToolsActivePort")

        def debugging_port():
            if self.browser.poll() is not None:
                raise Failure("o Chromium saiu (%d) antes de abrir a porta de depuração" % self.browser.returncode)
            lines = open(active).read().split() if os.path.exists(active) else []
            return lines if len(lines) >= 2 else None
        lines = wait_until("o Chromium abrir a porta de depuração", debugging_port, 30)
        port, path = int(lines[0]), lines[1]
        phone = self.network.phone
        self.relay = self.start(self.network.exec_argv(
            ["socat", "TCP-LISTEN:%d,bind=%s,reuseaddr,fork" % (port, phone), "TCP:127.0.0.1:%d" % port]), "socat")

        def connected():
            if self.relay.poll() is not None:
                raise Failure("o socat saiu (%d) antes de levar a porta de depuração" % self.relay.returncode)
            try:
                return DevTools(phone, port, path)
            except OSError:
                return None    # the relay does not listen yet
        self.devtools = wait_until("a porta de depuração do Chromium chegar pelo socat", connected, 10)
        self.devtools.open_page()

    def pairing_address(self):
        """The address the sheet shows beside its QR code, once it shows one."""
        node = self.find("Endereço da página")
        if node is None:
            return None
        try:
            text = node.queryText().getText(0, -1)
        except Exception:
            return None
        return text if text.startswith("http://") else None

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")

        result = self.tool("new", "--project", "loja", "--agent", "Claude Code", REQUEST)
        if result.returncode != 0 or result.stdout.strip() != "Criei a tarefa com Claude Code em Loja.":
            raise Failure("varnel new falhou (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
        task = wait_until("a tarefa ser salva em state.json", self.saved_task, 20, self.app_alive)
        self.task_id = task["id"]
        self.task_title = task["title"]
        worktree = task["worktree"]
        self.show_task_terminal()

        # The folder question, if Claude Code asks it, is answered at the
        # desk; the agent then reads the request.
        wait_until("o agente receber o pedido",
                   lambda: self.model_heard("GRAVE O ARQUIVO") or self.answer_trust(), 120, self.app_alive)

        # The person turns the phone remote on from its sheet, and leaves.
        self.click("Ir")
        self.click("Acompanhar pelo celular…")
        self.click("Ligado")
        # The port is the one phone.json names once the server answers
        # there (another program on 8787 moves it to one the system picks).
        settings = wait_until("o servidor do celular ligar e responder no endereço de phone.json",
                              self.serving, 30, self.app_alive)
        token, port = settings["token"], settings["port"]
        # What the phone scans: the sheet's pairing address, on this
        # computer's local network address, with the port and the code.
        pairing = wait_until("a folha mostrar o endereço de pareamento", self.pairing_address, 30, self.app_alive)
        where = urllib.parse.urlsplit(pairing)
        if where.port != port or urllib.parse.parse_qs(where.query).get("t") != [token]:
            raise Failure("o endereço de pareamento %s não leva à porta %d com o código de phone.json" % (pairing, port))
        if where.hostname in ("127.0.0.1", "localhost", "::1"):
            raise Failure("o endereço de pareamento %s é o deste computador, não o da rede" % pairing)
        self.click("Fechar")
        asked = wait_until("o pedido de permissão do agente chegar ao celular",
                           lambda: self.permission(port, token), 120, self.app_alive)
        log("the phone sees: %s · %s" % (asked["text"], asked.get("detail", "")))

        # The phone's browser: the pairing address, the question, the approval.
        self.start_browser()
        page = self.devtools
        log("the phone at %s opens the pairing address on %s:%d" % (self.network.phone, where.hostname, port))
        page.call("Page.navigate", {"url": pairing})
        wait_until("a pergunta do agente aparecer na página",
                   lambda: page.eval("document.querySelectorAll('#cards .card').length") == 1, 30, self.app_alive)
        shown = page.eval("document.querySelector('#cards .question').textContent")
        if shown != asked["text"]:
            raise Failure("a página mostra \"%s\", não a pergunta \"%s\"" % (shown, asked["text"]))
        if page.eval("location.search") != "":
            raise Failure("o código ficou no endereço da página")
        page.eval("document.querySelector('#cards button.approve').click()")
        wait_until("o arquivo ser gravado depois da aprovação pelo celular",
                   lambda: os.path.exists(os.path.join(worktree, FILE)), 60, self.app_alive)
        wait_until("o agente seguir até a resposta", lambda: REPLY in self.screen(), 60, self.app_alive)
        wait_until("a página deixar de mostrar a pergunta",
                   lambda: page.eval("document.querySelectorAll('#cards .card').length") == 0, 20, self.app_alive)
        toast = page.eval("document.getElementById('toast').textContent")
        log("approved from the phone (%s); the agent wrote %s and went on" % (toast, FILE))
        self.quit_app()

    def cleanup(self, keep):
        # The browser and the relay end with the run's other processes;
        # then nothing holds the namespace and it goes with its pair.
        try:
            if self.devtools:
                self.devtools.sock.close()
            super().cleanup(keep)
        finally:
            self.network.remove()


def main():
    missing = base.absent_programs("chromium", "socat", "ip")
    if missing:
        return base.missing_prerequisite(missing)
    # Before the namespace exists: this may run the script again under the
    # system's Python, which would leave it behind.
    base.use_system_python()

    # Until the run's own handlers are in place, an interruption still
    # takes the namespace down.
    def interrupted(signum, _frame):
        raise Interrupted("sinal %d" % signum)
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, interrupted)
    network = None
    try:
        network = PhoneNetwork()
        if network.problem:
            return base.missing_prerequisite("sem um celular em outra máquina: " + network.problem)
        log("the phone is %s in the network namespace %s, this computer %s on %s"
            % (network.phone, network.name, network.host, network.link))
        return base.main(lambda args: PhoneRun(args, network))
    except Interrupted as e:
        log("FAIL: %s" % e)
        return 1
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        if network:
            network.remove()


if __name__ == "__main__":
    sys.exit(main())
