#!/usr/bin/env bash
# The browser build (WebAssembly, WebGL 2):
#   scripts/web.sh                      installs what it needs (scripts/web_deps.sh) and builds build/web/page/
#   scripts/web.sh serve [--host H] [--port P]
#                                       builds, then serves the page (127.0.0.1:8080 unless told otherwise)
#   scripts/web.sh test                 builds, then the browser smoke test (headless Chromium on SwiftShader)
# At most WEB_JOBS (4) compile jobs: the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
jobs=${WEB_JOBS:-4}
page=build/web/page

build_page() {
  scripts/web_deps.sh
  [ -f build/web/build.ninja ] || cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  # What the server sends to browsers that accept gzip.
  for f in "$page"/sightline.wasm "$page"/sightline.data "$page"/sightline.js "$page"/index.html; do
    if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -k -f "$f"; fi
  done
}

case "${1:-build}" in
  build) build_page ;;
  serve)
    shift
    build_page
    exec python3 web/serve.py "$page" "$@"
    ;;
  test)
    build_page
    exec python3 web/smoke_test.py "$page"
    ;;
  *) echo "usage: scripts/web.sh [build | serve [--host H] [--port P] | test]" >&2; exit 2 ;;
esac
