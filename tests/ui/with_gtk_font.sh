#!/usr/bin/env bash
# Runs a command with GTK's font set as a user sets it in GTK's settings
# file, in a configuration folder of the command's own.
#   with_gtk_font.sh "Sans 16" COMMAND [ARGS...]
set -uo pipefail
font=$1
shift
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/gtk-3.0"
printf '[Settings]\ngtk-font-name = %s\n' "$font" >"$config/gtk-3.0/settings.ini"
XDG_CONFIG_HOME=$config "$@"
