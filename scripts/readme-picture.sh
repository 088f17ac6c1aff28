#!/usr/bin/env bash
# readme-picture.sh: makes the README's picture (docs/cinema.png) again from the
# plain run of the demo host, the seventh step's snapshot, and notes the sources
# it shows (the painter, the layout engine, the cinema's layouts) with their
# hashes in docs/cinema.png.sources.
# readme-picture.sh --check: fails when one of those sources changed since the
# picture was made (the test suite runs this).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export LC_ALL=C # one order of the files everywhere
sources() {
  sha256sum platform/kppaint/*.cpp platform/kp/KPNodeLayout.cpp platform/kp/KPNodeGeometry.cpp \
    platform/kp/KPNodeVisibility.cpp platform/kp/KPLayouts.cpp src/cinema/UI*.cpp src/cinema/ctrlbar/UI*.cpp
}
if [[ ${1:-} == --check ]]; then
  if ! changed=$(diff <(sources) docs/cinema.png.sources); then
    echo "docs/cinema.png is older than what it shows; these sources changed since it was made:"
    grep '^[<>]' <<<"$changed" | awk '{print "  " $3}' | sort -u
    echo "make it again with: bash scripts/readme-picture.sh"
    exit 1
  fi
  echo "docs/cinema.png is current"
  exit 0
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash scripts/demo.sh --snapshot "$out" >/dev/null
cp "$out"/07-*.png docs/cinema.png
sources >docs/cinema.png.sources
echo "docs/cinema.png made again from $(basename "$out"/07-*.png)"
