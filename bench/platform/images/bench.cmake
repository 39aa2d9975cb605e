# 512 x 512 PNG and JPEG files decoded through engine::Image against libpng and libjpeg called
# directly, and loaded through the texture cache's loader thread against one by one.
pkg_check_modules(IMAGES_BENCH_PNG REQUIRED IMPORTED_TARGET libpng16)
pkg_check_modules(IMAGES_BENCH_JPEG REQUIRED IMPORTED_TARGET libjpeg)
engine_bench(NAME images SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImagesBench.cpp
    DEPS engine_platform PkgConfig::IMAGES_BENCH_PNG PkgConfig::IMAGES_BENCH_JPEG)
