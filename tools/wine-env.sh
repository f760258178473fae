# Sourced by the other scripts: a private Wine prefix under the build tree,
# quiet, without the Mono and Gecko installers, every program in one
# virtual desktop so that all processes see each other's windows.
: "${HOLTSCAN_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$HOLTSCAN_ROOT/build/wineprefix}"
# A prefix is 32-bit unless HOLTSCAN_WINEARCH=win64 asks for a 64-bit one,
# where our 32-bit programs run under WOW64 as on a 64-bit Windows. Either
# kind is started with the same `wine`: Debian's loader hands a 64-bit
# prefix to wine64 itself.
export WINEARCH="${HOLTSCAN_WINEARCH:-win32}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine names files on Linux in the charset of the Unix locale: in the C
# locale a file or folder named outside ASCII cannot be made. A machine
# with no locale set gets C.UTF-8, which glibc always has; Wine's code
# page stays what it is in the C locale.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi
# The prefix's virtual desktop; a display we start is made just as large,
# so that a screenshot of it is the desktop and nothing else.
HOLTSCAN_DESKTOP_SIZE=1024x768

# What a ready prefix was made by: one made by another Wine is made again.
wine_prefix_stamp() {
  echo "$(wine --version 2>/dev/null) $WINEARCH"
}

# The template the Wine tests copy, one for each kind of prefix.
wine_template_default() {
  case $WINEARCH in
  win64) echo "$HOLTSCAN_ROOT/build/cross/wine/template-win64" ;;
  *) echo "$HOLTSCAN_ROOT/build/cross/wine/template" ;;
  esac
}

# Creates the prefix once (about 12 s) and puts its default desktop into a
# virtual desktop.
wine_prefix_init() {
  if [ ! -f "$WINEPREFIX/.holtscan-ready" ]; then
    echo "wine: creating the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$HOLTSCAN_DESKTOP_SIZE" /f >/dev/null 2>&1
    wineserver -w || true
    wine_prefix_stamp >"$WINEPREFIX/.holtscan-ready"
  fi
  # Wine's own fonts (Marlett draws the caption buttons, MS Sans Serif the
  # dialogs) are not found from the prefix unless they are in its Fonts folder.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
}

# Makes DEST a prefix of its own from the ready prefix SOURCE. Wine's DLLs
# and tables (nine tenths of its 600 MB, both folders of them in a 64-bit
# prefix) are only read, so they are linked;
# the registry, the .ini files, the spooler's folder and the rest are copied.
# Sixteen full copies at once keep the disk busy for half a minute.
wine_prefix_copy() {
  local source=$1 dest=$2
  cp -al "$source" "$dest" || return 1
  (
    cd "$source" &&
      find . -type f \( \( ! -path './drive_c/windows/system32/*' ! -path './drive_c/windows/syswow64/*' \
        ! -path './drive_c/windows/winsxs/*' \) \
        -o -path './drive_c/windows/system32/spool/*' \) -print0 |
      xargs -0 -r cp -p --remove-destination --parents -t "$dest"
  )
}

# Starts an X server of our own. The server picks a free display number
# itself and tells it when it accepts connections, so a display that any
# other server holds is never taken for ours. Sets DISPLAY and
# HOLTSCAN_XVFB_PID.
xvfb_start() {
  local told
  told=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 "${HOLTSCAN_DESKTOP_SIZE}x24" -nolisten tcp 3>"$told" </dev/null >/dev/null 2>&1 &
  local pid=$!
  local n=""
  local i
  for i in $(seq 1 200); do
    # The number is told as one whole line.
    if [ "$(wc -l <"$told")" -ge 1 ]; then
      n=$(head -n 1 "$told")
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$told"
  case "$n" in
  '' | *[!0-9]*)
    kill "$pid" 2>/dev/null
    echo "xvfb: could not start a virtual display" >&2
    return 1
    ;;
  esac
  HOLTSCAN_XVFB_PID=$pid
  export DISPLAY=":$n"
}

# True while the X server we started still runs.
xvfb_ours_running() {
  [ -n "${HOLTSCAN_XVFB_PID:-}" ] && kill -0 "$HOLTSCAN_XVFB_PID" 2>/dev/null
}

# Ends the X server we started, if any.
xvfb_stop() {
  if [ -n "${HOLTSCAN_XVFB_PID:-}" ]; then
    kill "$HOLTSCAN_XVFB_PID" 2>/dev/null
    wait "$HOLTSCAN_XVFB_PID" 2>/dev/null
    HOLTSCAN_XVFB_PID=""
  fi
}

# Keeps a display that the caller gave us and that answers; otherwise
# starts our own.
xvfb_ensure() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  unset DISPLAY
  xvfb_start || return 1
  echo "xvfb: display $DISPLAY"
}

# Starts the prefix's desktop and services now, detached from any output.
# Started by the first test instead, they would hold that test's output
# pipes open and its runner would wait for them.
wine_desktop_up() {
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
}
