# Shared by the benchmark's scripts (sourced, not run): the binary they
# measure and the corpus they measure it on, each named in what they print.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The release build, which the figures are about; built when it is missing.
release_tarvex() {
  if [[ ! -x $root/build/release/tarvex ]]; then
    echo "building the release build (cmake --preset release) ..." >&2
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
  fi
  echo "$root/build/release/tarvex"
}

# build_release_target TARGET: builds TARGET (scan_time, the scan alone, or
# engine_time, each engine alone) in the release build, always, so that it
# is the tree's current code.
build_release_target() {
  (cd "$root" && cmake --preset release >/dev/null &&
    cmake --build build/release --target "$1" -j2 >/dev/null)
}

# describe_binary PATH: the path, the build type its build folder was
# configured with, and the checksum of its bytes.
describe_binary() {
  local cache type=unknown
  cache=$(dirname "$1")/CMakeCache.txt
  [[ -f $cache ]] && type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
  printf 'binary: %s (build type %s, sha256 %.16s)\n' "$1" "${type:-none}" "$(sha256sum <"$1")"
}

# describe_corpus FILE: its size and checksum, and whether it is the
# corpus bench/corpus.sha256 records under its name.
describe_corpus() {
  local sum recorded
  sum=$(sha256sum <"$1" | cut -d ' ' -f 1)
  recorded=$(awk -v n="$(basename "$1")" '$2 == n { print $1 }' "$root/bench/corpus.sha256")
  printf 'corpus: %s (%d bytes, sha256 %.16s, %s)\n' "$1" "$(stat -c %s "$1")" "$sum" \
    "$([[ $sum == "$recorded" ]] && echo "the recorded corpus" || echo "NOT the recorded corpus")"
}
