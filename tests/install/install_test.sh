#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a user of
# the library finds there: libzelvo.so with its soname links, zelvo.h, the
# pkg-config file and the CMake package. A C program is then built outside
# the tree with `pkg-config --cflags --libs zelvo`, and once more through
# find_package(Zelvo); both run Zelvo_Init/Zelvo_Free.
#
#   install_test.sh BUILD_DIR SOURCE_DIR [EXTRA_CFLAGS]
# EXTRA_CFLAGS is what a consumer of this build needs on top (the
# AddressSanitizer flag for a sanitised build).
set -euo pipefail
build=$1 consumer_src=$2/tests/install/consumer extra=${3:-}

prefix=$(mktemp -d /tmp/zelvo-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

pc=$(find "$prefix" -name zelvo.pc -path '*/pkgconfig/*')
[ -n "$pc" ] || fail "no zelvo.pc under the prefix"
libdir=$(dirname "$(dirname "$pc")")
[ -f "$prefix/include/zelvo.h" ] || fail "no include/zelvo.h"
[ -f "$libdir/cmake/Zelvo/ZelvoConfig.cmake" ] || fail "no ZelvoConfig.cmake"
[ -f "$libdir/cmake/Zelvo/ZelvoConfigVersion.cmake" ] || fail "no ZelvoConfigVersion.cmake"

# libzelvo.so -> libzelvo.so.1 -> libzelvo.so.1.x.y, soname libzelvo.so.1.
[ -L "$libdir/libzelvo.so" ] || fail "libzelvo.so is not a link"
[ "$(readlink "$libdir/libzelvo.so")" = libzelvo.so.1 ] || fail "libzelvo.so does not point at libzelvo.so.1"
[ -L "$libdir/libzelvo.so.1" ] || fail "libzelvo.so.1 is not a link"
real=$(readlink "$libdir/libzelvo.so.1")
[[ $real =~ ^libzelvo\.so\.1\.[0-9]+\.[0-9]+$ ]] && [ -f "$libdir/$real" ] || fail "libzelvo.so.1 points at '$real'"
soname=$(objdump -p "$libdir/$real" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = libzelvo.so.1 ] || fail "soname is '$soname'"

export PKG_CONFIG_PATH=$(dirname "$pc")
flags=$(pkg-config --cflags --libs zelvo) || fail "pkg-config does not know zelvo"
[ "$(pkg-config --modversion zelvo)" = "$(sed -n 's/^Version: //p' "$pc")" ] || fail "pkg-config version"
work=$prefix/work
mkdir -p "$work"
# shellcheck disable=SC2086
cc -std=c11 -Wall -Werror $extra "$consumer_src/consumer.c" -o "$work/pc-consumer" $flags \
  || fail "the consumer does not build with pkg-config's flags ($flags)"
LD_LIBRARY_PATH=$libdir "$work/pc-consumer" || fail "the pkg-config consumer failed"

cmake -S "$consumer_src" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" > "$work/cmake.log" 2>&1 \
  && cmake --build "$work/cmake" >> "$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "find_package(Zelvo) consumer does not build"; }
"$work/cmake/consumer" || fail "the CMake consumer failed"
echo "install_test: prefix layout, pkg-config and CMake package consumers all fine"
