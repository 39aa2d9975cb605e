// The engine's property-list reader (XML and binary "bplist00") and XML writer. Files come from
// other tools (sprite-sheet packers, scripts, editors), so the reader checks every byte it is
// given: structure, bounds, nesting depth and entities; numbers are read and written in the "C"
// locale whatever the process locale is.
//
// Conversion into Value: strings to STRING, booleans to BOOLEAN, integers to INTEGER (32-bit
// conversion), XML reals and 8-byte binary reals to DOUBLE, 4-byte binary reals to FLOAT,
// dictionaries to MAP and arrays to VECTOR. Dates, data, UIDs and sets make no entry.
// Writing is the reverse; NONE, BYTE and INT_KEY_MAP values are left out. Dictionary keys are
// written in byte order so that the same map always gives the same file.
#pragma once

#include "foundation/base/Value.h"

#include <cstddef>
#include <string>

namespace engine {
namespace plist {

// Parses a whole property list held in memory. On success `out` receives the root value and
// true is returned; otherwise `out` is left as it was and `error` gets a one-line reason
// (with the line number for XML).
bool read(const char* bytes, size_t size, Value& out, std::string& error);

// Serialises a dictionary or an array as an XML property list. Fails (with a reason) when a
// string or key is not valid UTF-8 or holds a control character that XML 1.0 cannot carry.
bool writeXml(const ValueMap& root, std::string& out, std::string& error);
bool writeXml(const ValueVector& root, std::string& out, std::string& error);

} // namespace plist
} // namespace engine
