#!/bin/sh
# Builds the door and starts it in LOCAL mode on a fresh copy of demo/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"
"$root/scripts/install-deps.sh" $BUILD_PACKAGES $RUN_PACKAGES
cmake -S "$root" -B "$root/build-demo" -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=OFF >/dev/null
cmake --build "$root/build-demo" -j"$(nproc)" --target quillo
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillo-demo-XXXXXX")
cp -R "$root/demo/." "$scratch/"
echo "Demo library copied to $scratch"
cd "$scratch"
exec "$root/build-demo/quillo" LOCAL
