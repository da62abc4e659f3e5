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
# Transfers open the system's libcurl when they start: the demo harvests and signs up over HTTP.
dpkg-deb --field "$deb" Depends | grep -q libcurl
/usr/bin/zelkit demo | grep -q '^BatchComplete'
if ldd /usr/bin/zelkit-gallery | grep -q "not found"; then
  echo "package: zelkit-gallery misses a library" >&2
  exit 1
fi
# The Designer plugin sits where the system's Qt looks for it and finds its library.
plugin=$(dpkg -L zelkit | grep '/designer/libzelkit_designer.so$' || true)
if [ -n "$plugin" ]; then
  case "$plugin" in "$(qmake6 -query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"/designer/*) ;;
    *) echo "package: the Designer plugin is not in Qt's plugin folder: $plugin" >&2; exit 1 ;;
  esac
  if ldd "$plugin" | grep -q "not found"; then
    echo "package: the Designer plugin misses a library" >&2
    exit 1
  fi
fi
echo "package: installed, ran and removed"
