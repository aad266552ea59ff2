#!/bin/sh
# Builds the release packages: a .tar.gz for this architecture and a .deb.
# They are left in build-package/ and their names printed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"
"$root/scripts/install-deps.sh" $BUILD_PACKAGES $PACKAGE_PACKAGES
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=OFF -DQUILLO_STATIC=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillo
(cd "$build" && cpack -G "TGZ;DEB" >/dev/null)
ls "$build"/quillo*.tar.gz "$build"/quillo*.deb
