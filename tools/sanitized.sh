# Sourced by tools/test --asan and tools/fuzz: the one sanitized build folder they share (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation, so the
# engine libraries are compiled once for the tests and the fuzz programs) and the sanitizers'
# options. Expects $root.
sanitized_build=build/sanitize

sanitized_configure() {
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/$sanitized_build" -G Ninja -DENGINE_ASAN=ON \
        -DENGINE_FUZZ=ON -DENGINE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# intercept_tls_get_addr=0: the sanitizer runtime records a thread's dynamic TLS blocks from
# __tls_get_addr, and for a block that starts 16 bytes past a page it takes the 16 bytes before it
# for a header of an old C library (its start and size). This library keeps no such header, so where
# the heap hands a dynamically loaded library's TLS block such an address, the leak check at exit
# scans a garbage range and its thread tracer dies of SIGSEGV ("LeakSanitizer has encountered a
# fatal error") in a run that found nothing. The C library allocates these blocks on the heap and
# the thread's vector of them stays reachable, so the check sees what they hold without the record.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp:${UBSAN_OPTIONS:-}"
# llvmpipe's rasterizer threads made LeakSanitizer's tracer crash at exit now and again, so under
# the sanitizers llvmpipe rasterizes on the calling thread.
export LP_NUM_THREADS=0
symbolizer="$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | head -1 || true)"
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
