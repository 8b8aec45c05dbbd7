#!/usr/bin/env bash
# Checks the program's own sources (common/, platform/, units/, program/; not the tests and
# benchmarks) and fails on a finding:
#   layers  an include that goes up. The layers and the wings of common/ are read from the
#           build file (CMakeLists.txt): a library levrado_NAME holds common/NAME/ (a wing,
#           made by levrado_wing) or NAME/, and its sources may include what it and the
#           libraries it links (all the way down) hold; a program's own source in program/
#           what its program links. An include is judged by the file it reaches, however it
#           is written ("../fs/FileRead.h", <common/fs/FileRead.h>, "common/fs/FileRead.h").
#   map     docs/CODEMAP.md differs from the build file: each wing has its line in the
#           picture of the layers (`NAME/  levrado_NAME  -> what it reaches`) and a section
#           naming its modules, as do platform/, units/ and program/.
#   files   a question to the disk or a change of it outside common/fs/, the file module:
#           a call of the system's file functions (see `calls` below), the system's file
#           status (struct stat, S_IS..., S_IF..., st_..., and FileOps::statusAt, which
#           gives it), Qt's and the standard library's file classes. Allowed: name
#           conversions and path texts that touch no file (QFile::encodeName/decodeName,
#           QDir::homePath/tempPath/cleanPath) and QSettings.
#   format  a difference from the project's .clang-format.
# Usage: check-sources.sh [--layers]   (--layers: only the include lines, as every build does)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
only_layers=0
[ "${1:-}" = "--layers" ] && only_layers=1

mapfile -t sources < <(find common platform units program -name '*.cpp' -o -name '*.h' | sort)
failed=0

# ---- The layers, as the build file links them -----------------------------------------------

# The build file's commands, comments left out, each on one line.
build_commands="$(sed -E 's/(^|[[:space:]])#.*$//' CMakeLists.txt | tr '\n' ' ' |
  grep -oE '(levrado_wing|levrado_add_program|add_executable|target_link_libraries|add_library)[[:space:]]*\([^)]*\)' |
  sed -E 's/[[:space:]]*\(/ /; s/\)$//; s/[[:space:]]+/ /g; s/ $//')"

declare -A links=()      # library -> the libraries it links (levrado_* only)
declare -A dir_of=()     # library -> the directory it holds
declare -a wings=()      # the wings of common/, in the build file's order
declare -A program_of=() # a source of program/ -> the program it is built into
declare -A interface=()  # libraries that only gather others (levrado_common)
while read -r command target rest; do
  [ -n "${command:-}" ] || continue
  case "$command" in
    levrado_wing)
      wings+=("$target")
      dir_of[levrado_$target]="common/$target"
      links[levrado_$target]+=" ${rest#LINKS}" ;;
    levrado_add_program | add_executable)
      case "$target" in *'$'*) continue ;; esac  # the body of a CMake function
      for source in $rest; do
        case "$source" in program/*) program_of[$source]="$target" ;; esac
      done ;;
    add_library)
      case " $rest " in *" INTERFACE "*) interface[$target]=1 ;; esac ;;
    target_link_libraries)
      links[$target]+=" $rest" ;;
  esac
done <<<"$build_commands"
for library in "${!links[@]}"; do
  kept=""
  for linked in ${links[$library]}; do
    case "$linked" in levrado_*) kept+=" $linked" ;; esac
  done
  links[$library]="$kept"
  if [ -z "${dir_of[$library]+set}" ] && [ -z "${interface[$library]+set}" ] && [ -d "${library#levrado_}" ]; then
    dir_of[$library]="${library#levrado_}"
  fi
done

# The directories a library reaches: its own and those of everything it links, all the way down.
declare -A reach_of=()
reach() {
  local library="$1" linked
  if [ -n "${reach_of[$library]+set}" ]; then return; fi
  reach_of[$library]=""  # a cycle ends here
  local found=" ${dir_of[$library]:-} "
  for linked in ${links[$library]:-}; do
    reach "$linked"
    found+=" ${reach_of[$linked]} "
  done
  reach_of[$library]="$(tr ' ' '\n' <<<"$found" | sed '/^$/d' | sort -u | tr '\n' ' ')"
}
for library in "${!links[@]}" "${!dir_of[@]}"; do reach "$library"; done

# What a source may include: the directories its library (for program/, its program) reaches.
declare -A allowed=()
for library in "${!dir_of[@]}"; do allowed[${dir_of[$library]}]="${reach_of[$library]}"; done
for source in "${!program_of[@]}"; do
  program="${program_of[$source]}"
  reach "$program"
  allowed[$source]="${reach_of[$program]}"
done
allowed_for() {
  case "$1" in
    program/*) echo "${allowed[$1]--}" ;;  # built into every program (the file mark): nothing of ours
    common/*/*) echo "${allowed[${1%/*}]-}" ;;
    *) echo "${allowed[${1%%/*}]-}" ;;
  esac
}

# REPLY: `path` with "." and ".." parts taken out by the text alone.
normalize() {
  local part out=() IFS=/ -
  set -f  # the parts are words, never patterns
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) if [ ${#out[@]} -gt 0 ]; then unset 'out[-1]'; fi ;;
      *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

for file in "${sources[@]}"; do
  if [ -z "$(allowed_for "$file")" ]; then
    echo "$file: liegt in keiner Schicht, keinem Flügel und keinem Programm von CMakeLists.txt (siehe docs/CODEMAP.md)"
    failed=1
    continue
  fi
  reached="$(allowed_for "$file")"
  while IFS= read -r line; do
    written="${line:1}"
    included=""
    if [ "${line:0:1}" = '"' ]; then
      # Quoted: beside the including file first, then from the top of the sources.
      normalize "${file%/*}/$written"
      included="$REPLY"
      if [ ! -f "$included" ]; then
        normalize "$written"
        included="$REPLY"
      fi
    else
      normalize "$written"
      included="$REPLY"
    fi
    case "$included" in common/* | platform/* | units/* | program/*) ;; *) continue ;; esac
    ok=0
    for below in $reached; do
      case "$included" in "$below"/*) ok=1 ;; esac
    done
    [ -f "$included" ] || ok=0
    if [ "$ok" = 0 ]; then
      echo "$file: bindet $written ein ($included), das über seiner Schicht liegt oder neben ihr (siehe CMakeLists.txt)"
      failed=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">].*/\1\2/p' "$file")
done

if [ "$only_layers" = 0 ]; then
  # ---- The code map against the build file ------------------------------------------------
  map=docs/CODEMAP.md
  declare -A mapped=()
  # The picture of the layers: an indented line "NAME/  levrado_NAME  -> A, B" (or no arrow).
  while read -r wing library rest; do
    case "$rest" in "->"*) rest="${rest#->}" ;; *) rest="" ;; esac
    mapped[${wing%/}]="$library $rest"
  done < <(grep -E '^[[:space:]]+[a-z]+/[[:space:]]+levrado_[a-z]+([[:space:]]|$)' "$map")
  for wing in "${wings[@]}"; do
    expected="$(for d in ${reach_of[levrado_$wing]}; do [ "$d" = "common/$wing" ] || echo "${d#common/}"; done | sort | tr '\n' ' ')"
    if [ -z "${mapped[$wing]+set}" ]; then
      echo "$map: der Flügel $wing/ (levrado_$wing, CMakeLists.txt) fehlt im Bild der Schichten"
      failed=1
      continue
    fi
    read -r library rest <<<"${mapped[$wing]}"
    shown="$(tr ',' ' ' <<<"$rest" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')"
    if [ "$library" != "levrado_$wing" ] || [ "$shown" != "$expected" ]; then
      echo "$map: der Flügel $wing/ reicht laut CMakeLists.txt an: ${expected:-nichts}(als levrado_$wing); die Karte sagt: $library -> ${rest:-nichts}"
      failed=1
    fi
  done
  for wing in "${!mapped[@]}"; do
    if [ ! -d "common/$wing" ] || [ -z "${dir_of[levrado_$wing]+set}" ]; then
      echo "$map: das Bild der Schichten nennt den Flügel $wing/, den CMakeLists.txt nicht baut"
      failed=1
    fi
  done
  # Every module (a .h or .cpp file's name) is named in its directory's section.
  declare -A named=()  # "dir/name" for every `name` in the section "## dir/ ..."
  while IFS= read -r entry; do named[$entry]=1; done < <(awk '
    /^## / { dir = $2; next }
    dir != "" { line = $0; while (match(line, /`[^`]+`/)) { print dir substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) } }' "$map")
  declare -A sections=()
  while IFS= read -r dir; do sections[$dir]=1; done < <(sed -nE 's/^## ([^ ]+).*/\1/p' "$map")
  for file in "${sources[@]}"; do
    dir="${file%/*}/"
    name="${file##*/}"
    if [ -z "${sections[$dir]+set}" ]; then
      echo "$map: der Abschnitt „## $dir“ fehlt"
      failed=1
    elif [ -z "${named[$dir${name%.*}]+set}" ] && [ -z "${named[$dir$name]+set}" ]; then
      echo "$map: $file ist im Abschnitt „## $dir“ nicht genannt"
      failed=1
    fi
  done

  # ---- The disk only through the file module ----------------------------------------------
  # Calls of the system's file functions, not members (".stat(", "->link(") nor functions of
  # a class or namespace ("CopySource::open("), and not our own functions whose names end
  # alike; comments are left out.
  calls='(^|[^[:alnum:]_.>:])(::)?(stat|lstat|fstat|fstatat|statx|access|faccessat|faccessat2|open|openat|openat2|creat|fopen|freopen|remove|rename|renameat|renameat2|link|linkat|unlink|unlinkat|symlink|symlinkat|mkdir|mkdirat|rmdir|readlink|readlinkat|realpath|getcwd|chdir|fchdir|chmod|fchmod|fchmodat|chown|fchown|lchown|fchownat|opendir|fdopendir|truncate|mkfifo|mkfifoat|mknod|mknodat|utime|utimes|utimensat|futimesat|name_to_handle_at)[[:space:]]*\('
  status='struct[[:space:]]+stat([^[:alnum:]_]|$)|(^|[^[:alnum:]_])(S_IS[A-Z]+|S_IF[A-Z]+|st_[a-z_]+|statusAt)([^[:alnum:]_]|$)'
  classes='(^|[^[:alnum:]_])(QFile|QDir|QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QDirIterator|QFileInfo|QStorageInfo|QFileSystemWatcher|(std::)?(basic_)?(w?[io]?fstream|filebuf))([^[:alnum:]_]|$)|std::filesystem|#[[:space:]]*include[[:space:]]*<(sys/stat\.h|filesystem|fstream)>'
  # What touches no file: the name conversions and path texts, and the classes' includes.
  harmless='QFile::(encodeName|decodeName)|QDir::(homePath|tempPath|cleanPath)|#[[:space:]]*include[[:space:]]*<(QFile|QDir)>'
  for file in "${sources[@]}"; do
    case "$file" in common/fs/*) continue ;; esac
    found="$(sed -E 's://.*$::' "$file" | sed -E "s/$harmless//g" | grep -nE "$calls|$status|$classes" || true)"
    if [ -n "$found" ]; then
      while IFS= read -r line; do
        echo "$file:${line%%:*}: fragt die Platte oder ändert sie am Dateimodul (common/fs/) vorbei: ${line#*:}"
      done <<<"$found"
      failed=1
    fi
  done

  if ! clang-format --dry-run --Werror "${sources[@]}" 2>&1; then
    echo "Formatierung weicht von .clang-format ab (clang-format -i auf die genannten Dateien)"
    failed=1
  fi
fi

if [ "$failed" != 0 ]; then
  echo "check-sources: Befunde, siehe oben" >&2
  exit 1
fi
