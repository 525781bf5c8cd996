#!/usr/bin/env bash
# Checks that the code keeps to its layers:
#   - every #include "..." in src/ points to the file's own layer or one it may
#     use (the table below), unless scripts/check-layers.allow names the pair;
#   - every allowance there is still used (fixed ones must go);
#   - every source file is in the list of its layer's library in src/CMakeLists.txt.
# Usage: scripts/check-layers.sh [ROOT]   (ROOT holds src/; the checkout by default)
# Prints each fault and exits 1 when there is any.
set -euo pipefail

root=${1:-"$(dirname "$0")/.."}
cd "$root"

awk '
  # The layer of a path under src/, by its directory.
  function layer(path) {
    if (path ~ /^platform\//) return "platform"
    if (path ~ /^(data\/models|enums)\//) return "records"
    if (path ~ /^data\//) return "data"
    if (path ~ /^blocs\//) return "state"
    if (path ~ /^(widgets|screens)\//) return "ui"
    if (path !~ /\//) return "app"
    return ""
  }
  BEGIN {
    # What each layer may include. Screens and widgets hold records but reach
    # the data layer only through the state containers.
    may["platform"] = " platform "
    may["records"]  = " platform records "
    may["data"]     = " platform records data "
    may["state"]    = " platform records data state "
    may["ui"]       = " platform records state ui "
    may["app"]      = " platform records data state ui app "
    library["veltra_platform"] = "platform"; library["veltra_records"] = "records"
    library["veltra_data"] = "data";         library["veltra_state"] = "state"
    library["veltra_ui"] = "ui";             library["veltra_core"] = "app"
    faults = 0
  }
  # The allowances: "src/file -> header" lines; # starts a comment.
  FILENAME ~ /check-layers\.allow$/ {
    sub(/#.*/, "")
    if (NF == 0) next
    if (NF != 3 || $2 != "->") { print FILENAME ": not \"src/file -> header\": " $0; faults++; next }
    allowed[$1 " -> " $3] = 1
    next
  }
  # The library lists: each source file and the library it is listed in.
  FILENAME == "src/CMakeLists.txt" {
    if (match($0, /add_(library|executable)\([a-z_]+/)) {
      current = substr($0, RSTART, RLENGTH); sub(/.*\(/, "", current)
    }
    for (i = 1; i <= NF; i++) {
      entry = $i; sub(/\).*/, "", entry)
      if (entry ~ /^[A-Za-z0-9_\/]+\.cpp$/ && current != "") {
        if (("src/" entry) in listedIn) { print "src/CMakeLists.txt: " entry " is listed twice"; faults++ }
        listedIn["src/" entry] = current
      }
    }
    if ($0 ~ /\)/) current = ""
    next
  }
  # The source files themselves, one path a line.
  FILENAME == "-" { sources[$0] = 1; next }
  # An include line of a source file.
  {
    file = FILENAME
    if (!match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) next
    header = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", header); sub(/"$/, "", header)
    from = layer(substr(file, 5)); to = layer(header)
    if (from == "" || to == "") next
    if (index(may[from], " " to " ")) next
    pair = file " -> " header
    if (pair in allowed) { used[pair] = 1; next }
    print file ":" FNR ": the " from " layer may not include " header " (" to " layer)"
    faults++
  }
  END {
    for (pair in allowed)
      if (!(pair in used)) {
        print "scripts/check-layers.allow: " pair " is no longer included: remove the allowance"
        faults++
      }
    if (haveLists) {
      for (file in sources) {
        if (file !~ /\.cpp$/ || file == "src/main.cpp") continue
        want = layer(substr(file, 5))
        if (!(file in listedIn)) {
          print file ": in no library list of src/CMakeLists.txt (it belongs in the " want " layer)"
          faults++
        } else if (library[listedIn[file]] != want) {
          print file ": listed in " listedIn[file] ", but it lies in the " want " layer"
          faults++
        }
      }
    }
    if (faults) { print faults " layer fault(s)"; exit 1 }
  }
' haveLists="$([ -f src/CMakeLists.txt ] && echo 1 || echo 0)" \
  $( [ -f scripts/check-layers.allow ] && echo scripts/check-layers.allow ) \
  $( [ -f src/CMakeLists.txt ] && echo src/CMakeLists.txt ) \
  - $(find src -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort) \
  < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
