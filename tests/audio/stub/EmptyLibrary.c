/* A shared library that stands in for one of FFmpeg's under its soname and has none of its
   functions: with it first on the library path, FFmpeg's table cannot be filled. */
int engine_test_empty_library = 0;
