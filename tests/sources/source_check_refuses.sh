#!/usr/bin/env bash
# scripts/check-sources.sh on a copy of the sources with one fault put in at a time: each is
# found and named, and the untouched copy passes. The faults: the system's file status, a
# file call and a Qt file object outside the file module, includes going up however they are
# written, a program including a wing it does not link, a wing the code map does not show,
# a module it does not name. What touches no file passes.
#   source_check_refuses.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

copy="$work/tree"
fresh_copy() {
  rm -rf "$copy"
  mkdir -p "$copy/scripts" "$copy/docs"
  cp -r "$source_dir/common" "$source_dir/platform" "$source_dir/units" "$source_dir/program" "$copy/"
  cp "$source_dir/CMakeLists.txt" "$source_dir/.clang-format" "$copy/"
  cp "$source_dir/scripts/check-sources.sh" "$copy/scripts/"
  cp "$source_dir/docs/CODEMAP.md" "$copy/docs/"
}
# check NAME MODE EXPECTED: the check fails and its output holds EXPECTED (a fixed text).
check() {
  local name="$1" mode="$2" expected="$3" status=0
  "$copy/scripts/check-sources.sh" $mode >"$work/$name.log" 2>&1 || status=$?
  ((status != 0)) || fail "$name: the check passed"
  grep -qF -- "$expected" "$work/$name.log" || { fail "$name: no \"$expected\" in its output:"; cat "$work/$name.log"; }
}
# A line appended to a file of the copy (after the includes, so the format stays).
append() { printf '%s\n' "$2" >>"$copy/$1"; }

fresh_copy
"$copy/scripts/check-sources.sh" >"$work/clean.log" 2>&1 || { fail "the untouched sources fail:"; cat "$work/clean.log"; }

fresh_copy
append common/levels/Floppy.cpp 'void tried(struct stat& info);'
append units/help_u.cpp 'bool triedMode(int mode) { return S_ISREG(mode); }'
check status "" "common/levels/Floppy.cpp:"
check status "" "units/help_u.cpp:"

fresh_copy
append platform/FileListBox.cpp 'int tried() { return open("x", 0); }'
append common/screen/DirectoryLines.cpp 'void triedFile() { QFile f("x"); }'
append program/pruefen.cpp 'void triedDir() { std::ifstream in("x"); }'
check calls "" "platform/FileListBox.cpp:"
check calls "" "common/screen/DirectoryLines.cpp:"
check calls "" "program/pruefen.cpp:"

# What touches no file, a member or a class's own function of the same name, and a comment.
# (The check reads text: a declaration of a member named like a file call is refused too.)
fresh_copy
append common/levels/Floppy.cpp 'QString triedName() { return QFile::decodeName(QFile::encodeName(QDir::cleanPath(QDir::homePath()))); }'
append common/levels/Floppy.cpp 'void Tried::open(QIODevice* device) { device->open(QIODevice::ReadOnly); }'
append common/levels/Floppy.cpp 'void triedRemove(QByteArray& bytes) { bytes.remove(0, 1); }  // open(), stat() and QFileInfo'
clang-format -i "$copy/common/levels/Floppy.cpp"
"$copy/scripts/check-sources.sh" >"$work/harmless.log" 2>&1 || { fail "what touches no file was refused:"; cat "$work/harmless.log"; }

fresh_copy
sed -i '0,/^#include "/s||#include "../launch/Launcher.h"\n#include "|' "$copy/common/levels/LevelFiles.cpp"
check up_relative --layers "common/levels/LevelFiles.cpp: bindet ../launch/Launcher.h"
fresh_copy
sed -i '0,/^#include "/s||#include "../fs/FileStatus.h"\n#include "|' "$copy/common/text/Cp1252.cpp"
check up_into_fs --layers "common/text/Cp1252.cpp: bindet ../fs/FileStatus.h"
fresh_copy
sed -i '0,/^#include "/s||#include <common/maps/MapReader.h>\n#include "|' "$copy/common/screen/DirectoryLines.cpp"
check angle_beside --layers "common/screen/DirectoryLines.cpp: bindet common/maps/MapReader.h"
fresh_copy
sed -i '0,/^#include "/s||#include "platform/Look.h"\n#include "|' "$copy/program/pruefen.cpp"
check program --layers "program/pruefen.cpp: bindet platform/Look.h"
# Going down, written either way, is what a layer may do.
fresh_copy
sed -i '0,/^#include "/s||#include "../fs/FileStatus.h"\n#include <common/text/Cp1252.h>\n#include "|' "$copy/common/levels/LevelFiles.cpp"
"$copy/scripts/check-sources.sh" --layers >"$work/down.log" 2>&1 || { fail "an include going down was refused:"; cat "$work/down.log"; }

# A new wing: the build file knows it, the code map does not.
fresh_copy
mkdir "$copy/common/tried"
printf '#pragma once\n#include "common/fs/FileStatus.h"\n' >"$copy/common/tried/Tried.h"
sed -i 's|^levrado_wing(screen LINKS levrado_levels)$|&\nlevrado_wing(tried LINKS levrado_fs)|' "$copy/CMakeLists.txt"
"$copy/scripts/check-sources.sh" --layers >"$work/wing_layers.log" 2>&1 || { fail "the new wing's include was refused:"; cat "$work/wing_layers.log"; }
check wing_map "" "der Flügel tried/ (levrado_tried, CMakeLists.txt) fehlt"
check wing_section "" "der Abschnitt „## common/tried/“ fehlt"
sed -i 's|^\( *\)levels/\( *\)levrado_levels|\1tried/\2levrado_tried   -> levels, text\n&|' "$copy/docs/CODEMAP.md"
check wing_reach "" "der Flügel tried/ reicht laut CMakeLists.txt an: fs text"
sed -i 's|^\( *\)tried/\( *\)levrado_tried   -> levels, text|\1tried/\2levrado_tried   -> fs, text|' "$copy/docs/CODEMAP.md"
printf '\n## common/tried/ — tried\n- `Other` — not it.\n' >>"$copy/docs/CODEMAP.md"
check wing_module "" "common/tried/Tried.h ist im Abschnitt „## common/tried/“ nicht genannt"
sed -i 's|^- `Other` — not it.$|- `Tried` — it.|' "$copy/docs/CODEMAP.md"
"$copy/scripts/check-sources.sh" >"$work/wing.log" 2>&1 || { fail "the wing with its lines in the map fails:"; cat "$work/wing.log"; }

exit "$failed"
