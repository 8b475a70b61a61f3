#!/usr/bin/env bash
# Checks that every C++ file follows .clang-format; prints the files that do not.
#   scripts/check-format.sh          check (the test command runs this)
#   scripts/check-format.sh --fix    reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2> /tmp/kalvor-format.$$; then
  echo "check-format: these files do not follow .clang-format (scripts/check-format.sh --fix):"
  grep -o '^[^:]*:[0-9]*' /tmp/kalvor-format.$$ | cut -d: -f1 | sort -u
  rm -f /tmp/kalvor-format.$$
  exit 1
fi
rm -f /tmp/kalvor-format.$$
echo "check-format: ${#files[@]} files follow .clang-format"
