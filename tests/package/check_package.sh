#!/usr/bin/env bash
# The Debian package as a user gets it:
#
#     tests/package/check_package.sh SOURCE_DIR WORK_DIR VERSION
#
# Builds the programs alone in Release (WORK_DIR/build, kept between runs so
# that a second run only rebuilds what changed), makes the package with
# cpack -G DEB and checks it without installing it: its control fields, that
# it holds exactly the programs and their man pages, that its dependencies
# are runtime libraries this machine has, that the man pages format without
# a warning, and that the programs extracted into an empty root run from
# there: each answers --version, and karvo-demo makes a menu outside the
# source tree that karvo-menu lists.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR VERSION" >&2; exit 2; }
src=$(cd "$1" && pwd)
work=$2
version=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)
build=$work/build

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The tree is configured as the README's Installing section does it; the
# compiler flags of the build that runs this check are not handed on.
unset CFLAGS CXXFLAGS LDFLAGS
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; exit 1; }
rm -f "$build"/karvo_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
debs=("$build"/karvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single karvo_*.deb in $build"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = karvo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Description; do
  [ -n "$(field $f)" ] || fail "no $f"
done

# Dependencies: the C library, and the package of every shared library a
# program loads (libsodium and SQLite too where they are not linked in);
# every one a runtime package (no -dev, nothing of the build) that this
# machine has, so that dpkg -i finds them.
depends=$(field Depends)
echo "depends: $depends"
grep -q "\blibc6" <<<"$depends" || fail "Depends names no libc6"
for prog in karvo karvo0 karvosh karvo-menu karvo-demo; do
  for soname in $(readelf -d "$build/bin/$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    lib=$(ldconfig -p | awk -v n="$soname" '$1 == n { print $NF; exit }')
    pkg=$({ dpkg -S "$lib" || dpkg -S "$(readlink -f "$lib")"; } 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$pkg" ] || { fail "$prog loads $soname, which no package here holds"; continue; }
    grep -q "\b$pkg\b" <<<"$depends" || fail "$prog loads $soname, but Depends names no $pkg"
  done
done
IFS=',' read -ra deps <<<"$depends"
for d in "${deps[@]}"; do
  name=$(sed -E 's/^ *//; s/[ (].*//' <<<"$d")
  [ -n "$name" ] || continue
  case $name in *-dev | cmake | g++* | pkg-config) fail "build package $name among the dependencies" ;; esac
  dpkg -s "$name" >/dev/null 2>&1 || fail "dependency $name is not installed here"
done

# Contents: exactly the five programs and their man pages, nothing of the
# tests or benchmarks.
want="./usr/bin/karvo
./usr/bin/karvo-demo
./usr/bin/karvo-menu
./usr/bin/karvo0
./usr/bin/karvosh
./usr/share/man/man1/karvo-demo.1
./usr/share/man/man1/karvo-menu.1
./usr/share/man/man1/karvo.1
./usr/share/man/man1/karvo0.1
./usr/share/man/man1/karvosh.1"
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
[ "$got" = "$want" ] || fail "contents differ:$(diff <(echo "$want") <(echo "$got") | sed 's/^/  /')"
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 ~ /usr\/bin\// && $1 != "-rwxr-xr-x" {print "FAIL: mode " $1 " of " $6; exit 1}' ||
  failures=$((failures + 1))

# The package unpacked into a clean root; the programs run from there.
root=$work/root
rm -rf "$root" "$work/menu" "$work/names.db"
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for p in karvo karvo0 karvosh karvo-menu karvo-demo; do
  missing=$(ldd "$bin/$p" 2>&1 | grep 'not found' || true)
  [ -z "$missing" ] || fail "$p needs what is not there: $missing"
  out=$("$bin/$p" --version 2>&1) || fail "$p --version ended with $?"
  [ "$out" = "$p (KARVO) $version" ] || fail "$p --version says '$out'"
done

# The man pages, as man reads them: no groff warning, and each names its
# program.
for page in "$root"/usr/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1 || true)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  name=$(basename "$page" .1)
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man -l $(basename "$page") shows no NAME section"
  grep -q "^$name \\\\- " "$page" || fail "$(basename "$page") does not name $name"
done

# karvo-demo from the unpacked root, in a directory far from the source
# tree, with the unpacked programs first on PATH and a name store of its own.
(
  cd "$work"
  export PATH="$bin:/usr/bin:/bin" KARVO_NAMES="$work/names.db"
  unset KARVO_DRIVES
  out=$(karvo-demo "$work/menu" 2>&1) || { echo "FAIL: karvo-demo: $out"; exit 1; }
  for f in KARVO.CNF KARVO_.0 KARVO_.1 KARVO_.2 1.BAT 2.BAT numro; do
    [ -f "$work/menu/$f" ] || { echo "FAIL: karvo-demo wrote no $f"; exit 1; }
  done
  listing=$(karvo-menu list "$work/menu" 2>&1) || { echo "FAIL: karvo-menu list: $listing"; exit 1; }
  grep -q "Main Menu" <<<"$listing" && grep -q "Tools" <<<"$listing" ||
    { echo "FAIL: the demo menu lists as:"; echo "$listing"; exit 1; }
  again=$(karvo-demo "$work/menu" 2>&1) && { echo "FAIL: a second karvo-demo wrote over the menu: $again"; exit 1; }
  out=$(karvosh /C 'ECHO from the package' 2>&1)
  [ "$out" = "from the package" ] || { echo "FAIL: karvosh /C ECHO says '$out'"; exit 1; }
) || failures=$((failures + 1))

if [ $failures -ne 0 ]; then
  echo "$failures check(s) of $(basename "$deb") failed"
  exit 1
fi
echo "package checks passed"
