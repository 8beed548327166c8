#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (core and windows, headless).
#   --sanitize   builds into build-sanitize/ with AddressSanitizer and
#                UndefinedBehaviorSanitizer (float-cast-overflow included), any
#                finding ending the test that met it, and runs the suite there.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
    case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
    esac
done
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
if [ "$sanitize" = 1 ]; then
    flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
    [ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build build-sanitize
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-sanitize
else
    bash scripts/build.sh
    cd build
fi
ctest --output-on-failure --timeout 1800 -j2
