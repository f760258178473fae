#!/usr/bin/env bash
# Runs one Win32 program under the project's Wine prefix (CTest's emulator).
. "$(dirname "$0")/wine-env.sh"
exec wine "$@"
