#!/usr/bin/env bash
# Checks what a teacher installs: every manual page formats without a warning, a release build
# installs into a fresh prefix and its programs run from there, and so does the checker with the
# programs' case files, and the Debian package holds every program add_program declares, with its
# manual page and case file, the checker and its pages, the libraries they need, its copyright
# file and changelog, and passes lintian without an error or a warning.
#
#   tests/check_package.sh [build-dir]
#
# build-dir is a release build with the checker (default: build-package/, the package preset's
# folder; the test preset's build-test/ is one too); it is configured with the package preset
# when it does not exist yet, and built. Needs groff, man (man-db), readelf (binutils), dpkg-deb,
# dpkg-shlibdeps (dpkg-dev), file and lintian.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$source_dir/build-package}")"

shared_pages=(listlessons-input)
checker=listlessons-check

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in groff man readelf dpkg-deb dpkg-shlibdeps file lintian cmake cpack; do
    command -v "$tool" >/dev/null || { echo "check_package: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== manual pages lint clean"
pages=(man/*.1 man/*.5 man/*.7)
for page in "${pages[@]}"; do
    warnings="$(cd "$source_dir" && groff -man -ww -z "$page" 2>&1)" || true
    [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "${#pages[@]} pages checked"

echo "== release build in $build_dir"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    (cd "$source_dir" && cmake --preset package -B "$build_dir") >"$work/configure.log" \
        || { cat "$work/configure.log"; exit 1; }
fi
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build_dir/CMakeCache.txt" \
    || fail "$build_dir is not a release build"
cmake --build "$build_dir" >"$work/build.log" || { tail -40 "$work/build.log"; exit 1; }
[ -x "$build_dir/bin/$checker" ] || fail "$build_dir has no checker: configure it with -DCOLLECTION_CHECKER=ON"

# The programs, as add_program declares them (the build writes their names, one a line).
mapfile -t programs <"$build_dir/programs.txt"
[ ${#programs[@]} -gt 0 ] || { echo "check_package: $build_dir/programs.txt names no program" >&2; exit 1; }

echo "== install into a fresh prefix"
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" \
    || { cat "$work/install.log"; exit 1; }
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || fail "not installed: bin/$program"
    ls "$prefix/share/man/man1/$program.1"* >/dev/null 2>&1 || fail "not installed: man1/$program.1"
done
for page in "${shared_pages[@]}"; do
    ls "$prefix/share/man/man7/$page.7"* >/dev/null 2>&1 || fail "not installed: man7/$page.7"
done
[ -x "$prefix/bin/$checker" ] || fail "not installed: bin/$checker"
ls "$prefix/share/man/man1/$checker.1"* >/dev/null 2>&1 || fail "not installed: man1/$checker.1"
ls "$prefix/share/man/man5/listlessons-cases.5"* >/dev/null 2>&1 || fail "not installed: man5/listlessons-cases.5"
for program in "${programs[@]}"; do
    [ -f "$prefix/share/listlessons/cases/$program.cases" ] || fail "not installed: share/listlessons/cases/$program.cases"
done

# The installed programs run on their own, away from the build tree: each one, with no input,
# ends normally or says that input ended.
for program in "${programs[@]}"; do
    [ -x "$prefix/bin/$program" ] || continue
    status=0
    (cd "$work" && timeout 10 "$prefix/bin/$program" </dev/null >/dev/null 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "installed $program ended with status $status"
done
out="$(printf '1 1 2 0\n1 1 2 0\n' | "$prefix/bin/listcompare")"
[ "$(tail -n 1 <<<"$out")" = "The 2 list are equal." ] || fail "installed listcompare printed: $out"
# The installed checker finds the installed cases beside itself, and the installed programs pass them.
for program in "${programs[@]}"; do
    # --pty: the cases that need a terminal (a menu's keys) run at one, the others through pipes.
    out="$(cd "$work" && "$prefix/bin/$checker" "$program" --all --pty -- "$prefix/bin/$program" 2>&1)" \
        || fail "the installed $program fails its cases: $(tail -n 20 <<<"$out")"
done
out="$(MANPATH="$prefix/share/man" MANWIDTH=80 man listcompare 2>&1)" \
    || fail "man cannot show the installed page: $out"
grep -q "listcompare - compares two entered lists" <<<"$out" || fail "installed page reads: $out"

echo "== Debian package"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
shopt -s nullglob
packages=("$work"/package/listlessons_*.deb)
[ ${#packages[@]} -eq 1 ] || { fail "cpack made ${#packages[@]} packages"; cat "$work/cpack.log"; exit 1; }
deb="${packages[0]}"
echo "$(basename "$deb")"
info="$(dpkg-deb --info "$deb")"
echo "$info" | sed -n '/^ [A-Z][A-Za-z-]*: /,$p'
contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"

grep -q '^ Package: listlessons$' <<<"$info" || fail "package name"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
grep -q "^ Version: $version\$" <<<"$info" || fail "package version is not $version"
grep -q '^ Section: education$' <<<"$info" || fail "package section"
grep -q '^ Description: .' <<<"$info" || fail "package description"
# Depends comes from the programs themselves (dpkg-shlibdeps): the C library always, the C++
# library when the programs load it rather than carry it built in.
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
libraries=(libc6)
if readelf -d "$build_dir/bin/spherevol" | grep -q 'NEEDED.*libstdc++'; then
    libraries+=(libstdc++6)
fi
for library in "${libraries[@]}"; do
    grep -q "\\b$library (>= " <<<"$depends" || fail "Depends lacks $library: '$depends'"
done
for program in "${programs[@]}"; do
    grep -qx "./usr/bin/$program" <<<"$contents" || fail "package lacks /usr/bin/$program"
    grep -qx "./usr/share/man/man1/$program.1.gz" <<<"$contents" \
        || fail "package lacks /usr/share/man/man1/$program.1.gz"
done
for page in "${shared_pages[@]}"; do
    grep -qx "./usr/share/man/man7/$page.7.gz" <<<"$contents" || fail "package lacks /usr/share/man/man7/$page.7.gz"
done
for file in "usr/bin/$checker" "usr/share/man/man1/$checker.1.gz" usr/share/man/man5/listlessons-cases.5.gz; do
    grep -qx "./$file" <<<"$contents" || fail "package lacks /$file"
done
for program in "${programs[@]}"; do
    grep -qx "./usr/share/listlessons/cases/$program.cases" <<<"$contents" \
        || fail "package lacks /usr/share/listlessons/cases/$program.cases"
done
for file in copyright changelog.gz; do
    grep -qx "./usr/share/doc/listlessons/$file" <<<"$contents" \
        || fail "package lacks /usr/share/doc/listlessons/$file"
done
dpkg-deb -x "$deb" "$work/unpacked"
changelog="$work/unpacked/usr/share/doc/listlessons/changelog.gz"
if [ -f "$changelog" ]; then
    latest="$(gzip -dc "$changelog" | head -n 1)"
    grep -q "^listlessons ($version) " <<<"$latest" || fail "the changelog's latest entry is not for $version: $latest"
fi
count() { grep -c "$1" <<<"$contents" || true; }
echo "package holds $(count '^\./usr/bin/.') programs and $(count '^\./usr/share/man/man1/.') section 1 pages"
[ "$(count '^\./usr/bin/.')" -eq $((${#programs[@]} + 1)) ] || fail "package holds other programs too"

echo "== lintian"
# Errors and warnings fail; of the notes, those on hardening and on a .comment section left in a
# program fail too, as the release build is meant to have none.
status=0
report="$(lintian --allow-root --display-info --fail-on error,warning "$deb" 2>&1)" || status=$?
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] || fail "lintian reports an error or a warning (status $status)"
if grep -E 'hardening-|binary-has-unneeded-section' <<<"$report" >/dev/null; then
    fail "lintian finds the programs built without the release hardening or with a .comment section"
fi

if [ "$failures" -gt 0 ]; then
    echo "check_package: $failures failed" >&2
    exit 1
fi
echo "check_package: all passed"
