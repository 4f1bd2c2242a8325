#!/usr/bin/env bash
# Everything the project needs on a fresh Debian 12 machine; quick when all is there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install-debian.sh"
"$here/install-npm.sh"
