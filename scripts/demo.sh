#!/usr/bin/env bash
# Builds the component and runs the demo host on its built-in demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/bin/nuvaro-host" "$@"
