#!/usr/bin/env bash
# Checks that tools/build.sh's build step passes a good build and fails a failed one, whatever
# its output filter finds: a failure must never be reported as success.
set -euo pipefail
root=$1
jobs=1
eval "$(sed -n '/^build_one()/,/^}/p' "$root/tools/build.sh")"
declare -F build_one >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir good broken
printf 'cmake_minimum_required(VERSION 3.16)\nproject(probe NONE)\n' >good/CMakeLists.txt
printf 'cmake_minimum_required(VERSION 3.16)\nproject(probe NONE)\nadd_custom_target(broken ALL COMMAND false)\n' >broken/CMakeLists.txt
cmake -S good -B build/good >/dev/null
cmake -S broken -B build/broken >/dev/null
build_one good
if build_one broken; then
  echo "the failed build was reported as success" >&2
  exit 1
fi
