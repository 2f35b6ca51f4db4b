#!/usr/bin/env bash
# Usage: package_test.sh CHECK BUILD_DIR WORK_DIR
# The Debian package of the build. CHECK "build" makes it with cpack in WORK_DIR and unpacks it
# there; the other checks look at that package: contents, runs, validate, manpage, completion,
# lintian. Q3_APP_ID, Q3_VERSION and Q3_ICON_SIZES come from CMake.
set -euo pipefail
check=$1
build=$2
work=$3
root=$work/root
app=$Q3_APP_ID

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool missing (run: scripts/bootstrap)"
  done
}
package() {
  local debs=("$work"/q3edit_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single q3edit_*.deb in $work"
  echo "${debs[0]}"
}
# The commands that q3save --help lists.
commands() {
  "$root/usr/bin/q3save" --help | awk 'tolower($0) ~ /^subcommands:/ {on = 1; next}
                                       on && /^  [a-z]/ {print $1}
                                       on && /^[^ ]/ {on = 0}'
}

case $check in
  build)
    need cpack dpkg-deb dpkg-shlibdeps
    rm -rf "$work"
    mkdir -p "$work"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log"; fail "cpack"; }
    dpkg-deb -x "$(package)" "$root"
    echo "built $(basename "$(package)")"
    ;;

  contents)
    deb=$(package)
    listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
    expected=(
      /usr/bin/q3edit /usr/bin/q3save
      "/usr/share/applications/$app.desktop"
      "/usr/share/metainfo/$app.metainfo.xml"
      "/usr/share/mime/packages/$app.xml"
      "/usr/share/icons/hicolor/scalable/apps/$app.svg"
      /usr/share/man/man1/q3save.1.gz /usr/share/man/man1/q3edit.1.gz
      /usr/share/bash-completion/completions/q3save
      /usr/share/doc/q3edit/copyright /usr/share/doc/q3edit/changelog.gz
      /usr/share/doc/q3edit/q3save-dump.schema.json
    )
    for size in $Q3_ICON_SIZES; do
      expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
    done
    missing=0
    for file in "${expected[@]}"; do
      grep -qxF "$file" <<<"$listed" || { echo "missing from the package: $file" >&2; missing=1; }
    done
    [ $missing -eq 0 ] || fail "dpkg-deb -c lists no such file"
    # The dependencies name the package of every shared library the programs link (what
    # dpkg-shlibdeps finds; zlib comes through minizip's package).
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    sonames=$(readelf -d "$root/usr/bin/q3save" "$root/usr/bin/q3edit" |
      sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort -u)
    for soname in $sonames; do
      # awk reads the whole list: leaving early would end ldconfig with SIGPIPE, which
      # pipefail turns into a silent failure of the test once the list outgrows a pipe.
      path=$(ldconfig -p | awk -v s="$soname" '$1 == s && !p {p = $NF} END {print p}')
      [ -n "$path" ] || fail "ldconfig knows no $soname"
      owner=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(realpath "$path")") ||
        fail "no package owns $path (of $soname)"
      lib=${owner%%:*}
      grep -qxF "$lib" <<<"$(sed -e 's/ ([^)]*)//g' -e 's/, /\n/g' <<<"$depends")" || fail "Depends lacks $lib (of $soname)"
    done
    grep -q libqt6widgets6 <<<"$depends" && grep -q libminizip1 <<<"$depends" ||
      fail "Depends lacks Qt 6 Widgets or minizip"
    [ "$(dpkg-deb -f "$deb" Version)" = "$Q3_VERSION" ] || fail "the package version is not $Q3_VERSION"
    ;;

  runs)
    # The programs of the unpacked package run from there.
    [ "$("$root/usr/bin/q3save" --version)" = "q3save $Q3_VERSION" ] || fail "q3save --version"
    [ "$("$root/usr/bin/q3edit" --version)" = "q3edit $Q3_VERSION" ] || fail "q3edit --version"
    # Output is taken whole before grep reads it: a grep that leaves at its first match would
    # end the writer with SIGPIPE, which pipefail counts as a failure.
    grep -q '^Usage: q3save' <<<"$("$root/usr/bin/q3save" --help)" || fail "q3save --help"
    ;;

  validate)
    need desktop-file-validate appstreamcli xmllint update-mime-database
    share=$root/usr/share
    desktop-file-validate "$share/applications/$app.desktop"
    grep -qx "Exec=q3edit %f" "$share/applications/$app.desktop" || fail "the desktop entry does not open q3edit %f"
    grep -qx "Icon=$app" "$share/applications/$app.desktop" || fail "the desktop entry's icon is not $app"
    appstreamcli validate --no-net --explain "$share/metainfo/$app.metainfo.xml"
    xmllint --noout "$share/mime/packages/$app.xml" "$share/metainfo/$app.metainfo.xml"
    # The file types as the desktop's MIME database compiles them: both globs and the tag.
    mime=$work/mime
    rm -rf "$mime"
    mkdir -p "$mime/packages"
    cp "$share/mime/packages/$app.xml" "$mime/packages/"
    messages=$(XDG_DATA_DIRS=$work update-mime-database "$mime" 2>&1)
    [ -z "$messages" ] || fail "update-mime-database: $messages"
    # Globs match in any letter case unless marked: *.GAM and *.gam are one entry.
    grep -qx '[0-9]*:application/x-quorvane3-savegame:\*\.gam' "$mime/globs2" || fail "no *.GAM glob"
    grep -q ':application/x-quorvane3-ship-design:\*\.SHP:cs' "$mime/globs2" || fail "no case-sensitive *.SHP glob"
    grep -qa 'VS3RDAEH' "$mime/magic" || fail "no magic match on the savegame tag"
    for size in $Q3_ICON_SIZES; do
      png=$share/icons/hicolor/${size}x${size}/apps/$app.png
      # A PNG's width and height are the big-endian words at bytes 16 and 20.
      [ "$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ')" = " $size $size" ] || fail "$png is not $size px"
    done
    ;;

  manpage)
    # Every command of q3save --help has its section in the manual page, with every option its
    # own --help lists.
    page=$(zcat "$root/usr/share/man/man1/q3save.1.gz" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g')
    list=$(commands)
    [ -n "$list" ] || fail "q3save --help lists no commands"
    for command in $list; do
      section=$(awk -v c=".SS $command" '$0 == c {on = 1; next} on && /^\.S[SH] / {exit} on' <<<"$page")
      [ -n "$section" ] || fail "the manual page has no section for $command"
      for option in $("$root/usr/bin/q3save" "$command" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -qF -- "$option" <<<"$section" || fail "the manual page's $command lacks $option"
      done
    done
    grep -q -- '--dialog' <<<"$(zcat "$root/usr/share/man/man1/q3edit.1.gz" | sed 's/\\-/-/g')" ||
      fail "q3edit(1) lacks --dialog"
    # man formats both pages without complaint.
    for page in q3save q3edit; do
      warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "man $page: $warnings"
    done
    ;;

  completion)
    # Completion in a plain bash, as a user's TAB would ask it, in a folder with one file of
    # each kind.
    files=$work/completion
    rm -rf "$files"
    mkdir -p "$files/Sub"
    touch "$files/A.GAM" "$files/b.gam" "$files/C.SHP" "$files/D.svg" "$files/notes.txt"
    complete_line() {
      (cd "$files" && PATH="$root/usr/bin:$PATH" bash --norc --noprofile -c '
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$2 COMP_POINT=${#2}
        $(complete -p q3save | sed "s/.*-F \([^ ]*\).*/\1/")
        printf "%s\n" "${COMPREPLY[@]}" | sort' complete \
        "$root/usr/share/bash-completion/completions/q3save" "$1")
    }
    edits=$(commands | grep '^ed' | sort)
    [ -n "$edits" ] && ! grep -qv '^edit-' <<<"$edits" || fail "q3save --help lists no edit-* commands"
    cases=(
      "q3save ed|$edits"
      "q3save expl|explore"
      "q3save --game-dir Sub ed|$edits"
      "q3save edit-player --pl|--player"
      "q3save edit-player |A.GAM b.gam Sub"
      "q3save import-design A.GAM |A.GAM b.gam C.SHP Sub"
      "q3save export-design A.GAM -o |C.SHP Sub"
      "q3save save A.GAM -o |A.GAM b.gam Sub"
      "q3save save A.GAM --output |A.GAM b.gam Sub"
      "q3save map A.GAM -o |D.svg Sub"
      "q3save map A.GAM --names --output |D.svg Sub"
      "q3save edit-player A.GAM --player |"
    )
    for case in "${cases[@]}"; do
      line=${case%%|*}
      want=$(tr ' ' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
      got=$(complete_line "$line" | sed '/^$/d')
      [ "$got" = "$want" ] || fail "completing \"$line\": got [$(echo $got)], want [$(echo $want)]"
    done
    ;;

  lintian)
    need lintian
    # Errors fail; warnings are shown.
    lintian --fail-on error --tag-display-limit 0 "$(package)"
    ;;

  *)
    fail "unknown check $check"
    ;;
esac
