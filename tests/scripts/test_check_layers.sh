#!/usr/bin/env bash
# The layer check over small planted trees: each case plants one include (or
# list entry) and says whether the check must pass, and what it must name.
# Usage: test_check_layers.sh path/to/check-layers.sh
set -uo pipefail
check=${1:?give the path of check-layers.sh}
failures=0

# A tree with one file in each layer, each including the one below it, listed
# in its library.
plant() {
  local tree=$1
  mkdir -p "$tree"/src/{platform,data/models,data/database,enums,blocs/exam,widgets,screens/login} "$tree/scripts"
  printf '#pragma once\n' >"$tree/src/platform/clock.h"
  printf '#include "platform/clock.h"\n' >"$tree/src/platform/clock.cpp"
  printf '#pragma once\n#include "platform/clock.h"\n' >"$tree/src/data/models/exam_model.h"
  printf '#include "data/models/exam_model.h"\n' >"$tree/src/data/models/exam_model.cpp"
  printf '#pragma once\n' >"$tree/src/enums/exam_status.h"
  printf '#pragma once\n#include "data/models/exam_model.h"\n' >"$tree/src/data/database/exam_dao.h"
  printf '#include "data/database/exam_dao.h"\n' >"$tree/src/data/database/exam_dao.cpp"
  printf '#pragma once\n#include "data/database/exam_dao.h"\n' >"$tree/src/blocs/exam/exam_bloc.h"
  printf '#include "blocs/exam/exam_bloc.h"\n' >"$tree/src/blocs/exam/exam_bloc.cpp"
  printf '#pragma once\n#include "platform/clock.h"\n' >"$tree/src/widgets/theme.h"
  printf '#include "widgets/theme.h"\n' >"$tree/src/widgets/theme.cpp"
  printf '#include "blocs/exam/exam_bloc.h"\n#include "data/models/exam_model.h"\n#include "enums/exam_status.h"\n#include "widgets/theme.h"\n' \
    >"$tree/src/screens/login/login_screen.cpp"
  printf '#include "screens/login/login_screen.h"\n#include "data/database/exam_dao.h"\n' >"$tree/src/app_window.cpp"
  printf 'int main() {}\n' >"$tree/src/main.cpp"
  cat >"$tree/src/CMakeLists.txt" <<'LISTS'
add_library(veltra_platform STATIC
  platform/clock.cpp)
add_library(veltra_records STATIC
  data/models/exam_model.cpp)
add_library(veltra_data STATIC
  data/database/exam_dao.cpp)
add_library(veltra_state STATIC
  blocs/exam/exam_bloc.cpp)
add_library(veltra_ui STATIC
  widgets/theme.cpp
  screens/login/login_screen.cpp)
add_library(veltra_core STATIC
  app_window.cpp)
add_executable(veltra main.cpp)
LISTS
  printf '# none\n' >"$tree/scripts/check-layers.allow"
}

# case NAME EXPECT(pass|fail) TEXT-THE-OUTPUT-MUST-HOLD CHANGE-TO-THE-TREE
case_() {
  local name=$1 expect=$2 text=$3 change=$4 tree out status
  tree=$(mktemp -d)
  plant "$tree"
  (cd "$tree" && eval "$change")
  out=$(bash "$check" "$tree" 2>&1)
  status=$?
  rm -rf "$tree"
  if [ "$expect" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL $name: the check failed on a tree that keeps its layers:"; echo "$out"; failures=$((failures + 1))
  elif [ "$expect" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL $name: the check passed"; failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: the output does not say \"$text\":"; echo "$out"; failures=$((failures + 1))
  else
    echo "PASS $name"
  fi
}

case_ "a tree that keeps its layers" pass "" ":"
case_ "a screen including a data-access object" fail \
  "src/screens/login/login_screen.cpp:5: the ui layer may not include data/database/exam_dao.h (data layer)" \
  "echo '#include \"data/database/exam_dao.h\"' >>src/screens/login/login_screen.cpp"
case_ "the platform including a screen" fail "src/platform/clock.h:2: the platform layer may not include screens/login/login_screen.h" \
  "echo '#include \"screens/login/login_screen.h\"' >>src/platform/clock.h"
case_ "a record including a data-access object" fail "the records layer may not include data/database/exam_dao.h" \
  "echo '#include \"data/database/exam_dao.h\"' >>src/data/models/exam_model.cpp"
case_ "the data layer including a container" fail "the data layer may not include blocs/exam/exam_bloc.h" \
  "echo '#include \"blocs/exam/exam_bloc.h\"' >>src/data/database/exam_dao.cpp"
case_ "a container including a widget" fail "the state layer may not include widgets/theme.h" \
  "echo '#include \"widgets/theme.h\"' >>src/blocs/exam/exam_bloc.h"
case_ "a widget including the app" fail "the ui layer may not include app_window.h (app layer)" \
  "echo '#include \"app_window.h\"' >>src/widgets/theme.cpp"
case_ "an indented include with spaces" fail "the platform layer may not include blocs/exam/exam_bloc.h" \
  "echo '  #  include \"blocs/exam/exam_bloc.h\"' >>src/platform/clock.cpp"
case_ "an allowed upward include" pass "" \
  "echo '#include \"data/database/exam_dao.h\"' >>src/widgets/theme.cpp
   echo 'src/widgets/theme.cpp -> data/database/exam_dao.h' >>scripts/check-layers.allow"
case_ "an allowance no longer used" fail \
  "scripts/check-layers.allow: src/widgets/theme.cpp -> data/database/exam_dao.h is no longer included" \
  "echo 'src/widgets/theme.cpp -> data/database/exam_dao.h' >>scripts/check-layers.allow"
case_ "an allowance for another file" fail "src/screens/login/login_screen.cpp:5: the ui layer may not include" \
  "echo '#include \"data/database/exam_dao.h\"' >>src/screens/login/login_screen.cpp
   echo 'src/widgets/theme.cpp -> data/database/exam_dao.h' >>scripts/check-layers.allow"
case_ "a source file in no list" fail "src/platform/memory.cpp: in no library list of src/CMakeLists.txt (it belongs in the platform layer)" \
  "touch src/platform/memory.cpp"
case_ "a source file in another layer's list" fail "src/widgets/theme.cpp: listed in veltra_state, but it lies in the ui layer" \
  "sed -i 's#^  widgets/theme.cpp##; s#^  blocs/exam/exam_bloc.cpp)#  blocs/exam/exam_bloc.cpp widgets/theme.cpp)#' src/CMakeLists.txt"
case_ "a source file in two lists" fail "src/CMakeLists.txt: widgets/theme.cpp is listed twice" \
  "sed -i 's#^  blocs/exam/exam_bloc.cpp)#  blocs/exam/exam_bloc.cpp widgets/theme.cpp)#' src/CMakeLists.txt"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
