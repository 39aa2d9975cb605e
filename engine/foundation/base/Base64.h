// base64Decode: decoding of byte data embedded in text (particle textures, tile-map layers,
// sprites given as base64 text).
#pragma once

namespace engine {

// Decodes base64 text (RFC 4648 alphabet) into a new malloc-ed buffer of inLength * 3 / 4 + 1
// bytes that the caller frees, and returns the number of bytes decoded. Characters outside the
// alphabet (line breaks, blanks) are skipped and decoding stops at the first "=". A final group
// of a single character cannot be decoded: the call then reports it, sets out to null and
// returns 0. Without a "=", a trailing partial group is dropped.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace engine
