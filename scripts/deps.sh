#!/usr/bin/env bash
# Installs the Debian packages lister needs when any of them is missing; packages named as
# arguments (the benchmarks' tools) are added to the list.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libtomlplusplus-dev libcli11-dev libfmt-dev
          libgtest-dev libgmock-dev libbenchmark-dev tmux libcairo2-dev
          libfontconfig-dev fonts-dejavu-core poppler-utils man-db groff dpkg-dev clang-format)
missing=()
packages+=("$@")
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
