# Property-list reading against tinyxml2 parsing the same sprite sheet.
engine_bench(NAME plist SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlistBench.cpp DEPS engine_platform)
