// The glyph strip the statistics overlay's atlas labels cut their characters from: a PNG held in
// the program (12 x 32 cells, the characters from "." to "~"), so that the overlay needs no file.
#pragma once

namespace engine {

const unsigned char* getStatsImageData();
int getStatsImageDataLength();

} // namespace engine
