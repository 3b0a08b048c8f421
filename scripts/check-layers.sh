#!/usr/bin/env bash
# The layers of the code, checked by what each folder includes: a folder may
# include its own headers and those of the folders listed for it, which all
# lie below it. Also checks that the core calls the operating system in one
# file. Run by the tests; prints each offence and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [src/text]="text"
  [src/services]="services text"
  [src/settings]="settings text"
  [src/model]="model text"
  [src/scanner]="scanner text"
  [src/modern]="modern model text"
  [src/parser]="parser model scanner services text"
  [src/finder]="finder model scanner text"
  [src/rtf]="rtf finder model scanner modern text"
  # The scan reads an earlier topic file back with the compiler's reader.
  [src/driver]="driver rtf finder model parser scanner modern settings services compiler text"
  [src/window]="window driver rtf finder model parser scanner modern settings services text"
  [src/compiler]="compiler text"
  # The command line runs the scan function; the window's logic is not its own.
  [cli]="driver rtf finder model parser scanner modern settings compiler text"
)

bad=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line include; do
    top="${include%%/*}"
    case " ${allowed[$folder]} " in
      *" $top "*) ;;
      *)
        echo "$file:$line: $folder may not include \"$include\""
        bad=1
        ;;
    esac
  done < <(grep -rnoE '^#include "[A-Za-z_]+/[^"]+"' "$folder" --include='*.cpp' --include='*.h' |
             sed -E 's/:#include "/:/; s/"$//')
done
# The core calls the operating system in one file only.
while IFS= read -r hit; do
  echo "$hit: a call to the operating system outside src/text/FileStream.cpp"
  bad=1
done < <(grep -rnE '::(open|read|write|close|rename|stat|fstat|lstat|readlink|unlink|mkstemp|flock|fsync|fchmod|fchown|waitpid|posix_spawnp?)\(|\b(popen|system|getenv|mkdir|mkdtemp|pipe|getpid)\(' \
           src --include='*.cpp' --include='*.h' | grep -v '^src/text/FileStream.cpp:')
exit $bad
