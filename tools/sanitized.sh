# Sourced by tools/test --asan and tools/fuzz: the one sanitized build folder they share (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation, so the
# engine libraries are compiled once for the tests and the fuzz programs) and the sanitizers'
# options. Expects $root.
sanitized_build=build/sanitize

sanitized_configure() {
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/$sanitized_build" -G Ninja -DENGINE_ASAN=ON \
        -DENGINE_FUZZ=ON -DENGINE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp:${UBSAN_OPTIONS:-}"
# llvmpipe's rasterizer threads made LeakSanitizer's tracer crash at exit now and again, so under
# the sanitizers llvmpipe rasterizes on the calling thread.
export LP_NUM_THREADS=0
symbolizer="$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | head -1 || true)"
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
