#!/usr/bin/env bash
# Builds into build/ (Release with debug info): the targets named, or
# everything (program, tests, benchmarks) when none is named.
#
#   build.sh [TARGET...]
#
# The folder is configured only when it is not yet: after that the build
# itself runs CMake again whenever a CMakeLists.txt or a globbed folder
# changed, so an unchanged tree starts building at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  # A compiler cache, where there is one, makes rebuilds of a second work tree cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
