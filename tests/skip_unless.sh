#!/bin/sh
# Usage: skip_unless.sh PROGRAM COMMAND...
# Runs COMMAND, or reports the test skipped (status 77) when PROGRAM is not installed.
command -v "$1" >/dev/null || { echo "cannot run: $1 is not installed"; exit 77; }
shift
exec "$@"
