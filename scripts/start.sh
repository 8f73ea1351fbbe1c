#!/usr/bin/env bash
# Builds the package if needed and starts it: `bash scripts/start.sh [tbx options]`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh" >&2
exec "$here/build/release/host/tbx" "$@"
