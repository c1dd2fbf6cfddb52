#!/bin/sh
# Regenerates Design.qmltypes, the type description qmllint and qmlls read
# for the C++ types of this module. Run after changing a Q_PROPERTY,
# Q_INVOKABLE or signal of a registered class.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
qt=/usr/include/x86_64-linux-gnu/qt6
libexec=/usr/lib/qt6/libexec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for h in BrandMark Choreo ConfettiBurst DotMatrix Facts Motion NotchGlowItem RingItem Symbols Theme WindowGlassSetting; do
    "$libexec/moc" --output-json -I"$here/.." -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtQml" \
        -I"$qt/QtQuick" "$here/$h.h" -o "$work/$h.cpp"
done
python3 - "$work" <<'PY'
import glob, json, sys
work = sys.argv[1]
json.dump([json.load(open(f)) for f in sorted(glob.glob(work + "/*.json"))], open(work + "/all.json", "w"))
PY
"$libexec/qmltyperegistrar" --import-name Design --major-version 1 --minor-version 0 \
    --generate-qmltypes="$work/Design.qmltypes" -o "$work/registrations.cpp" "$work/all.json"
# Without Qt's own metatypes the registrar cannot name base classes: add them.
python3 - "$work" "$here/Design.qmltypes" <<'PY'
import glob, json, re, sys
work, out = sys.argv[1], sys.argv[2]
bases = {}
for f in glob.glob(work + "/*.json"):
    if f.endswith("all.json"):
        continue
    for cls in json.load(open(f)).get("classes", []):
        supers = cls.get("superClasses", [])
        if supers:
            bases[cls["className"]] = supers[0]["name"]
text = open(work + "/Design.qmltypes").read()
def add(m):
    name = m.group(2)
    base = bases.get(name, "QObject")
    return m.group(0) + '\n        prototype: "%s"' % base
text = re.sub(r'(\n        name: "(\w+)")', add, text)
open(out, "w").write(text)
PY
