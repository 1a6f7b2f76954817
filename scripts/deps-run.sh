#!/usr/bin/env bash
# Installs the Debian packages that building and running kibra need (the
# role run of scripts/packages.txt), and nothing of the test toolchain
# (scripts/deps.sh adds that).
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" run
