# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Usage: source tools/setup.sh; ensure_packages; configure_and_build TARGET...

PACKAGES=(g++ cmake ninja-build pkg-config
    qt6-base-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
    libsdl2-dev libpugixml-dev
    libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils fonts-noto-cjk fonts-dejavu-core)

BUILD_DIR="${BUILD_DIR:-build}"

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build "$BUILD_DIR" "$@"
}
