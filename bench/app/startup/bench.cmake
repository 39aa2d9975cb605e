# Start-up of engine-play on the sample game (to its first drawn frame, headless) against a bare
# SDL + EGL program that opens the same view and draws one cleared frame, in the same run.
pkg_check_modules(BENCH_STARTUP_GL REQUIRED IMPORTED_TARGET sdl2 egl glesv2)
add_executable(startup-baseline ${CMAKE_CURRENT_LIST_DIR}/BareFirstFrame.cpp)
target_compile_options(startup-baseline PRIVATE ${ENGINE_WARNINGS})
target_link_libraries(startup-baseline PRIVATE PkgConfig::BENCH_STARTUP_GL)
engine_bench(NAME startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
add_dependencies(bench_startup engine-play startup-baseline)
target_compile_definitions(bench_startup PRIVATE BENCH_STARTUP_PLAY="$<TARGET_FILE:engine-play>"
    BENCH_STARTUP_BARE="$<TARGET_FILE:startup-baseline>"
    BENCH_STARTUP_GAME="${PROJECT_SOURCE_DIR}/samples/starfall")
