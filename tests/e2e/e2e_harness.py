"""What every end-to-end run of the real app shares.

A run starts the built Varnel on a display of its own (Xvfb, its number
chosen by the server), with a private session bus, accessibility bus and
keyring, on a private data folder holding one project (a real git
repository) and the Claude Code account pointed at the scripted model (on
a port the model picks). Nothing a run starts is fixed ahead, so runs go
side by side. The window is used only through what a person sees: controls
are found by their accessible names and clicked at their place on the
screen, text is typed with the keyboard. A failure prints the run's logs,
the window's named controls and the task's terminal, and leaves a picture
of the display in the failures folder.

A script holds only its story: a subclass of `Run` whose `scenario` uses
these helpers, handed to `main`.

Exit status: 0 passed, 1 failed, 77 skipped (a tool the run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a
missing tool fails the run instead.
"""

import argparse
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import uuid
import zlib

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"
# The tests' own scripted model, in the tree.
SCRIPTED_MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "scripted_model.py")

# A key of the shape Claude Code accepts; the scripted model takes any.
API_KEY = "sk-ant-api03-varnelendtoendvarnelendtoend0123456789"

TERMINAL_NAME = "Terminal do agente"
TRUST_CHOICE = "Yes, I trust this folder"
MENU_NAMES = ["Arquivo", "Visualizar", "Ir", "Tarefa", "Ajuda"]


class Failure(Exception):
    pass


class Interrupted(BaseException):
    pass



def read_state(data):
    """The app's saved state in `data` as one document: state.json, with each
    task's steps read back from steps/<id>.json, where the app keeps them
    apart from the state file. Empty when nothing readable is saved yet."""
    try:
        with open(os.path.join(data, "state.json")) as f:
            state = json.load(f)
    except (OSError, ValueError):
        return {}
    for task in state.get("tasks", []):
        name = str(task.get("id", ""))
        for candidate in (name, name.upper(), name.lower()):
            try:
                with open(os.path.join(data, "steps", candidate + ".json")) as f:
                    task["turns"] = json.load(f)
                break
            except (OSError, ValueError):
                continue
    return state

def log(text):
    print("[%s] %s" % (time.strftime("%H:%M:%S"), text), flush=True)


def wait_until(what, check, timeout, alive=None):
    """Calls `check` until it answers something true, and answers that; fails
    with `what` at the deadline, or at once when `alive` says the app died."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if alive is not None:
            alive()
        if time.monotonic() > deadline:
            raise Failure("esperei %d s e não aconteceu: %s" % (timeout, what))
        time.sleep(0.1)


# ---- the machine ----------------------------------------------------------

def pyatspi_here():
    try:
        import importlib.util
        return importlib.util.find_spec("pyatspi") is not None and importlib.util.find_spec("Xlib") is not None
    except (ImportError, ValueError):
        return False


def use_system_python():
    """pyatspi comes with the system's Python; a PATH that puts another
    Python first (a version manager's) runs this script again under it."""
    if pyatspi_here():
        return
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.access(SYSTEM_PYTHON, os.X_OK):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi, Xlib"], capture_output=True)
        if probe.returncode == 0:
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)


# The Debian package of each program an end-to-end run starts, named when
# the program is missing (scripts/install-deps.sh installs each of them).
PACKAGES = {
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "xset": "x11-xserver-utils",
    "dbus-daemon": "dbus-daemon",
    "dbus-send": "dbus-bin",
    "at-spi-bus-launcher": "at-spi2-core",
    "gnome-keyring-daemon": "gnome-keyring",
    "git": "git",
    "chromium": "chromium",
    "socat": "socat",
    "ip": "iproute2",
}


class MissingProgram(Exception):
    """A program the run starts is not on the machine; the message names it
    and its package. The run ends as a missing prerequisite."""


def absent_programs(*names):
    """What to say about those of `names` that are not on the search path
    (their packages named), or None when every one is there."""
    missing = [name for name in names if not shutil.which(name)]
    return missing_text(missing) if missing else None


def missing_text(names):
    return "faltam no computador: %s (rode scripts/install-deps.sh)." % ", ".join(
        "%s (pacote %s)" % (name, PACKAGES.get(name, "?")) for name in names)


def program(name):
    """The path of `name`, checked before a run starts it: raises
    MissingProgram, naming the program and its package, when it is missing."""
    path = shutil.which(name)
    if not path:
        raise MissingProgram(missing_text([name]))
    return path


def missing_tools(args):
    missing = [name for name in ("Xvfb", "xdotool", "dbus-daemon", "dbus-send", "git") if not shutil.which(name)]
    if not os.access(args.atspi_launcher, os.X_OK):
        missing.append("at-spi-bus-launcher")
    if missing:
        return missing_text(missing)
    if not pyatspi_here():
        return ("faltam no computador o pyatspi e o Xlib do Python (pacotes python3-pyatspi e python3-xlib; "
                "rode scripts/install-deps.sh).")
    if not claude_program(args.claude_folder):
        return "Claude Code não está instalado: rode scripts/install-claude-code.sh <build>."
    if not os.path.isfile(args.model):
        return "o modelo roteirizado não está em %s." % args.model
    return None


def missing_prerequisite(why):
    """The exit status of a run that cannot start because `why`: skipped, so
    a machine without the agents or a display still runs the rest of the
    suite; failed where the CI variable is set, where a skipped run would let
    the suite pass without having checked it."""
    if os.environ.get("CI"):
        print("FAIL: %s (CI definido: falta um pré-requisito do teste)" % why, flush=True)
        return 1
    print("SKIP: " + why, flush=True)
    return SKIP


def unbuilt_programs(args):
    return [program for program in (args.app, args.cli, args.pty) if not os.access(program, os.X_OK)]


def claude_program(folder):
    for platform in ("linux-x64", "linux-arm64"):
        path = os.path.join(folder, "node_modules", "@anthropic-ai", "claude-code-" + platform, "claude")
        if os.access(path, os.X_OK):
            return os.path.realpath(path)
    return None


def read_fd_line(fd, timeout):
    """The first line a child writes to the pipe `fd`."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        try:
            chunk = os.read(fd, 256)
            if chunk == b"":
                break
            data += chunk
        except BlockingIOError:
            if time.monotonic() > deadline:
                break
            time.sleep(0.05)
    os.close(fd)
    return data.decode().strip()


def write_png(path, width, height, rgb):
    """`rgb` (3 bytes a pixel, rows top first) as a PNG file at `path`."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def root_tag(data_root):
    """The session server's socket names carry this hash of the data folder."""
    h = 2166136261
    for byte in os.path.normpath(data_root).encode():
        h ^= byte
        h = (h * 16777619) & 0xFFFFFFFF
    return "%08x" % h


def process_table():
    """pid -> (parent pid, argv) of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                argv = [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
        except OSError:
            continue
        ppid = int(stat[stat.rfind(")") + 2:].split()[1])
        table[int(entry)] = (ppid, argv)
    return table


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


# ---- one run ----------------------------------------------------------------

class Run:
    rules = {"rules": []}    # what the scripted model answers in this run
    keyring = False          # whether the run's session bus gets an unlocked keychain

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="ve2e-", dir="/tmp")
        self.path = lambda *parts: os.path.join(self.root, *parts)
        for folder in ("home", "config", "cache", "share", "run", "model", "logs"):
            os.makedirs(self.path(folder), mode=0o700)
        self.data = self.path("data")
        self.repo = self.path("repo")
        self.claude = claude_program(args.claude_folder)
        self.children = []     # Popen objects this run started, last first when ending
        self.app = None
        self.app_runs = 0
        self.atspi = None
        self.glib = None
        self.env = None
        self.port = None
        self.task_id = None
        self.task_title = None

    def launch(self, model=True):
        """The run's machine up and the app's window in the accessibility
        tree: the scripted model (unless `model` is false), the fixture, the
        display with its buses (and the keychain when the run asks for one),
        then the app."""
        self.env = self.base_environment()
        if model:
            self.start_model()
        self.make_fixture()
        self.start_desktop()
        if self.keyring:
            self.start_keyring()
        self.start_app()
        wait_until("a janela do Varnel aparecer na árvore de acessibilidade", self.application, 60, self.app_alive)

    # -- the fixture --

    def base_environment(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("VARNEL_", "DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND", "ANTHROPIC", "CLAUDE",
                                    "GNOME_KEYRING", "SSH_AUTH"))
               and k not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
        env.update({
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_DATA_HOME": self.path("share"),
            "XDG_RUNTIME_DIR": self.path("run"),
            "VARNEL_HOME": self.data,
            "SHELL": "/bin/sh",
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "GIT_CONFIG_NOSYSTEM": "1",
        })
        return env

    def git(self, *argv):
        subprocess.run(["git", "-C", self.repo] + list(argv), env=self.env, check=True, capture_output=True)

    def make_person_and_repository(self):
        """The person's git identity, the project's repository with one
        commit, and the app's tour already seen."""
        with open(self.path("home", ".gitconfig"), "w") as f:
            f.write("[user]\n\tname = Pessoa de Teste\n\temail = teste@example.com\n[init]\n\tdefaultBranch = main\n")
        os.makedirs(self.repo)
        with open(os.path.join(self.repo, "LEIAME.md"), "w") as f:
            f.write("# Loja\n")
        self.git("init", "-q")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Base")

        # The app shows its tour at the first start; this person has seen it.
        os.makedirs(self.path("config", "Varnel"))
        with open(self.path("config", "Varnel", "Varnel.conf"), "w") as f:
            f.write("[General]\nvarnel.tour.seen=true\n")

    def make_fixture(self):
        self.make_person_and_repository()

        # Claude Code: onboarding done and the key approved. The task copy is
        # a folder it has never seen: it asks whether to trust it, and the
        # person answers in the terminal.
        os.makedirs(self.data, mode=0o700)
        with open(self.path("home", ".claude.json"), "w") as f:
            json.dump({"hasCompletedOnboarding": True, "theme": "dark",
                       "customApiKeyResponses": {"approved": [API_KEY[-20:]], "rejected": []},
                       "projects": {}}, f)

        project_id = str(uuid.uuid4()).upper()
        state = {
            "projects": [{"id": project_id, "name": "Loja", "path": self.repo}],
            "tasks": [],
            "profiles": [{
                "id": str(uuid.uuid4()).upper(), "name": "Claude Code", "kind": "claude",
                "command": self.claude, "account": "", "plan": "", "strengths": "", "configDir": "",
                "extraEnv": "\n".join(["ANTHROPIC_BASE_URL=http://127.0.0.1:%s" % self.port,
                                       "ANTHROPIC_API_KEY=" + API_KEY,
                                       "DISABLE_AUTOUPDATER=1",
                                       "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1"]),
                "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""}],
            "scheduled": [],
            "selectedProjectID": project_id,
        }
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

    def saved_state(self):
        return read_state(self.data)

    def edit_state(self, change):
        """Changes the fixture's state.json through `change(state)`, before the
        app starts."""
        path = os.path.join(self.data, "state.json")
        with open(path) as f:
            state = json.load(f)
        change(state)
        with open(path, "w") as f:
            json.dump(state, f)
        return state

    def trust_task_copies(self, allow=("Write", "Edit", "Bash"), also=()):
        """Claude Code trusts every task copy (they lie under the data
        folder, and the trust of a folder covers those inside) and the
        folders in `also`, and may use the tools in `allow` without asking
        (None: every tool asks)."""
        with open(self.path("home", ".claude.json")) as f:
            claude = json.load(f)
        claude["projects"] = {folder: {"hasTrustDialogAccepted": True}
                              for folder in (self.data, os.path.join(self.data, "worktrees")) + tuple(also)}
        with open(self.path("home", ".claude.json"), "w") as f:
            json.dump(claude, f)
        if allow is None:
            return
        os.makedirs(self.path("home", ".claude"), exist_ok=True)
        with open(self.path("home", ".claude", "settings.json"), "w") as f:
            json.dump({"permissions": {"allow": list(allow)}}, f)

    def start(self, argv, name, env=None, pass_fds=()):
        # Each child dies with this script, even when it is killed outright.
        if shutil.which("setpriv"):
            argv = ["setpriv", "--pdeathsig", "KILL", "--"] + list(argv)
        out = open(self.path("logs", name + ".log"), "ab")
        child = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True,
                                 cwd=self.root)
        out.close()
        child.name = name
        self.children.append(child)
        return child

    def start_model(self):
        rules = self.path("model", "rules.json")
        with open(rules, "w") as f:
            json.dump(self.rules, f)
        port_file = self.path("model", "port")
        self.start([sys.executable, self.args.model, "--port", "0", "--script", rules,
                    "--port-file", port_file, "--log", self.path("model", "requests.jsonl")], "model")
        self.port = wait_until("o modelo roteirizado abrir sua porta",
                               lambda: os.path.exists(port_file) and open(port_file).read().strip(), 15)

    def start_desktop(self):
        """The display, the session bus and the accessibility bus."""
        read_end, write_end = os.pipe()
        # No key repeat ("-r"): on a loaded machine xdotool can be held up
        # between a key's press and its release for longer than the repeat
        # delay, and the server then types the key twice.
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                    "-noreset", "-r"], "xvfb", pass_fds=(write_end,))
        os.close(write_end)
        display = read_fd_line(read_end, 20)
        if not display.isdigit():
            raise Failure("o Xvfb não abriu uma tela (veja logs/xvfb.log)")
        self.env["DISPLAY"] = ":" + display

        read_end, write_end = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end], "dbus",
                   pass_fds=(write_end,))
        os.close(write_end)
        address = read_fd_line(read_end, 20)
        if not address:
            raise Failure("o dbus-daemon da sessão não abriu (veja logs/dbus.log)")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        # Without a display the launcher leaves the bus address off the
        # screen's root window, and the app asks the session bus for it. Qt 6.4
        # misses its own start signal when it takes the address from the
        # window (it then never registers with the accessibility registry).
        launcher_env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        self.start([self.args.atspi_launcher, "--launch-immediately"], "atspi", env=launcher_env)

        def launcher_registered():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                    "string:org.a11y.Bus"], env=self.env, capture_output=True, text=True)
            return "true" in reply.stdout
        wait_until("o lançador do barramento de acessibilidade se registrar", launcher_registered, 20)

        def a11y_address():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, text=True)
            return reply.returncode == 0 and reply.stdout.strip()
        # The accessibility client in this process talks to the same buses.
        os.environ["AT_SPI_BUS_ADDRESS"] = wait_until("o barramento de acessibilidade responder", a11y_address, 20)
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[key] = self.env[key]
        import pyatspi
        from gi.repository import GLib
        self.atspi = pyatspi
        self.glib = GLib
        self.keep_keys_from_repeating()

    def keep_keys_from_repeating(self):
        """No key repeat on the virtual display: on a loaded machine xdotool
        can be held up between a key's press and its release for longer than
        the repeat delay, and the server then types the key again
        ("girassol" became "giraassol")."""
        from Xlib import X, display
        screen = display.Display(self.env["DISPLAY"])
        screen.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        repeats = screen.get_keyboard_control().global_auto_repeat
        screen.close()
        if repeats:
            raise Failure("não consegui desligar a repetição de teclas da tela virtual")

    def start_keyring(self):
        """An unlocked keychain on the run's session bus, its files in the
        run's own data folder."""
        # The password guards a throwaway keyring: it is not a secret.
        self.start(["sh", "-c", "printf '%s' \"$1\" | exec " + program("gnome-keyring-daemon")
                    + " --foreground --unlock --components=secrets", "keyring", "varnel-e2e"], "keyring")

        def owned():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                    "string:org.freedesktop.secrets"], env=self.env, capture_output=True, text=True)
            return "true" in reply.stdout
        wait_until("o chaveiro (gnome-keyring) responder no barramento da sessão", owned, 20)

    def start_app(self):
        self.app_runs += 1
        self.app = self.start([self.args.app], "app-%d" % self.app_runs)
        log("app started (pid %d)" % self.app.pid)

    def app_alive(self):
        if self.app.poll() is not None:
            raise Failure("o app terminou sozinho com o status %s (veja logs/app-%d.log)"
                          % (self.app.returncode, self.app_runs))

    # -- reading what the app and the agent did --

    def model_requests(self):
        try:
            with open(self.path("model", "requests.jsonl")) as f:
                return [json.loads(line) for line in f if line.strip()]
        except (OSError, ValueError):
            return []

    def model_heard(self, text):
        return any(text in (r.get("last_user") or "") for r in self.model_requests())

    def tool(self, *argv, timeout=60):
        env = dict(self.env, VARNEL_RPC=os.path.join(self.data, "rpc"))
        return subprocess.run([self.args.cli] + list(argv), env=env, capture_output=True, text=True,
                              timeout=timeout, cwd=self.root)

    def screen(self):
        """The task's terminal as the running app holds it."""
        result = self.tool("read", self.task_id[:8], "--lines", "60")
        return result.stdout if result.returncode == 0 else ""

    def saved_task(self):
        tasks = read_state(self.data).get("tasks", [])
        return tasks[0] if tasks else None

    def socket_path(self):
        return "/tmp/varnel-%d/%s-%s.sock" % (os.getuid(), root_tag(self.data), self.task_id.lower())

    def session_processes(self):
        """The session server of the task and the processes under it."""
        table = process_table()
        sock = self.socket_path()
        servers = [pid for pid, (_, argv) in table.items()
                   if len(argv) > 2 and os.path.basename(argv[0]) == "varnel-pty" and argv[1] == "serve"
                   and sock in argv]
        if len(servers) != 1:
            return None, set()
        below, frontier = set(), [servers[0]]
        while frontier:
            parent = frontier.pop()
            for pid, (ppid, _) in table.items():
                if ppid == parent and pid not in below:
                    below.add(pid)
                    frontier.append(pid)
        return servers[0], below

    def agent_pid(self, below):
        table = process_table()
        for pid in below:
            argv = table.get(pid, (0, []))[1]
            if argv and os.path.realpath(argv[0]) == self.claude:
                return pid
        return None

    # -- the window, through its accessibility tree --

    def application(self):
        # The client learns of new applications and changed trees through
        # events, which arrive only while its main loop runs.
        context = self.glib.MainContext.default()
        while context.pending():
            context.iteration(False)
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                child = desktop.getChildAtIndex(i)
                if child is not None and child.get_process_id() == self.app.pid:
                    return child
            except Exception:
                continue
        return None

    # -- what the app saved, and what is on screen --

    def saved_tasks(self):
        return read_state(self.data).get("tasks", [])

    def saved(self, task_id):
        return next((t for t in self.saved_tasks() if t.get("id") == task_id), None)

    def showing(self, root):
        """The nodes under `root` on screen. A node not showing hides its
        whole branch, so the other screens' trees cost nothing: a walk is a
        few D-Bus calls a node, and a loaded machine makes each one slow."""
        stack = [root]
        while stack:
            node = stack.pop()
            try:
                if node is not root and not node.getState().contains(self.atspi.STATE_SHOWING):
                    continue
                yield node
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
            except Exception:
                continue

    def find(self, name, role=None, enabled=False):
        """The showing control called `name` (of `role`, when given; taking
        input, when `enabled`)."""
        app = self.application()
        if app is None:
            return None
        stack = [app]
        while stack:
            node = stack.pop()
            try:
                if node.name == name and (role is None or node.getRole() == role):
                    states = node.getState()
                    if (states.contains(self.atspi.STATE_SHOWING) and self.extents(node)[2] > 0
                            and (not enabled or states.contains(self.atspi.STATE_ENABLED))):
                        return node
                count = node.childCount
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(count)))
            except Exception:
                continue
        return None

    def window_outline(self):
        """The named controls on the screen, one a line, for a failure report."""
        lines, stack = [], [(self.application(), 0)] if self.application() else []
        while stack:
            node, depth = stack.pop()
            try:
                states = node.getState()
                if node.name and states.contains(self.atspi.STATE_SHOWING):
                    lines.append("%s%s \"%s\"%s" % ("  " * min(depth, 12), node.getRoleName(), node.name,
                                                   "" if states.contains(self.atspi.STATE_ENABLED) else " (inativo)"))
                stack.extend((node.getChildAtIndex(i), depth + 1) for i in reversed(range(node.childCount)))
            except Exception:
                continue
        return "\n".join(lines)

    def extents(self, node):
        e = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def wait_for(self, name, role=None, timeout=30):
        return wait_until("aparecer na janela o controle \"%s\"" % name,
                          lambda: self.find(name, role), timeout, self.app_alive)

    def shown_where(self, test):
        """The first control on screen that passes `test`, found walking only
        what is showing."""
        app = self.application()
        if app is None:
            return None
        started = time.monotonic()
        found = next((n for n in self.showing(app) if test(n) and self.extents(n)[2] > 0), None)
        if time.monotonic() - started > 5:
            log("a walk of the tree took %.1f s" % (time.monotonic() - started))
        return found

    def shown(self, name, role=None):
        """A showing control called `name` (of `role`, when given)."""
        return self.shown_where(lambda n: n.name == name and (role is None or n.getRole() == role))

    def wait_shown(self, name, what, timeout=60, role=None):
        return wait_until("%s (\"%s\" na árvore de acessibilidade)" % (what, name),
                          lambda: self.shown(name, role), timeout, self.app_alive)

    def enabled(self, node):
        return node is not None and node.getState().contains(self.atspi.STATE_ENABLED)

    def field_text(self, node):
        if node is None:
            return None
        try:
            return node.queryText().getText(0, -1)
        except Exception:
            return None

    def at_rest(self, node):
        """`node`'s extents once it has stopped moving: a menu or popup still
        opening, or a list still scrolling, moves and grows."""
        x, y, w, h = self.extents(node)
        for _ in range(20):
            time.sleep(0.1)
            now = self.extents(node)
            if now == (x, y, w, h):
                break
            x, y, w, h = now
        return x, y, w, h

    def open_task_link(self, task_id, title=None):
        """Opens the task as a `varnel:` link from outside the window does
        (the short id), and waits for its page's heading when `title` is
        given."""
        link = subprocess.run([self.args.app, "varnel://abrir?tarefa=" + task_id[:8].lower()], env=self.env,
                              capture_output=True, text=True, timeout=30)
        if link.returncode != 0:
            raise Failure("o link para abrir a tarefa falhou (%d): %s" % (link.returncode, link.stderr))
        if title is not None:
            self.wait_for(title, self.atspi.ROLE_HEADING, 60)

    def pointer(self):
        """Where the pointer is on the display."""
        from Xlib import display
        screen = display.Display(self.env["DISPLAY"])
        try:
            where = screen.screen().root.query_pointer()
            return where.root_x, where.root_y
        finally:
            screen.close()

    def move_pointer(self, x, y, *then):
        """Moves the pointer to `x`, `y` and waits until it is there, then does what
        `then` asks of xdotool ("click", "1"). xdotool's --sync waits for the
        pointer to leave where it was: asked for the place it already holds
        (a second click on the same control), it waits out its own limit of
        about 15 s for a move that never comes, so that move is left out."""
        x, y = int(x), int(y)
        if self.pointer() == (x, y):
            if then:
                subprocess.run(["xdotool"] + list(then), env=self.env, check=True)
            return
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)] + list(then), env=self.env, check=True)

    def click_at(self, x, y, name):
        self.move_pointer(x, y, "click", "1")
        log("clicked \"%s\" at %d,%d" % (name, x, y))

    def press(self, node, name):
        """Clicks `node` at its middle once it has come to rest."""
        x, y, w, h = self.at_rest(node)
        self.click_at(x + w // 2, y + h // 2, name)

    def click(self, name, role=None, timeout=30):
        self.press(self.wait_for(name, role, timeout), name)

    def hover(self, node):
        x, y, w, h = self.extents(node)
        # Away and back, so the control sees the pointer enter.
        self.move_pointer(5, 5)
        self.move_pointer(x + min(w // 2, 200), y + h // 2)

    def key(self, *keys):
        subprocess.run(["xdotool", "key"] + list(keys), env=self.env, check=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", text], env=self.env, check=True)

    def type_line(self, text):
        """Types `text` into the task's terminal and sends it. Return goes
        once the agent shows the whole text on its prompt line: on a busy
        machine the keys would otherwise reach it in one read, which the
        agent takes for a paste and keeps the Return in it as a new line."""
        self.type_text(text)
        if self.task_id:
            wait_until("\"%s\" aparecer inteiro na linha de pedido do terminal" % text,
                       lambda: text in self.screen(), 60, self.app_alive)
        self.key("Return")

    def answer_trust_in_terminal(self, request):
        """Until the agent has the request holding `request`; a task copy
        Claude Code has not seen makes it ask first whether to trust the
        folder, which the person answers in the terminal."""
        asked = wait_until("o agente receber o pedido ou perguntar se confia na pasta",
                           lambda: ("heard" if self.model_heard(request)
                                    else "trust" if TRUST_CHOICE in self.screen() else None), 90,
                           self.app_alive)
        if asked == "trust":
            self.click(TERMINAL_NAME)
            self.key("Down", "Return")
            wait_until("o agente receber o pedido depois da resposta de confiança",
                       lambda: self.model_heard(request), 60, self.app_alive)

    def grab_display(self):
        """The whole display: its width, height and pixels (3 bytes each)."""
        from Xlib import X, display
        screen = display.Display(self.env["DISPLAY"])
        root = screen.screen().root
        size = root.get_geometry()
        image = root.get_image(0, 0, size.width, size.height, X.ZPixmap, 0xFFFFFFFF)
        screen.close()
        raw = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        # 24-bit colour, 4 bytes a pixel: blue, green, red, unused.
        rgb = bytearray(size.width * size.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return size.width, size.height, bytes(rgb)

    def save_display(self, folder, name):
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        write_png(path, *self.grab_display())
        log("screen saved in %s" % path)
        return path

    def save_screen(self, name):
        """The whole display as a PNG in the shots folder (none: not saved)."""
        if self.args.shots:
            self.save_display(self.args.shots, name)

    def close_window(self):
        """What the title bar's close button does: the window is asked to
        close (WM_DELETE_WINDOW); closing the last window quits the app."""
        from Xlib import X, display, protocol
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid), "--name", "^Varnel$"],
                                env=self.env, capture_output=True, text=True)
        windows = [int(w) for w in result.stdout.split()]
        if not windows:
            raise Failure("não achei a janela do Varnel na tela")
        x = display.Display(self.env["DISPLAY"])
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        for wid in windows:
            window = x.create_resource_object("window", wid)
            message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message, event_mask=X.NoEventMask)
        # A round trip, so the server has taken the message before this
        # connection goes (a flush alone sometimes lost it).
        x.sync()
        x.close()

    def quit_app(self, from_menu=False):
        """Quits from the menu bar ("Arquivo" > "Sair do Varnel"), or the way
        the title bar's close button does."""
        if from_menu:
            self.click("Arquivo")
            self.click("Sair do Varnel")
        else:
            self.close_window()
        asked = time.monotonic()
        try:
            code = self.app.wait(30)
        except subprocess.TimeoutExpired:
            shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            # Where the app is held, for the log: what each of its threads
            # waits in, and their stacks where gdb is installed.
            self.log_threads()
            raise Failure("pedi pro app sair e ele não saiu em 30 s (janelas ainda na tela: %d)" % len(shown))
        if code != 0:
            raise Failure("o app saiu com o status %d" % code)
        log("app quit with status 0, %.1f s after it was asked" % (time.monotonic() - asked))

    def log_threads(self):
        """Each thread of the still-running app: its name, state and the
        kernel function it waits in; then every thread's stack (gdb)."""
        tasks = "/proc/%d/task" % self.app.pid
        try:
            ids = sorted(os.listdir(tasks), key=int)
        except OSError:
            return
        for tid in ids:
            fields = []
            for name in ("comm", "wchan"):
                try:
                    with open(os.path.join(tasks, tid, name)) as f:
                        fields.append(f.read().strip())
                except OSError:
                    fields.append("?")
            try:
                with open(os.path.join(tasks, tid, "stat")) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                state = "?"
            log("app thread %s %s: state %s, waiting in %s" % (tid, fields[0], state, fields[1]))
        if shutil.which("gdb"):
            try:
                stacks = subprocess.run(["gdb", "-p", str(self.app.pid), "-batch", "-nx", "-ex", "thread apply all bt 20"],
                                        capture_output=True, text=True, timeout=120).stdout
                print("---- the app's threads ----\n" + stacks, flush=True)
            except subprocess.TimeoutExpired:
                log("gdb did not answer in 120 s")

    # -- the task's terminal --

    def show_task_terminal(self):
        """The task's screen is up: its top bar and its live terminal."""
        self.wait_for(self.task_title, self.atspi.ROLE_HEADING)
        self.wait_for("Mais ações", self.atspi.ROLE_PUSH_BUTTON)
        # The agent's layer, chosen from the menu bar.
        self.click("Tarefa")
        self.click("Ver agente")
        # A Claude Code task opens on its conversation; the live terminal is
        # the raw view, which the app remembers once chosen.
        raw = self.wait_for("Bruto")
        log("\"Bruto\" selected: %s" % raw.getState().contains(self.atspi.STATE_SELECTED))
        if not raw.getState().contains(self.atspi.STATE_SELECTED):
            self.click("Bruto")
        wait_until("a vista \"Bruto\" ficar escolhida",
                   lambda: self.find("Bruto").getState().contains(self.atspi.STATE_SELECTED), 10, self.app_alive)
        wait_until("o terminal da tarefa aceitar teclas",
                   lambda: self.find(TERMINAL_NAME, enabled=True), 30, self.app_alive)
        self.click(TERMINAL_NAME)

    def type_and_hear(self, line, reply):
        self.type_line(line)
        wait_until("o agente receber \"%s\" (pedidos ao modelo: logs em model/requests.jsonl)" % line,
                   lambda: self.model_heard(line), 60, self.app_alive)
        wait_until("a resposta \"%s\" aparecer no terminal da tarefa" % reply,
                   lambda: reply in self.screen(), 60, self.app_alive)
        log("the agent heard \"%s\" and answered" % line)

    # -- ending --

    def end_sessions(self):
        """The task's session server and everything in it, which the run
        started and which outlives the app by design."""
        if self.task_id:
            subprocess.run([self.args.pty, "kill", self.socket_path()], env=self.env, capture_output=True)
        mine = []
        for pid in process_table():
            try:
                with open("/proc/%d/environ" % pid, "rb") as f:
                    if ("VARNEL_HOME=" + self.data).encode() + b"\0" in f.read() + b"\0":
                        mine.append(pid)
            except OSError:
                continue
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in mine:
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
            deadline = time.monotonic() + 5
            while any(alive(p) for p in mine) and time.monotonic() < deadline:
                time.sleep(0.1)

    def cleanup(self, keep):
        for child in reversed(self.children):
            if child.poll() is None:
                try:
                    os.killpg(child.pid, signal.SIGTERM)
                except OSError:
                    pass
        for child in reversed(self.children):
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(child.pid, signal.SIGKILL)
                except OSError:
                    pass
                child.wait(5)
        self.end_sessions()
        # Whatever the process groups left behind on the run's buses.
        for child in self.children:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except OSError:
                pass
        if keep:
            log("kept the run's folder for a look: %s" % self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    def failure_picture(self):
        """The display as the failure left it, in the failures folder, named
        after the script and the locale."""
        if not (self.args.failures and self.env and self.env.get("DISPLAY")):
            return
        locale = (os.environ.get("LC_ALL") or os.environ.get("LANG") or "C").split(".")[0]
        name = "%s-%s.png" % (os.path.splitext(os.path.basename(sys.argv[0]))[0], locale)
        try:
            print("---- a picture of the display: %s ----" % self.save_display(self.args.failures, name))
        except Exception as e:  # a picture is a help, never the failure
            print("---- no picture of the display: %s ----" % e)

    def dump_logs(self):
        self.failure_picture()
        for name in sorted(os.listdir(self.path("logs"))):
            with open(self.path("logs", name), errors="replace") as f:
                text = f.read()
            print("---- %s (last lines) ----\n%s" % (name, "\n".join(text.splitlines()[-40:])))
        if self.app and self.app.poll() is None:
            if self.atspi:
                print("---- window ----\n" + self.window_outline())
            if self.task_id:
                print("---- terminal ----\n" + self.screen())


def main(run_class=Run, own_arguments=None, prerequisites=None):
    """Runs `run_class(args).scenario()` and answers the exit status.
    `own_arguments(parser)` adds a script's own options; `prerequisites(args)`
    says what else the run misses on this machine, or None."""
    story = sys.modules["__main__"].__doc__ or __doc__
    parser = argparse.ArgumentParser(description=story.strip().splitlines()[0])
    parser.add_argument("--app", required=True, help="the built Varnel program")
    parser.add_argument("--cli", required=True, help="the built varnel tool")
    parser.add_argument("--pty", required=True, help="the built varnel-pty")
    parser.add_argument("--build", help="the build folder (the agents are installed there)")
    parser.add_argument("--claude-folder", help="where scripts/install-claude-code.sh installed it "
                        "(default: claude-code in the build folder)")
    parser.add_argument("--model", default=SCRIPTED_MODEL, help="the scripted model server")
    parser.add_argument("--atspi-launcher", default="/usr/libexec/at-spi-bus-launcher")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder after a failure")
    parser.add_argument("--deadline", type=int, default=240, help="seconds the whole run may take")
    parser.add_argument("--shots", help="where a run saves its pictures of the display (none: not saved)")
    parser.add_argument("--failures", help="where a failed run leaves a picture of the display (none: not saved)")
    if own_arguments:
        own_arguments(parser)
    args = parser.parse_args()
    if not args.claude_folder and not args.build:
        parser.error("--claude-folder ou --build é preciso")
    if not args.claude_folder:
        args.claude_folder = os.path.join(args.build, "claude-code")

    for name in ("app", "cli", "pty", "claude_folder", "model", "atspi_launcher"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    for name in ("build", "shots", "failures"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))

    use_system_python()
    why = missing_tools(args) or (prerequisites and prerequisites(args))
    if why:
        return missing_prerequisite(why)
    if unbuilt_programs(args):
        print("FAIL: programas não construídos: %s (rode scripts/build.sh)." % ", ".join(unbuilt_programs(args)))
        return 1

    # An interruption, or the run's own deadline (well before the test
    # runner's), ends the run through the same cleanup.
    def interrupted(signum, _frame):
        raise Interrupted("o teste passou do prazo de %d s" % args.deadline if signum == signal.SIGALRM
                          else "sinal %d" % signum)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGALRM):
        signal.signal(sig, interrupted)
    signal.alarm(args.deadline)

    run = run_class(args)
    failed = True
    try:
        run.scenario()
        failed = False
        log("PASS")
        return 0
    except MissingProgram as e:
        return missing_prerequisite(str(e))
    except (Failure, Interrupted, subprocess.SubprocessError, OSError) as e:
        log("FAIL: %s" % e)
        run.dump_logs()
        return 1
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        run.cleanup(keep=failed and args.keep)

