# Sourced by the other scripts: a private Wine prefix under the build tree,
# quiet, without the Mono and Gecko installers, every program in one
# virtual desktop so that all processes see each other's windows.
: "${HOLTSCAN_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$HOLTSCAN_ROOT/build/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Creates the prefix once (about 12 s) and puts its default desktop into a
# 1024x768 virtual desktop.
wine_prefix_init() {
  if [ ! -f "$WINEPREFIX/.holtscan-ready" ]; then
    echo "wine: creating the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    wineserver -w || true
    touch "$WINEPREFIX/.holtscan-ready"
  fi
  # Wine's own fonts (Marlett draws the caption buttons, MS Sans Serif the
  # dialogs) are not found from the prefix unless they are in its Fonts folder.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
}

# Starts Xvfb on a free display when there is none. Every program of one
# prefix must use the display its running desktop lives on, so a display
# started for the prefix is recorded and reused while it answers.
xvfb_ensure() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local record="$WINEPREFIX.display"
  if [ -f "$record" ]; then
    local d
    d=$(cat "$record")
    if DISPLAY="$d" xdpyinfo >/dev/null 2>&1; then
      export DISPLAY="$d"
      return 0
    fi
  fi
  local n
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      HOLTSCAN_XVFB_PID=$!
      export DISPLAY=":$n"
      local i
      for i in $(seq 1 50); do
        if xdpyinfo >/dev/null 2>&1; then
          echo "$DISPLAY" >"$record"
          echo "xvfb: display $DISPLAY"
          return 0
        fi
        sleep 0.1
      done
    fi
  done
  echo "xvfb: could not start a virtual display" >&2
  return 1
}

# Starts the prefix's desktop and services now, detached from any output.
# Started by the first test instead, they would hold that test's output
# pipes open and its runner would wait for them.
wine_desktop_up() {
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
}
