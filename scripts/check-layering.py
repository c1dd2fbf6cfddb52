#!/usr/bin/env python3
"""Fails when a Core folder includes a folder above it.

Core's folders stand in layers: a folder may include its own layer's
folders and the layers below it, never one above. Same-layer folders may
include each other only without a cycle. Core never includes the views or
the application. The layers are the README's; a move that needs a new edge
upwards is a seam to make (an interface in the lower folder, implemented
above), not an entry to add here.

Every upward inclusion fails the check: there is no list of exceptions.
"""

import argparse
import os
import re
import sys

# Lowest first.
LAYERS = [
    ["Foundation"],
    ["Model", "Git", "Secrets", "Sessions", "Dictation", "Home"],
    ["Projects", "Terminal", "DiffDoc"],
    ["Agents", "Usage", "Avatars"],
    ["Store"],
    ["Attention", "Steps", "Mission", "Wallpaper"],
    ["Chat"],
    ["Lifecycle", "Costs", "ContentSearch"],
    ["Team", "Preview", "Reports", "Tray", "Demo"],
    ["Browser"],
    ["Channels", "Delivery", "Intake", "DiffActions", "BrowserTools", "Export", "Updates"],
    ["App", "Phone"],
    ["Palette"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of():
    return {folder: level for level, folders in enumerate(LAYERS) for folder in folders}


def scan(core, levels):
    """Every inclusion of another Core folder: (file, folder it includes)."""
    found = []
    for folder in sorted(os.listdir(core)):
        base = os.path.join(core, folder)
        if not os.path.isdir(base):
            continue
        if folder not in levels:
            sys.exit(f"check-layering: {base} has no layer; add it to LAYERS and to the README")
        for dirpath, _, names in os.walk(base):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = m.group(1).split("/", 1)[0]
                        if target != folder:
                            found.append((os.path.relpath(path, os.path.dirname(core)), folder, target))
    return found


def cycles(edges):
    """Folder cycles among same-layer edges, as lists of folders."""
    graph = {}
    for _, source, target in edges:
        graph.setdefault(source, set()).add(target)
    seen, stack, on_stack, out = set(), [], set(), []

    def visit(node):
        seen.add(node)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt in on_stack:
                out.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in seen:
                visit(nxt)
        stack.pop()
        on_stack.discard(node)

    for node in sorted(graph):
        if node not in seen:
            visit(node)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--print-upward", action="store_true",
                        help="print every upward inclusion, one `file -> folder` a line")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    core = os.path.join(root, "Core")
    levels = layer_of()
    found = scan(core, levels)

    problems = []
    upward = set()
    same_layer = []
    for path, source, target in found:
        if target not in levels:
            # Views, the application or a third-party folder.
            if os.path.isdir(os.path.join(root, "Views", target)) or target in ("Views", "VarnelApp", "Screens"):
                problems.append(f"{path}: Core includes the views ({target})")
            continue
        if levels[target] > levels[source]:
            upward.add(f"{path} -> {target}")
        elif levels[target] == levels[source]:
            same_layer.append((path, source, target))

    if args.print_upward:
        print("\n".join(sorted(upward)))
        return 0

    for entry in sorted(upward):
        problems.append(f"{entry}: includes a folder in a higher layer")
    for cycle in cycles(same_layer):
        problems.append("same-layer folders include each other: " + " -> ".join(cycle))

    for p in problems:
        print(p)
    print("check-layering: no folder includes one above it" if not problems
          else f"check-layering: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
