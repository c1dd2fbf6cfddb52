#!/usr/bin/env bash
# Runs the README's test command (CI=1 bash scripts/run-tests.sh) on a clean
# Debian 12 root: a minimal bookworm (essential packages and apt, nothing
# else) made with mmdebstrap, holding a git clone of this repository's HEAD,
# so only committed files are there and every package the build, the app and
# the tests need must come from scripts/install-deps.sh. A green run on a
# kept machine cannot see a missing install step; this run can.
#
# Run it as root on a Debian machine, before calling a change of the
# dependencies done:
#
#   bash scripts/clean-root-test.sh [options] [-- ctest arguments]
#
#   --jobs N        build jobs inside the root (VARNEL_JOBS; default 8)
#   --cache DIR     where the base root's tarball, the downloaded packages
#                   and npm's downloads are kept between runs
#                   (default /var/cache/varnel-clean-root)
#   --no-cache      download everything again and keep nothing
#   --refresh       make the base root's tarball anew (new packages upstream)
#   --ccache DIR    bind DIR as the compiler cache inside the root (off by
#                   default: a cold build is what a new machine does; on, a
#                   warm cache only makes the build faster)
#   --workdir DIR   where the root is made (default /var/tmp; needs ~10 GB)
#   --keep          keep the root afterwards, for a look inside
#
# Arguments after `--` go to ctest, e.g. `-- -R 'e2e\.'`. The exit status is
# the test command's.
set -euo pipefail

SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
SELF="$SOURCE/scripts/clean-root-test.sh"
# The folder inside the root where the clone lives, as on a new machine.
CLONE=/root/varnel

# ---- inside the private mount and process namespaces ------------------------
# The outer part starts this script again under unshare with `--inside ROOT`:
# every mount made here belongs to that namespace and goes away with it, and
# every process the tests leave behind ends with it.
if [ "${1:-}" = "--inside" ]; then
  ROOT="$2"; JOBS="$3"; shift 3
  # The root becomes a mount of its own, entered with pivot_root rather
  # than chroot: inside a chroot, bubblewrap (the team members' sandbox)
  # cannot make its own root and every sandboxed test would fail.
  mount --bind "$ROOT" "$ROOT"
  mount -t proc proc "$ROOT/proc"
  mount -t sysfs -o ro sysfs "$ROOT/sys"
  mount --rbind /dev "$ROOT/dev"
  mount --make-rslave "$ROOT/dev"
  # Shared memory, runtime files and temporary files of this run only.
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$ROOT/dev/shm"
  mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$ROOT/run"
  mount --bind "$ROOT.tmp" "$ROOT/tmp"
  for bound in "$ROOT.binds"/*; do
    [ -e "$bound" ] || continue
    # Each line: the host folder, then where it appears inside the root.
    { IFS= read -r from; IFS= read -r to; } <"$bound"
    mkdir -p "$ROOT$to"
    mount --bind "$from" "$ROOT$to"
  done
  cd "$ROOT"
  mkdir -p .old-root
  pivot_root . .old-root
  # This shell still runs the machine's programs; what the tests run comes
  # from the new root alone once the old one is gone.
  /.old-root/usr/bin/umount -l /.old-root
  rmdir /.old-root
  exec /usr/bin/env -i --chdir="$CLONE" \
    HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CI=1 VARNEL_JOBS="$JOBS" \
    bash scripts/run-tests.sh "$@"
fi

# ---- outside ----------------------------------------------------------------
JOBS=8
CACHE=/var/cache/varnel-clean-root
USE_CACHE=1
REFRESH=0
CCACHE=""
WORKDIR=/var/tmp
KEEP=0
CTEST_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS="$2"; shift 2 ;;
    --cache) CACHE="$2"; shift 2 ;;
    --no-cache) USE_CACHE=0; shift ;;
    --refresh) REFRESH=1; shift ;;
    --ccache) CCACHE="$(realpath "$2")"; shift 2 ;;
    --workdir) WORKDIR="$2"; shift 2 ;;
    --keep) KEEP=1; shift ;;
    --) shift; CTEST_ARGS=("$@"); break ;;
    *) echo "clean-root-test: opção desconhecida: $1" >&2; exit 2 ;;
  esac
done
case "$JOBS" in ''|*[!0-9]*) echo "clean-root-test: --jobs quer um número" >&2; exit 2 ;; esac

if [ "$(id -u)" -ne 0 ]; then
  echo "clean-root-test: rode como root (monta /proc, /dev e /tmp numa raiz nova e entra nela com pivot_root)." >&2
  exit 2
fi
for program in git unshare pivot_root findmnt tar; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "clean-root-test: falta o programa $program no computador." >&2
    exit 2
  fi
done
# The one tool of this script itself (not of the app: install-deps.sh does
# not install it).
if ! command -v mmdebstrap >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends mmdebstrap
fi

# The machine's own Debian mirror: its Debian lists, not third-party ones
# a new machine would not have.
SOURCES=()
for list in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
  if [ -f "$list" ] && grep -qE '^[[:space:]]*(deb[[:space:]]|URIs:)' "$list"; then
    SOURCES+=("$list")
  fi
done
if [ "${#SOURCES[@]}" -eq 0 ]; then
  echo "clean-root-test: nenhuma lista do Debian em /etc/apt (debian.sources ou sources.list)." >&2
  exit 2
fi

COMMIT="$(git -C "$SOURCE" rev-parse HEAD)"
if [ -n "$(git -C "$SOURCE" status --porcelain --untracked-files=no)" ]; then
  echo "clean-root-test: aviso: há mudanças não registradas; a raiz recebe só o commit $COMMIT." >&2
fi

mkdir -p "$WORKDIR"
ROOT="$(mktemp -d "$(realpath "$WORKDIR")/varnel-clean-root.XXXXXX")"
TARBALL=""

mounted_below() {
  findmnt -rn -o TARGET | awk -v root="$ROOT" 'index($0, root "/") == 1 || $0 == root' | sort -r
}

cleanup() {
  local status=$?
  # The namespace took its mounts with it; anything still mounted below the
  # root (an interrupted start) is taken off before a single file goes.
  local target
  while IFS= read -r target; do
    [ -n "$target" ] && umount -R -l "$target" 2>/dev/null || true
  done < <(mounted_below)
  if [ -n "$(mounted_below)" ]; then
    echo "clean-root-test: ainda há pontos de montagem em $ROOT; a raiz fica onde está." >&2
  elif [ "$KEEP" = 1 ]; then
    echo "clean-root-test: a raiz ficou em $ROOT" >&2
    rm -rf --one-file-system "$ROOT.tmp" "$ROOT.binds"
  else
    rm -rf --one-file-system "$ROOT" "$ROOT.tmp" "$ROOT.binds"
  fi
  [ -n "$TARBALL" ] && [ "$USE_CACHE" = 0 ] && rm -f "$TARBALL"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

STARTED=$(date +%s)
say() { echo "[clean-root $(date +%H:%M:%S)] $*"; }

# The base root: made once, then unpacked from its tarball on each run.
if [ "$USE_CACHE" = 1 ]; then
  mkdir -p "$CACHE"
  TARBALL="$CACHE/bookworm-minbase.tar"
else
  TARBALL="$ROOT.base.tar"
fi
if [ ! -s "$TARBALL" ] || [ "$REFRESH" = 1 ] || [ "$USE_CACHE" = 0 ]; then
  say "making a minimal Debian 12 root from ${SOURCES[*]}"
  rm -f "$TARBALL.partial"
  mmdebstrap --mode=root --variant=minbase --format=tar bookworm "$TARBALL.partial" "${SOURCES[@]}"
  mv "$TARBALL.partial" "$TARBALL"
fi
say "unpacking the base root into $ROOT"
tar -xf "$TARBALL" -C "$ROOT"
mkdir -p "$ROOT.tmp" "$ROOT.binds"
chmod 1777 "$ROOT.tmp"
# Names resolve as on this machine, and the certificate authorities this
# machine's administrator added locally (a network that inspects HTTPS signs
# with its own) are trusted there too: ca-certificates, once install-deps.sh
# installs it, adds them to the root's bundle as it does here.
rm -f "$ROOT/etc/resolv.conf"
cat /etc/resolv.conf >"$ROOT/etc/resolv.conf"
[ -f /etc/hosts ] && cat /etc/hosts >"$ROOT/etc/hosts"
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$ROOT/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$ROOT/usr/local/share/ca-certificates/"
fi

add_bind() {
  local from="$1" to="$2"
  mkdir -p "$from"
  printf '%s\n%s\n' "$(realpath "$from")" "$to" >"$ROOT.binds/$(ls "$ROOT.binds" | wc -l)"
}
if [ "$USE_CACHE" = 1 ]; then
  # Downloads only: each package is still installed by install-deps.sh.
  add_bind "$CACHE/apt-archives" /var/cache/apt/archives
  add_bind "$CACHE/npm" /root/.npm
fi
if [ -n "$CCACHE" ]; then
  add_bind "$CCACHE" /root/.cache/ccache
fi

say "cloning $COMMIT into $CLONE"
git init -q "$ROOT$CLONE"
git -C "$ROOT$CLONE" fetch -q "$SOURCE" HEAD
git -C "$ROOT$CLONE" checkout -q --detach FETCH_HEAD
git -C "$ROOT$CLONE" remote add origin "$SOURCE"

say "running CI=1 bash scripts/run-tests.sh ${CTEST_ARGS[*]:-} inside (VARNEL_JOBS=$JOBS)"
set +e
unshare --mount --pid --fork --kill-child --propagation private -- \
  bash "$SELF" --inside "$ROOT" "$JOBS" "${CTEST_ARGS[@]}"
STATUS=$?
set -e
ELAPSED=$(( $(date +%s) - STARTED ))
say "finished with status $STATUS after $((ELAPSED / 60)) min $((ELAPSED % 60)) s"
exit "$STATUS"
