#!/usr/bin/env bash
# Builds the Debian package with cpack, installs it on this machine, runs the
# installed tool and a small job with it, then removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -f build/zelkit_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/zelkit_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq zelkit >/dev/null' EXIT

# The installed files, from the system's own folders.
test "$(/usr/bin/zelkit --version)" = "zelkit $(sed -n 's/^project(Zelkit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
variant=$(printf '{Hello|Hello}, {world|world}!' | /usr/bin/zelkit spin)
test "$variant" = "Hello, world!"
if ldd /usr/bin/zelkit-gallery | grep -q "not found"; then
  echo "package: zelkit-gallery misses a library" >&2
  exit 1
fi
echo "package: installed, ran and removed"
