#!/usr/bin/env bash
# Checks that every C++ file of ours is as clang-format-14 writes it with the
# project's .clang-format; prints each file that is not and exits 1.
# To format: git ls-files src tests tools bench fuzz | grep -E '\.(cpp|h)$' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files src tests tools bench fuzz | grep -E '\.(cpp|h)$')
if ! report=$(clang-format-14 --dry-run --Werror "${files[@]}" 2>&1); then
  # clang-format names each file and line that it would write otherwise.
  grep -oE '^[^: ]+:[0-9]+' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  exit 1
fi
