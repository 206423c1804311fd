#!/usr/bin/env bash
# The Debian package as a user gets it:
#
#     tests/package/check_package.sh SOURCE_DIR WORK_DIR VERSION
#
# Builds the programs alone in Release (WORK_DIR/build, kept between runs so
# that a second run only rebuilds what changed), makes the package with
# cpack -G DEB and checks it without installing it: lintian finds no error
# and no warning; its control fields, with the revision of the package's
# changelog; that it holds exactly the programs, their compressed man pages
# and the documents; that its dependencies are runtime libraries this
# machine has; that the programs load the system's shared libraries and
# carry the hardening of dpkg-buildflags; that the man pages are clean for
# mandoc -Tlint and format without a groff warning; and that the programs
# extracted into an empty root run from there: each answers --version, and
# karvo-demo makes a menu outside the source tree that karvo-menu lists.
set -euo pipefail
# A command that stops the script says so, rather than ending it in silence.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND ended with status $?"' ERR
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR VERSION" >&2; exit 2; }
src=$(cd "$1" && pwd)
work=$2
version=$3
# The package's version: the project's, and the revision of the latest
# entry of the package's changelog.
deb_version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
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
# The optimised build a distribution makes is as free of warnings as the
# checked debug build.
if grep -q 'warning:' "$work/build.log"; then
  grep -B2 -A8 'warning:' "$work/build.log" | head -60
  fail "the release build gives warnings"
fi
rm -f "$build"/karvo_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
debs=("$build"/karvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single karvo_*.deb in $build"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# lintian, as Debian's archive runs it, and pedantic: an error or a warning
# fails; the pedantic and informational tags are shown.
lintian_out=$(lintian --pedantic --info --fail-on error,warning "$deb" 2>"$work/lintian.err") ||
  fail "lintian:$(sed 's/^/  /' <<<"$lintian_out"; grep -v 'root privileges' "$work/lintian.err" | sed 's/^/  /')"
[ -z "$lintian_out" ] || echo "lintian notes:"$'\n'"$lintian_out"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = karvo ] || fail "Package is '$(field Package)'"
[ "${deb_version%-*}" = "$version" ] ||
  fail "packaging/debian/changelog's latest entry is $deb_version, the project's version is $version"
[ "$(field Version)" = "$deb_version" ] || fail "Version is '$(field Version)', the changelog's is $deb_version"
[ "$(basename "$deb")" = "karvo_${deb_version}_$(dpkg --print-architecture).deb" ] || fail "named $(basename "$deb")"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Description Homepage; do
  [ -n "$(field $f)" ] || fail "no $f"
done
case "$(field Maintainer) $(field Homepage)" in
  *example.* | *.invalid* | *localhost*) fail "a placeholder among '$(field Maintainer)' '$(field Homepage)'" ;;
esac

# Dependencies: the C library, and the package of every shared library a
# program loads (libsodium and SQLite too where they are not linked in);
# every one a runtime package (no -dev, nothing of the build) that this
# machine has, so that dpkg -i finds them.
depends=$(field Depends)
echo "depends: $depends"
grep -q "\blibc6" <<<"$depends" || fail "Depends names no libc6"
for prog in karvo karvo0 karvosh karvo-menu karvo-demo; do
  for soname in $(readelf -d "$build/bin/$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # awk reads to the end, so that ldconfig never writes into a closed pipe.
    lib=$(ldconfig -p | awk -v n="$soname" '$1 == n && !found { print $NF; found = 1 }')
    pkg=$({ dpkg -S "$lib" || dpkg -S "$(readlink -f "$lib")"; } 2>/dev/null | head -1 | cut -d: -f1 || true)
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

# Contents: exactly the five programs, their man pages, the documents and
# the answers to lintian, nothing of the tests or benchmarks.
want="./usr/bin/karvo
./usr/bin/karvo-demo
./usr/bin/karvo-menu
./usr/bin/karvo0
./usr/bin/karvosh
./usr/share/doc/karvo/README.md.gz
./usr/share/doc/karvo/changelog.Debian.gz
./usr/share/doc/karvo/changelog.gz
./usr/share/doc/karvo/copyright
./usr/share/lintian/overrides/karvo
./usr/share/man/man1/karvo-demo.1.gz
./usr/share/man/man1/karvo-menu.1.gz
./usr/share/man/man1/karvo.1.gz
./usr/share/man/man1/karvo0.1.gz
./usr/share/man/man1/karvosh.1.gz"
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
[ "$got" = "$want" ] || fail "contents differ:$(diff <(echo "$want") <(echo "$got") | sed 's/^/  /')"
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 ~ /usr\/bin\// && $1 != "-rwxr-xr-x" {print "FAIL: mode " $1 " of " $6; exit 1}' ||
  failures=$((failures + 1))

# The package unpacked into a clean root; the programs run from there.
root=$work/root
rm -rf "$root" "$work/menu" "$work/names.db"
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
loaded=""
for p in karvo karvo0 karvosh karvo-menu karvo-demo; do
  libs=$(ldd "$bin/$p" 2>&1) || fail "ldd $p: $libs"
  missing=$(grep 'not found' <<<"$libs" || true)
  [ -z "$missing" ] || fail "$p needs what is not there: $missing"
  # The C library and the C++ runtime are the system's, shared.
  for lib in libc.so.6 libstdc++.so.6; do
    grep -q "^[[:space:]]*$lib => /" <<<"$libs" || fail "$p does not load the shared $lib:$(sed 's/^/  /' <<<"$libs")"
  done
  loaded+=$libs$'\n'
  out=$("$bin/$p" --version 2>&1) || fail "$p --version ended with $?"
  [ "$out" = "$p (KARVO) $version" ] || fail "$p --version says '$out'"
done
# libsodium, SQLite and tinfo too, each by the programs that use it.
for lib in libsodium.so libsqlite3.so libtinfo.so; do
  grep -q "^[[:space:]]*$lib[.0-9]* => /" <<<"$loaded" || fail "no program loads the shared $lib"
done

# (A grep -q that reads a pipe may end before the writer, which pipefail
# would count as a failure; so what is searched is read whole first.)

# Hardening, read from each program: a position-independent executable,
# relocations read-only (relro) and bound at the start (BIND_NOW), the
# stack protector's and _FORTIFY_SOURCE's checked functions among its
# imports.
for p in karvo karvo0 karvosh karvo-menu karvo-demo; do
  f=$bin/$p
  dynamic=$(readelf -dW "$f")
  imports=$(readelf --dyn-syms -W "$f" | awk '$7 == "UND" {print $8}')
  grep -q 'Type: *DYN' <(readelf -hW "$f") && grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$p is no PIE"
  grep -q GNU_RELRO <<<"$(readelf -lW "$f")" || fail "$p has no relro segment"
  grep -Eq 'FLAGS.*BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "$p is not linked with BIND_NOW"
  grep -q '^__stack_chk_fail@' <<<"$imports" || fail "$p has no stack protector"
  grep -Eq '^__[a-z0-9_]+_chk@' <<<"$(grep -v '^__stack_chk_fail@' <<<"$imports")" ||
    fail "$p calls no checked function of _FORTIFY_SOURCE"
  if grep -q ' \.comment ' <<<"$(readelf -SW "$f")"; then fail "$p keeps its .comment section"; fi
done

# The documents: the licence in Debian's machine-readable form, the
# project's changelog and the package's, each with the version on top.
doc=$root/usr/share/doc/karvo
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable form"
grep -q '^License: Expat' "$doc/copyright" || fail "copyright names no licence"
cmp -s <(sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//' | tr -s ' \n' ' ') \
  <(sed -n '/^Permission/,$p' "$src/LICENSE" | tr -s ' \n' ' ') || fail "copyright's licence text is not LICENSE's"
[ "$(zcat "$doc/changelog.gz" | grep -m1 '^## ' | cut -d' ' -f2)" = "$version" ] ||
  fail "changelog.gz does not begin with $version"
[ "$(zcat "$doc/changelog.Debian.gz" | head -1 | cut -d' ' -f2)" = "($deb_version)" ] ||
  fail "changelog.Debian.gz does not begin with $deb_version"

# The man pages, as man and mandoc read them: compressed with gzip -9n, no
# mandoc -Tlint message, no groff warning, no source line over 80
# characters, the version and an ISO date on the title line, each naming
# its program.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  text=$(zcat "$page")
  # The gzip header: no name, no time (-n), the most compression (-9).
  [ "$(od -An -tu1 -j3 -N6 "$page" | xargs)" = "0 0 0 0 0 2" ] || fail "$name.1.gz is not made with gzip -9n"
  lint=$(mandoc -Tlint -W all "$page" 2>&1) || fail "mandoc -Tlint $name.1:"$'\n'"$lint"
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z <<<"$text" 2>&1 || true)
  [ -z "$warnings" ] || fail "$name.1: $warnings"
  long=$(awk 'length > 80 {print FNR}' <<<"$text" | tr '\n' ' ')
  [ -z "$long" ] || fail "$name.1: lines over 80 characters: $long"
  head -1 <<<"$text" | grep -Eq "^\.TH [A-Z0-9-]+ 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"KARVO $version\" " ||
    fail "$name.1's title line: $(head -1 <<<"$text")"
  grep -q "^NAME" <<<"$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man -l $name.1.gz shows no NAME section"
  grep -q "^$name \\\\- " <<<"$text" || fail "$name.1 does not name $name"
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
