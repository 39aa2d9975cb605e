// The bounded JSON reader and its small-file helpers. The application shell (the command bridge,
// the local store, the analytics client, the notification store) and the asset manager's
// manifests read JSON that comes from scripts, from files in the writable path or from a server,
// so every text is size- and depth-checked before it is parsed. Writers replace their files with the
// file utilities' writeFileAtomically, so that a crash never leaves half a file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace shelljson {

// Texts and files above this many bytes are refused before anything is parsed.
constexpr size_t kMaxJsonBytes = 1u << 20;
// Nesting deeper than this is refused: the writer recurses once per level.
constexpr int kMaxJsonDepth = 64;

// True when arrays and objects in the JSON text `text` nest at most `limit` deep (brackets
// inside strings do not count). Checked before parsing: rapidjson's iterative parser copes with
// any depth, but its writer and the code that walks a document recurse once per level.
bool depthWithin(const std::string& text, int limit);

// Parses `text` into `doc`. False (with the reason) for text that is too large, too deep or not
// JSON; `doc` is then left as a null value.
bool parse(const std::string& text, rapidjson::Document& doc, std::string* reason = nullptr);

// Reads and parses a whole file. False with the reason when it is missing ("missing"), too
// large, unreadable or not JSON.
bool readFile(const std::string& path, rapidjson::Document& doc, std::string* reason = nullptr);

// Compact JSON of a value.
std::string stringify(const rapidjson::Value& value);

// The member `key` of an object, or null when `object` is not an object or has no such member.
const rapidjson::Value* member(const rapidjson::Value* object, const char* key);

// A value as the platform's text form: strings as they are, numbers in their shortest decimal
// form ("C" locale), booleans as "1" or "0", null as "<null>", arrays and objects as compact JSON.
// Nothing for a missing value.
std::optional<std::string> text(const rapidjson::Value* value);

// A value as the platform's integer conversion reads it: a number cut toward zero and held in
// the 32-bit range, a string by its leading decimal integer (blanks and a sign allowed, 0 when
// there are no digits), a boolean as 1 or 0, anything else (and a missing value) as 0.
int intValue(const rapidjson::Value* value);

} // namespace shelljson
} // namespace engine
