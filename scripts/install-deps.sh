#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Varnel.
# Idempotent and non-interactive: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  # a fast linker: every test is its own program linked against the whole app
  lld
  # Qt 6: core, widgets, QML/Quick, web engine, charts, multimedia, D-Bus, SVG,
  # and the shader baker (the views' shaders are baked when the app is built)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev-tools qt6-webengine-dev qt6-webchannel-dev qt6-charts-dev
  qt6-multimedia-dev qt6-svg-dev qt6-shadertools-dev qt6-l10n-tools libqt6opengl6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qt-labs-platform
  qml6-module-qtwebengine qml6-module-qtwebchannel qml6-module-qtcharts
  qml6-module-qtmultimedia qml6-module-qtqml qml6-module-qtqml-models
  libgl-dev
  # Mesa's OpenGL, which draws the window on a virtual display in tests
  libgl1-mesa-dri libglx-mesa0
  # coroutines over Qt
  qcoro-qt6-dev
  # terminal engine, keychain, signatures, QR codes, JSON for the CLI
  libvterm-dev libsecret-1-dev libssl-dev libqrencode-dev nlohmann-json3-dev
  # reading the state file and the agents' logs (fast, validating JSON)
  libsimdjson-dev
  # Latin-to-ASCII spelling of task folder and branch names
  libicu-dev
  # fonts and icons the views use
  fonts-inter fonts-jetbrains-mono fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-wqy-microhei
  # the terminal's fallbacks for what agents print beyond the monospaced font:
  # dingbats and boxes (DejaVu Sans Mono), technical symbols such as ⏺ ⎿ ⏵ ⧉
  fonts-dejavu-core fonts-symbola
  # Qt's own texts (file dialogs, standard buttons) in Brazilian Portuguese
  qt6-translations-l10n
  # test services: private session bus, keychain daemon, notification tests
  dbus dbus-x11 gnome-keyring libsecret-tools xvfb xauth
  # the end-to-end run of the real window: accessibility bus and its Python
  # client, synthetic clicks and keys, and closing the window as a desktop does
  at-spi2-core gir1.2-atspi-2.0 python3-gi python3-pyatspi xdotool python3-xlib
  # xset: key repeat off on the virtual display, so a held-up key is not typed twice
  x11-xserver-utils
  # GitHub: pull requests, their checks and comments, issue import
  gh
  # the command sandbox of a Maestro's team members (Claude Code runs their
  # commands in bubblewrap, with socat for its network proxy)
  bubblewrap socat
  # the phone remote's page tried in a real browser, headless (its DevTools protocol)
  chromium
  # `ip`: the phone server's tests put a phone on another machine (a network
  # namespace joined by a veth pair)
  iproute2
  # checks the installed desktop entry
  desktop-file-utils
  # the transparency check Codex is asked to run on a generated avatar
  file
  # the update test signs its release with the test key
  openssl
  # npm's downloads of the pinned agents are over HTTPS
  ca-certificates
  python3 locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Every test also runs under the Brazilian locale, where a decimal comma and
# translated messages show up: generate it once.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *pt_BR\.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(pt_BR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -qs '^pt_BR\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi

# Node.js runs the real agent in end-to-end tests; a machine that already has
# it (with npm) keeps its own.
if ! command -v npm >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  ${SUDO:-} apt-get install -y -q --no-install-recommends nodejs npm
fi
