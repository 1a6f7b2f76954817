#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package checks
# need: the roles run and test of scripts/packages.txt. Skips the install
# when every one of them is already there.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" run test
