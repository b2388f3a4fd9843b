# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Usage: source tools/setup.sh; ensure_packages; configure_and_build TARGET...

PACKAGES=(g++ cmake ninja-build pkg-config
    qt6-base-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
    libsdl2-dev libpugixml-dev libass-dev
    libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils fonts-noto-cjk fonts-dejavu-core
    dbus-daemon dbus-session-bus-common
    clang-format librsvg2-bin desktop-file-utils appstream dpkg-dev file qt6-tools-dev qt6-l10n-tools
    qt6-translations-l10n openssh-server openssh-client parallel rsync)

BUILD_DIR="${BUILD_DIR:-build}"
SANITIZE_BUILD_DIR="${SANITIZE_BUILD_DIR:-build-sanitize}"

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

# The same build with AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz smoke test
# joins its tests.
configure_and_build_sanitized() {
    cmake -S . -B "$SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
        >/dev/null && cmake --build "$SANITIZE_BUILD_DIR" "$@"
}

# Run-time options of the sanitizer build, for its build (test discovery runs the tests)
# and its runs. Leak detection is off: the media libraries are loaded at run time and keep
# allocations past their unload, which the leak check can only report as unknown modules.
sanitizer_environment() {
    export ASAN_OPTIONS=detect_leaks=0
    export UBSAN_OPTIONS=print_stacktrace=1
}
