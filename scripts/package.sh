#!/usr/bin/env bash
# Builds the Debian packages with cpack, checks each with lintian, installs them on this
# machine in dependency order, runs what they hold, then removes them again.
#   1. the runtime library and the tool alone: a spin job and a lite browse of a loopback
#      page, with no Qt WebEngine library mapped; the webengine engine names its package;
#   2. the webengine engine's package: the same browse with webengine;
#   3. the development files, the gallery and the Designer plugin: the installed example
#      programs build against the installed package and run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/build.sh
rm -f build/*.deb build/*.ddeb
(cd build && cpack -G DEB >/dev/null)
soversion=$(sed -n 's/^project(Zelkit VERSION \([0-9]*\)\.\([0-9]*\).*/\1.\2/p' CMakeLists.txt)
version=$(sed -n 's/^project(Zelkit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb() { echo "build/$1_${version}_$(dpkg --print-architecture).deb"; }
runtime=libzelkit$soversion
webengine=libzelkit-webengine$soversion
packages=("$runtime" zelkit "$webengine" libzelkit-dev zelkit-gallery zelkit-designer-plugin)
for p in "${packages[@]}"; do
  test -f "$(deb "$p")" || { echo "package: $p was not built" >&2; exit 1; }
  printf 'package: %-24s %6s KiB installed, depends: %s\n' "$p" \
    "$(dpkg-deb --field "$(deb "$p")" Installed-Size)" "$(dpkg-deb --field "$(deb "$p")" Depends)"
done

# lintian: no error in any package (warnings are printed).
lintian_rc=0
lintian_out=$(lintian --fail-on error build/*.deb 2>&1) || lintian_rc=$?
grep -v 'running with root privileges' <<<"$lintian_out" || true
if [ "$lintian_rc" -ne 0 ] || grep -q '^E:' <<<"$lintian_out"; then
  echo "package: lintian reports errors (exit $lintian_rc)" >&2
  exit 1
fi
# Only the webengine package and the gallery, which shows both engines, need Qt WebEngine.
for p in "$runtime" zelkit libzelkit-dev zelkit-designer-plugin; do
  if dpkg-deb --field "$(deb "$p")" Depends | grep -qi webengine; then
    echo "package: $p depends on Qt WebEngine" >&2
    exit 1
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
site_pid=
cleanup() {
  [ -z "$site_pid" ] || kill "$site_pid" 2>/dev/null || true
  "${sudo_cmd[@]}" apt-get remove -y -qq "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
install_packages() {
  local files=()
  for p in "$@"; do files+=("./$(deb "$p")"); done
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${files[@]}" >/dev/null
}

# A loopback site serving the installed examples.
/usr/bin/python3 -u -m http.server --bind 127.0.0.1 0 --directory /tmp >"$work/site.log" 2>&1 &
site_pid=$!

# 1. The runtime library and the tool alone.
install_packages "$runtime" zelkit
test "$(/usr/bin/zelkit --version)" = "zelkit $version"
variant=$(printf '{Hello|Hello}, {world|world}!' | /usr/bin/zelkit spin)
test "$variant" = "Hello, world!"
dpkg-deb --field "$(deb "$runtime")" Depends | grep -q libcurl
/usr/bin/zelkit demo | grep -q '^BatchComplete'
examples=/usr/share/doc/zelkit/examples
test -f "$examples/engines/sample-search.engine"
test -f "$examples/batch/signup.batch"
cp "$examples/batch/signup.html" "$work/page.html"
chmod 755 "$work"
for _ in $(seq 100); do grep -q 'port [0-9]' "$work/site.log" && break; sleep 0.1; done
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/site.log" | head -1)
page="http://127.0.0.1:$port/$(basename "$work")/page.html"
LD_DEBUG=files /usr/bin/zelkit browse "$page" fields >"$work/links" 2>"$work/loaded"
test -s "$work/links"
if grep -q 'libQt6WebEngine' "$work/loaded"; then
  echo "package: the tool alone maps a Qt WebEngine library" >&2
  exit 1
fi
if /usr/bin/zelkit browse "$page" --engine webengine fields >/dev/null 2>"$work/missing"; then
  echo "package: the webengine engine ran without its package" >&2
  exit 1
fi
grep -q "$webengine" "$work/missing" || {
  echo "package: without its package the webengine engine does not say which to install:" >&2
  cat "$work/missing" >&2
  exit 1
}

# 2. The webengine engine's package: the same page through Chromium.
install_packages "$webengine"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work/cache
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
/usr/bin/zelkit browse "$page" --engine webengine fields >"$work/links-webengine"
diff "$work/links" "$work/links-webengine"

# 3. The development files, the gallery and the Designer plugin.
install_packages libzelkit-dev zelkit-gallery zelkit-designer-plugin
if ldd /usr/bin/zelkit-gallery | grep -q "not found"; then
  echo "package: zelkit-gallery misses a library" >&2
  exit 1
fi
plugin=$(dpkg -L zelkit-designer-plugin | grep '/designer/libzelkit_designer.so$')
qt_plugins=$(qmake6 -query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
case "$plugin" in "$qt_plugins"/designer/*) ;;
  *) echo "package: the Designer plugin is not in Qt's plugin folder: $plugin" >&2; exit 1 ;;
esac
if ldd "$plugin" | grep -q "not found"; then
  echo "package: the Designer plugin misses a library" >&2
  exit 1
fi
# Every installed file lies in Debian's folders: libraries in the multiarch folder.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for p in "${packages[@]}"; do
  if dpkg -L "$p" | grep -E '^/usr/lib/[^/]+$' | grep -v "^/usr/lib/$multiarch$"; then
    echo "package: $p installs outside /usr/lib/$multiarch" >&2
    exit 1
  fi
done
cmake -S "$examples/programs" -B "$work/programs" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/programs" -j "$(nproc)" >/dev/null
"$work/programs/example_spin_text" >/dev/null
echo "package: built, checked, installed, ran and removed"
