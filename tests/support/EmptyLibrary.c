/* A shared library that stands in for one the engine opens on first use, under its soname, and
   has none of its functions: with it first on the library path, that library's table cannot be
   filled (tests/CMakeLists.txt makes one for libavformat and one for libWPEWebKit). */
int engine_test_empty_library = 0;
