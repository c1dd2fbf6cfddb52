#!/usr/bin/env python3
"""A generated avatar on a task, blinking, in the real app.

Starts the built Varnel on a display of its own (Xvfb) with a private data
folder holding one project and one agent profile still on its default
avatar, and a scripted `codex` on the login shell's PATH (put there by the
profile file, where a person's PATH comes from) that writes a mascot with a
transparent background and two dark eyes. The person opens "Agentes e
contas", opens the profile's avatar menu and asks for "Gerar avatar novo com
GPT": the scripted codex must be run, the picture saved in the avatars folder
and the card's avatar on the display must change from the default. A task
started with that profile (from a terminal, with varnel new --agent) is
shown in the window's island, whose avatar must be the new picture with its
eyes blinking: among quick looks at the avatar, one has the eyes covered by
their lids while the rest of the picture stays as it was. The app is quit
from its menu.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import glob
import hashlib
import json
import os
import struct
import sys
import time
import uuid
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import write_png  # noqa: E402
from e2e_harness import Failure, log, wait_until  # noqa: E402

AGENTS_ROW = "Agentes e contas"
NAME = "Rosto Novo"
AVATAR_MENU = "O avatar de %s (aparece na ilha e na orquestra)" % NAME
GENERATING = "Gerando avatar com o GPT…"
GENERATE = "Gerar avatar novo com GPT"

# The mascot the scripted codex hands back: a pale green body on a transparent
# square, two round eyes of a dark blue (dark enough for the face finder). How
# much more blue than red a pixel holds is then the eyes' share of it, and
# nothing else: not the body (as red as blue), the island's grey ground or the
# amber of the working ring and the glow. Summed over the avatar it stays
# while the avatar hops or leans by parts of a pixel, and falls as the lids
# close.
SIDE = 256
BODY = (215, 235, 215)
EYE = (0, 8, 70)
EYES = ((100, 110), (156, 110))
EYE_RADIUS = 13


def mascot_png(path):
    rows = bytearray()
    for y in range(SIDE):
        rows.append(0)
        for x in range(SIDE):
            cx, cy = x + 0.5, y + 0.5
            if any((cx - ex) ** 2 + (cy - ey) ** 2 <= EYE_RADIUS ** 2 for ex, ey in EYES):
                rows += bytes(EYE + (255,))
            elif (cx - 128) ** 2 + (cy - 128) ** 2 <= 100 ** 2:
                rows += bytes(BODY + (255,))
            else:
                rows += b"\0\0\0\0"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))


def eye_coloured(r, g, b):
    """Mostly eye."""
    return b - r > 35


def eye_share(pixels):
    return sum(max(0, b - r - 4) for row in pixels for r, _, b in row)


def body_coloured(r, g, b):
    return min(r, g, b) > 120


class AvatarsRun(base.Run):

    def make_fixture(self):
        super().make_fixture()
        # The only profile: a plain command line, so the task needs no model.
        with open(os.path.join(self.data, "state.json")) as f:
            state = json.load(f)
        state["profiles"] = [{
            "id": str(uuid.uuid4()).upper(), "name": NAME, "kind": "custom", "command": "exec sleep 600",
            "account": "", "plan": "", "strengths": "", "configDir": "", "extraEnv": "",
            "maxParallel": 2, "autonomy": "ask", "enabled": True, "version": ""}]
        with open(os.path.join(self.data, "state.json"), "w") as f:
            json.dump(state, f)

        # The scripted codex, found on the PATH the login shell's profile sets.
        bin_folder = self.path("home", "bin")
        os.makedirs(bin_folder)
        mascot_png(self.path("model", "mascot.png"))
        codex = os.path.join(bin_folder, "codex")
        with open(codex, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s'\ncp '%s' avatar.png\n"
                    % (self.path("logs", "codex-args"), self.path("model", "mascot.png")))
        os.chmod(codex, 0o700)
        with open(self.path("home", ".profile"), "w") as f:
            f.write("PATH=\"%s:$PATH\"\nexport PATH\n" % bin_folder)

    # -- the display's pixels --

    def grab(self, box):
        """The pixels of `box` (x, y, width, height) on the display, as rows
        of (red, green, blue)."""
        from Xlib import X, display
        x, y, w, h = box
        screen = display.Display(self.env["DISPLAY"])
        image = screen.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        screen.close()
        raw = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        # 24-bit colour, 4 bytes a pixel: blue, green, red, unused.
        return [[(raw[(j * w + i) * 4 + 2], raw[(j * w + i) * 4 + 1], raw[(j * w + i) * 4]) for i in range(w)]
                for j in range(h)]

    def digest(self, box):
        return hashlib.sha256(repr(self.grab(box)).encode()).hexdigest()

    def save(self, name, pixels):
        if not self.args.shots:
            return
        os.makedirs(self.args.shots, exist_ok=True)
        # Shown four times over, so a look at the file shows the lids.
        h, w = len(pixels), len(pixels[0])
        rgb = bytearray()
        for row in pixels:
            line = b"".join(bytes(p) * 4 for p in row)
            rgb += line * 4
        write_png(os.path.join(self.args.shots, name), w * 4, h * 4, bytes(rgb))

    def island_avatar(self):
        """The island's avatar of the task: the topmost picture named after
        the profile."""
        app = self.application()
        if app is None:
            return None
        best = None
        for node in self.showing(app):
            try:
                if node.name == NAME and node.getRole() == self.atspi.ROLE_IMAGE:
                    box = self.extents(node)
                    if box[2] > 0 and (best is None or box[1] < best[1]):
                        best = box
            except Exception:
                continue
        return best

    def settled_eyes(self, box):
        """Whether the eyes are on the avatar, done fading in."""
        first = eye_share(self.grab(box))
        time.sleep(0.4)
        return first > 200 and abs(eye_share(self.grab(box)) - first) < first * 0.25

    @staticmethod
    def body_change(opened, shut, eyes, dx, dy):
        """How many of the body's pixels outside the `eyes` box (top, bottom,
        left, right) differ between the two looks, `shut` moved by dx, dy;
        and of how many."""
        top, bottom, left, right = eyes
        h, w = len(opened), len(opened[0])
        rest = changed = 0
        for j in range(3, h - 3):
            for i in range(3, w - 3):
                p, q = opened[j][i], shut[j + dy][i + dx]
                # The body only: the working ring spins round it on the
                # island's dark ground.
                if (top <= j <= bottom and left <= i <= right) or not (body_coloured(*p) or body_coloured(*q)):
                    continue
                rest += 1
                if max(abs(p[k] - q[k]) for k in range(3)) > 48:
                    changed += 1
        return rest, changed

    def watch_blink(self, box, seconds):
        """Quick looks at `box` until one shows the eyes shut: the last looks
        with the eyes open before it, and that one."""
        opened, opened_share = [], 0
        deadline = time.monotonic() + seconds
        looks = 0
        while time.monotonic() < deadline:
            pixels = self.grab(box)
            looks += 1
            share = eye_share(pixels)
            if share > opened_share * 0.8:
                opened_share = max(share, opened_share)
                opened = (opened + [pixels])[-12:]
            elif opened and share <= opened_share * 0.5:
                log("the eyes shut after %d looks (eyes' share %d, open %d)" % (looks, share, opened_share))
                return opened, pixels
            time.sleep(0.015)
            self.app_alive()
        raise Failure("olhei o avatar da ilha %d vezes em %d s e os olhos não piscaram (olhos abertos: %d)"
                      % (looks, seconds, opened_share))

    def scenario(self):
        self.launch(model=False)

        # The profile's card, on its default avatar.
        self.click(AGENTS_ROW, timeout=60)
        self.wait_for(NAME, self.atspi.ROLE_HEADING)
        menu = self.wait_for(AVATAR_MENU, self.atspi.ROLE_PUSH_BUTTON)
        card_box = self.extents(menu)
        before = self.digest(card_box)
        self.click(AVATAR_MENU, self.atspi.ROLE_PUSH_BUTTON)
        self.click(GENERATE)

        pictures = lambda: glob.glob(os.path.join(self.data, "avatars", "*.png"))  # noqa: E731
        wait_until("o avatar gerado ser salvo na pasta de avatares", pictures, 60, self.app_alive)
        if not os.path.exists(self.path("logs", "codex-args")):
            raise Failure("o avatar foi salvo sem o codex roteirizado rodar")
        log("codex ran and the picture is saved as %s" % os.path.basename(pictures()[0]))
        menu = wait_until("o menu do avatar deixar de dizer que gera",
                          lambda: self.find(AVATAR_MENU, self.atspi.ROLE_PUSH_BUTTON), 30, self.app_alive)
        card_box = self.extents(menu)
        # Back from the menu: the pointer off the card, so no hover paints it.
        self.move_pointer(5, 995)
        wait_until("o avatar do cartão mudar do padrão para a imagem gerada",
                   lambda: self.digest(card_box) != before and eye_share(self.grab(card_box)) > 50, 20,
                   self.app_alive)
        log("the card shows the generated avatar")

        result = self.tool("new", "--agent", NAME, "mostrar o rosto")
        if result.returncode != 0:
            raise Failure("varnel new --agent falhou: %s %s" % (result.stdout, result.stderr))
        task = wait_until("a tarefa ser salva em state.json", self.saved_task, 30, self.app_alive)
        self.task_id = task["id"]
        log("task %s started with the profile" % self.task_id)

        box = wait_until("o avatar da tarefa aparecer na ilha", self.island_avatar, 30, self.app_alive)
        # The picture drawn free, a little past its place: a margin around it.
        x, y, w, h = box
        box = (max(0, x - w // 4), max(0, y - h // 4), w + w // 2, h + h // 2)
        wait_until("a imagem gerada, com os olhos, aparecer no avatar da ilha",
                   lambda: self.settled_eyes(box), 30, self.app_alive)
        log("the island shows the generated avatar at %s" % (box,))

        opened, shut = self.watch_blink(box, 20)
        self.save("avatar-open.png", opened[-1])
        self.save("avatar-blink.png", shut)
        # The lids cover the eyes; the body around them stays where it was.
        eye_rows = [j for j, row in enumerate(opened[-1]) if any(eye_coloured(*p) for p in row)]
        eye_cols = [i for row in opened[-1] for i, p in enumerate(row) if eye_coloured(*p)]
        top, bottom = min(eye_rows) - 3, max(eye_rows) + 3
        left, right = min(eye_cols) - 3, max(eye_cols) + 3
        # A working avatar hops: the body is compared with the open look of
        # the same pose, where it stands in each look.
        rest, changed = min((c for c in (self.body_change(look, shut, (top, bottom, left, right), dx, dy)
                                         for look in opened for dx in range(-2, 3) for dy in range(-2, 3))
                             if c[0] >= 40), key=lambda c: c[1] / c[0], default=(0, 0))
        log("of the body outside the eyes %d of %d pixels changed across the blink" % (changed, rest))
        # The looks are a grab apart: on a slow machine that is a hop frame
        # or more, and the hop's squash moves the body's edge by a pixel (3 to
        # 5 % of it changes on a quiet machine, up to 16 % seen on two busy
        # cores). Lids drawn over the body, or another picture, change most
        # of it.
        if rest < 40 or changed > rest * 0.25:
            raise Failure("o corpo do avatar mudou entre as duas imagens (%d de %d pixels fora dos olhos), não só os "
                          "olhos" % (changed, rest))

        self.quit_app(from_menu=True)


if __name__ == "__main__":
    sys.exit(base.main(AvatarsRun))
