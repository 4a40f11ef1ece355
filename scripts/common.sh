# Shared by run.sh and test.sh: Debian packages, configuration and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build and the tests need, as Debian 12 packages. Packages
# only the benchmarks use are installed by scripts/bench.sh.
PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev
  zlib1g-dev lzma-dev libsnappy-dev libjpeg-dev libpng-dev libsquish-dev
  libogg-dev libvorbis-dev libtheora-dev
  libbullet-dev librecast-dev libsqlite3-dev unixodbc-dev libsqliteodbc libsodium-dev
  libfreetype-dev fonts-liberation fonts-dejavu-core
  libgmp-dev
  libmimalloc-dev
  libassimp-dev
  python3
)

die() { echo "error: $*" >&2; exit 1; }

# ensure_packages [extra package...]: the build's packages and the extras.
ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "packages missing (${missing[*]}) and not root: install them with apt-get"
    sudo=(sudo -n)
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
    "${sudo[@]}" apt-get update -q </dev/null || die "apt-get update failed"
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null \
      || die "apt-get could not install: ${missing[*]}"
  fi
  for p in "${missing[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || die "package $p is still missing"
  done
}

# configure_and_build <build dir> <cmake args...>
#   Configures every time (quick when nothing changed), so that changed
#   arguments take effect in an existing build folder. MV_JOBS, when set,
#   limits the parallel jobs (on a machine shared with other builds).
configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null || die "CMake configuration failed (run it again without >/dev/null to see why)"
  cmake --build "$dir" ${MV_JOBS:+-j "$MV_JOBS"} -- -k 0 || die "build failed (see above)"
}
