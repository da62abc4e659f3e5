#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run Zelkit.
# Idempotent: when every package is already present it returns at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git curl
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev libgl-dev qt6-tools-dev qt6-tools-dev-tools
  libgumbo-dev libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev
  python3-pyftpdlib python3-mechanize fonts-dejavu-core
  clang-format clang libclang-rt-14-dev python3-openssl
  doxygen parallel lintian
  slurm-wlm munge
  pybind11-dev python3-pybind11 python3-dev python3-pytest python3-distributed
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
