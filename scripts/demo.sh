#!/usr/bin/env bash
# The main job: installs what is needed, builds, and runs the demonstration
# program (a formatted quote table from sample server records).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/tools/quotetable/quotetable" "$@"
