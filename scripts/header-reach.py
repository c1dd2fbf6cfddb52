#!/usr/bin/env python3
"""How many of the product's compile units a header reaches.

Reads the dependencies ninja recorded in a built tree (`ninja -t deps`) and
counts the units, outside tests/ and bench/, whose dependencies hold the
header: what a change to that header rebuilds.

    python3 scripts/header-reach.py BUILD_DIR HEADER [HEADER...]

HEADER is a path relative to the source folder, e.g. Core/Store/AppStore.h.
The tree must be fully built, or units not yet compiled are missing.
"""
import os
import subprocess
import sys


def units(build):
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                         capture_output=True, text=True).stdout
    current = None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            yield current, []
        elif current and line.strip():
            yield current, line.strip()


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    source = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    headers = [os.path.realpath(os.path.join(source, h)) for h in sys.argv[2:]]
    deps = {}
    for unit, dep in units(build):
        if dep == []:
            deps.setdefault(unit, set())
        else:
            deps[unit].add(os.path.realpath(os.path.join(build, dep)))
    product = {u: d for u, d in deps.items()
               if u.endswith(".o") and "/tests/" not in "/" + u and "/bench/" not in "/" + u
               and not u.startswith(("tests/", "bench/"))}
    for header in headers:
        reached = sum(1 for d in product.values() if header in d)
        share = 100.0 * reached / len(product) if product else 0.0
        print(f"{os.path.relpath(header, source)}: {reached} of {len(product)} product units ({share:.1f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
