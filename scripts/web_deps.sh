#!/usr/bin/env bash
# Installs what the browser build needs and builds its two source dependencies once:
#   emscripten (Debian's, used offline with its frozen system-library cache), node, chromium (tests), the
#   font and the header-only libraries;
#   SDL 2 and Bullet from Debian's source packages, built with emcmake into build/web-deps/prefix.
# Debian's emscripten cannot fetch its SDL port here, so SDL comes from source like Bullet.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/web-deps
prefix=$deps/prefix
export NODE_PATH=/usr/share/nodejs
jobs=${WEB_JOBS:-4}

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# The header-only libraries' Debian headers are used as they are (cmake/WebDependencies.cmake).
packages=(emscripten nodejs binaryen lld llvm clang chromium dpkg-dev cmake ninja-build python3 fonts-dejavu-core
  nlohmann-json3-dev libglm-dev libcli11-dev libstb-dev libtinygltf-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || {
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  }
fi

[ -f "$prefix/.built" ] && exit 0

# Source packages need a deb-src entry; add one beside the binary entries when there is none.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Enabling Debian source packages (deb-src)"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  "${as_root[@]}" apt-get update
fi

mkdir -p "$deps"
cd "$deps"
[ -d sdl2 ] || { apt-get source --download-only libsdl2 >/dev/null && dpkg-source -x libsdl2_*.dsc sdl2 >/dev/null; }
[ -d bullet ] || { apt-get source --download-only bullet >/dev/null && dpkg-source -x bullet_*.dsc bullet >/dev/null; }

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  emcmake cmake -S sdl2 -B sdl2-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF >sdl2-configure.log
  cmake --build sdl2-build -j "$jobs" >sdl2-build.log
  cmake --install sdl2-build >/dev/null
fi
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  emcmake cmake -S bullet -B bullet-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >bullet-configure.log
  cmake --build bullet-build -j "$jobs" --target BulletCollision BulletDynamics LinearMath >bullet-build.log
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp bullet-build/src/BulletCollision/libBulletCollision.a bullet-build/src/BulletDynamics/libBulletDynamics.a \
     bullet-build/src/LinearMath/libLinearMath.a "$prefix/lib/"
  (cd bullet/src && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi
touch "$prefix/.built"
