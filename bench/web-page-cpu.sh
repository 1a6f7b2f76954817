#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and measures the processor time
# it takes at ten generations a second in headless Chromium
# (bench/web-page-cpu.mjs).
#   KIBRA_PAGE_SECONDS=S   how long the page is watched (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
scripts/install-packages.sh page
node bench/web-page-cpu.mjs build/web-release/app "${KIBRA_PAGE_SECONDS:-20}"
