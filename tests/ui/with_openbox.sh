#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY under the openbox window
# manager (see with_window_manager.sh).
#   with_openbox.sh COMMAND [ARGS...]
exec "$(dirname "$0")/with_window_manager.sh" openbox "$@"
