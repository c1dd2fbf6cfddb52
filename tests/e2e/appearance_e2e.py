#!/usr/bin/env python3
"""Setting the window's look from the home screen, in the real app.

Starts the built Varnel on a display of its own (Xvfb) with a private data
folder whose own wallpaper picture is already imported and chosen (the
living background off, so nothing moves on its own). The
backdrop's first processing (the fluted effect) must land in the wallpaper
folder's cache. The person opens the appearance popover from the home
screen's "Aparência e sons" button, chooses the "Transparente" glass and
the "Pontilhado" effect: both settings must be written, the dotted backdrop
processed and cached, and the window's picture on the display must change.
The app is quit from its menu.

Exit status: 0 passed, 1 failed, 77 skipped (a tool this run needs is missing
on the machine; the reason is printed). Where the CI variable is set, a missing
tool fails the run instead.
"""

import glob
import hashlib
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_harness as base  # noqa: E402  (the machine, the window helpers and the ending)
from e2e_harness import write_png  # noqa: E402
from e2e_harness import log, wait_until  # noqa: E402

BUTTON = "Aparência e sons"
GLASS = "Transparente"
EFFECT = "Pontilhado"


class AppearanceRun(base.Run):
    def make_fixture(self):
        super().make_fixture()
        # An own picture, already imported and chosen: stripes of colour.
        folder = os.path.join(self.data, "wallpaper")
        os.makedirs(folder, mode=0o700)
        width, height = 480, 300
        row = bytearray()
        for x in range(width):
            row += bytes((40 + x * 200 // width, 90, 220 - x * 180 // width))
        write_png(os.path.join(folder, "custom.png"), width, height, bytes(row) * height)
        with open(self.path("config", "Varnel", "Varnel.conf"), "a") as f:
            # Still: no band of light crossing the pictures compared.
            f.write("varnel.wallpaper.source=custom\nvarnel.wallpaper.living=false\n")

    def cached(self):
        return sorted(glob.glob(os.path.join(self.data, "wallpaper", "cache-*.jpg")))

    def setting(self, key):
        try:
            with open(self.path("config", "Varnel", "Varnel.conf")) as f:
                for line in f:
                    if line.startswith(key + "="):
                        return line.strip().split("=", 1)[1]
        except OSError:
            pass
        return None

    def window_picture(self):
        """A digest of the pixels of the main panel's lower middle, beside
        the popover (which opens at the top-trailing corner)."""
        from Xlib import X, display
        node = self.find(BUTTON)
        app = self.application()
        frame = app.getChildAtIndex(0) if app is not None and app.childCount else node
        x, y, w, h = self.extents(frame)
        screen = display.Display(self.env["DISPLAY"])
        root = screen.screen().root
        size = root.get_geometry()
        x, y = max(0, x), max(0, y)
        w, h = min(w, size.width - x), min(h, size.height - y)
        left, top = x + w * 30 // 100, y + h * 75 // 100
        image = root.get_image(left, top, w * 20 // 100, h * 20 // 100, X.ZPixmap, 0xFFFFFFFF)
        screen.close()
        raw = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        return hashlib.sha256(raw).hexdigest()

    def settled_picture(self):
        """The panel's picture once two looks a moment apart agree."""
        first = self.window_picture()
        time.sleep(0.6)
        return first if self.window_picture() == first else None

    def scenario(self):
        self.launch()
        self.wait_for(BUTTON, self.atspi.ROLE_PUSH_BUTTON, timeout=60)
        first = wait_until("o fundo canelado ser processado e guardado", self.cached, 60, self.app_alive)
        log("the backdrop is cached as %s" % os.path.basename(first[0]))

        self.click(BUTTON, self.atspi.ROLE_PUSH_BUTTON)
        self.click(GLASS)
        wait_until("o vidro transparente ser gravado", lambda: self.setting("varnel.window.glass") == "clear", 20,
                   self.app_alive)
        before = wait_until("a janela parar de mudar depois do vidro", self.settled_picture, 20, self.app_alive)
        self.click(EFFECT)
        wait_until("o efeito pontilhado ser gravado", lambda: self.setting("varnel.wallpaper.filter") == "halftone",
                   20, self.app_alive)
        wait_until("o fundo pontilhado ser processado e guardado", lambda: len(self.cached()) == 2, 60,
                   self.app_alive)
        log("the dotted backdrop is cached too")
        wait_until("a imagem da janela mudar", lambda: self.window_picture() != before, 20, self.app_alive)
        log("the window's picture changed")
        self.save_screen("appearance.png")

        self.quit_app(from_menu=True)


if __name__ == "__main__":
    sys.exit(base.main(AppearanceRun))
