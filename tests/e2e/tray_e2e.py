#!/usr/bin/env python3
"""A request answered from the tray's panel, with the real agent.

Starts the built Varnel on a display of its own (Xvfb) with a private session
bus and accessibility bus, as the delivery run does, and with a tray on that
bus: a small StatusNotifierWatcher written for this run (this same file, run
with --watcher), which records the items that register. The Claude Code
account asks before it acts ("ask"), and nothing is allowed in advance: the
agent's command waits for the person. The tray item must then say that one
request waits (its tooltip, read over D-Bus, and a new picture); activating
the item over D-Bus, as a tray does on a click, opens the panel, whose
"Permitir" lets the agent go on to its reply and a saved step. When the tray
then goes away, the View menu's status-icon item says the session has none.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import json
import os
import subprocess
import sys

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def watcher(out_path):
    """The tray of the run: owns the watcher's name, says a host is there,
    and writes every item's bus name and object path to `out_path`."""
    from gi.repository import Gio, GLib
    items = []

    def write():
        with open(out_path + ".tmp", "w") as f:
            json.dump(items, f)
        os.replace(out_path + ".tmp", out_path)

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            # Items name either their bus name or their object path.
            entry = {"bus": sender if service.startswith("/") else service,
                     "path": service if service.startswith("/") else "/StatusNotifierItem"}
            items.append(entry)
            write()
            connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER_NAME, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (service,)))
        invocation.return_value(None)

    def on_get(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [i["bus"] + i["path"] for i in items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
    loop = GLib.MainLoop()

    def on_bus(connection, name):
        connection.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)

    def on_name(connection, name):
        write()

    Gio.bus_own_name(Gio.BusType.SESSION, WATCHER_NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                     lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__" and "--watcher" in sys.argv:
    watcher(sys.argv[sys.argv.index("--watcher") + 1])
    sys.exit(0)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
import deliver_e2e as deliver  # noqa: E402  (tasks handed in with the tool)
from e2e_harness import Failure, log, wait_until  # noqa: E402

REQUEST = "BANDEJA rode o comando"
DONE = "FEITO-BANDEJA"
REPLY = "Comando rodado."
RULES = {"rules": [
    {"match": DONE, "after_tool": True, "reply": [{"text": REPLY}]},
    {"match": "BANDEJA", "after_tool": False,
     "reply": [{"text": "Vou rodar."},
               {"tool_use": {"name": "Bash", "input": {"command": "printf ok > bandeja.txt && echo " + DONE, "description": "Escreve bandeja.txt"}}}]},
]}
WAITING = "Varnel · 1 pedido esperando você"
ITEM = "org.kde.StatusNotifierItem"
PANEL_TILE = "Abrir o Varnel"
APPROVE = "Permitir"
VIEW_MENU = "Visualizar"
NO_TRAY = "Ícone na área de notificação (indisponível nesta sessão)"


class TrayRun(deliver.DeliverRun):
    rules = RULES

    def make_fixture(self):
        super().make_fixture()
        # Nothing allowed in advance: the agent's command asks the person.
        with open(self.path("home", ".claude", "settings.json"), "w") as f:
            json.dump({"permissions": {"allow": []}}, f)

    def start_watcher(self):
        self.registrations = self.path("logs", "tray-items.json")
        self.start([sys.executable, os.path.abspath(__file__), "--watcher", self.registrations], "watcher")
        wait_until("a bandeja de teste tomar o nome %s" % WATCHER_NAME,
                   lambda: os.path.exists(self.registrations), 20)

    # -- the tray item over D-Bus --

    def item(self):
        try:
            with open(self.registrations) as f:
                items = json.load(f)
        except (OSError, ValueError):
            return None
        return items[-1] if items else None

    def bus(self):
        from gi.repository import Gio
        if not hasattr(self, "_bus"):
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        return self._bus

    def item_property(self, name):
        from gi.repository import GLib
        item = self.item()
        reply = self.bus().call_sync(item["bus"], item["path"], "org.freedesktop.DBus.Properties", "Get",
                                     GLib.Variant("(ss)", (ITEM, name)), None, 0, 5000, None)
        return reply.unpack()[0]

    def tooltip(self):
        try:
            # (icon name, pixmaps, title, description)
            _, _, title, text = self.item_property("ToolTip")
            return text or title
        except Exception:
            return None

    def pixmaps(self):
        try:
            return [(w, h, bytes(data)) for w, h, data in self.item_property("IconPixmap")]
        except Exception:
            return []

    def amber_share(self):
        """The share of the largest picture's top right quarter that is
        amber (ARGB, network byte order): the badge of things waiting."""
        shots = sorted(self.pixmaps(), key=lambda p: p[0])
        if not shots:
            return 0.0
        w, h, data = shots[-1]
        amber = 0
        for y in range(h // 2):
            for x in range(w // 2, w):
                a, r, g, b = data[4 * (y * w + x):4 * (y * w + x) + 4]
                amber += a > 200 and r > 150 and g > 90 and b < 110 and r > b + 80
        return amber / float((h // 2) * (w - w // 2))

    def amber_corner(self):
        return self.amber_share() > 0.2

    def describe_pixmaps(self):
        shots = self.pixmaps()
        if not shots:
            return "nenhum desenho"
        w, h, data = sorted(shots, key=lambda p: p[0])[-1]
        return "%d desenhos, o maior %dx%d, %.0f%% do canto em âmbar" % (len(shots), w, h, 100 * self.amber_share())

    def activate(self):
        from gi.repository import GLib
        item = self.item()
        self.bus().call_sync(item["bus"], item["path"], ITEM, "Activate", GLib.Variant("(ii)", (800, 10)),
                             None, 0, 5000, None)
        log("activated the tray item over D-Bus")

    # -- the panel --

    def panel_button(self, name):
        """`name` in the tray's panel: the window that holds "Abrir o Varnel"."""
        tile = self.find(PANEL_TILE, self.atspi.ROLE_PUSH_BUTTON)
        if tile is None:
            return None
        window = tile
        while window.parent is not None and window.getRole() not in (self.atspi.ROLE_FRAME, self.atspi.ROLE_WINDOW):
            window = window.parent
        for node in self.showing(window):
            try:
                if node.name == name and node.getRole() == self.atspi.ROLE_PUSH_BUTTON \
                        and node.getState().contains(self.atspi.STATE_ENABLED):
                    return node
            except Exception:
                continue
        return None

    def start_desktop(self):
        super().start_desktop()
        # The tray is there before the app starts, as on a desktop.
        self.start_watcher()

    def scenario(self):
        self.launch()
        self.wait_for("Tarefa")
        item = wait_until("o item do Varnel se registrar na bandeja", self.item, 30, self.app_alive)
        log("tray item %s%s; tooltip \"%s\"" % (item["bus"], item["path"], self.tooltip()))
        quiet = self.pixmaps()

        task = self.new_task(REQUEST)
        self.start_agent(task, REQUEST)
        wait_until("o item da bandeja dizer \"%s\"" % WAITING, lambda: self.tooltip() == WAITING, 120,
                   self.app_alive)
        if self.pixmaps() == quiet or not self.amber_corner():
            raise Failure("o ícone da bandeja não mudou de desenho com o pedido esperando (%s)" % self.describe_pixmaps())
        if self.model_heard(DONE):
            raise Failure("o comando rodou antes da pessoa responder")
        log("the tray says one request waits, with the amber badge")

        self.activate()
        approve = wait_until("o painel da bandeja abrir com \"%s\"" % APPROVE, lambda: self.panel_button(APPROVE),
                             30, self.app_alive)
        x, y, w, h = self.extents(approve)
        self.move_pointer(x + w // 2, y + h // 2, "click", "1")
        log("clicked \"%s\" in the tray's panel at %d,%d" % (APPROVE, x + w // 2, y + h // 2))

        self.wait_step(task, REQUEST, DONE)
        wait_until("o item da bandeja voltar a só \"Varnel\"", lambda: self.tooltip() == "Varnel", 30,
                   self.app_alive)
        log("the agent went on after the answer from the panel")

        # The tray goes away: the View menu's item says the session has none.
        watcher = next(c for c in self.children if c.name == "watcher")
        watcher.terminate()
        watcher.wait(10)
        self.click(VIEW_MENU)
        self.wait_for(NO_TRAY, None, 20)
        subprocess.run(["xdotool", "key", "Escape"], env=self.env, check=True)
        log("without a tray the View menu says so")
        self.quit_app()


if __name__ == "__main__":
    sys.exit(base.main(TrayRun))
