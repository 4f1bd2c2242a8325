#!/usr/bin/env bash
# Installs the npm packages of ui/ and e2e/ exactly as their lockfiles say,
# only when a lockfile changed since the last install.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

for dir in ui e2e; do
  project="$root/$dir"
  [ -f "$project/package-lock.json" ] || continue
  stamp="$project/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$project/package-lock.json" -nt "$stamp" ]; then
    echo "deps: npm ci in $dir/"
    # The editor packages list pre-release peers they do not need.
    (cd "$project" && npm ci --legacy-peer-deps --no-audit --no-fund --loglevel=error)
  fi
done
