// The spreads of a line, its tallest height less its shortest, on either
// side of each change of the width of the scan's lanes (a byte holds 255,
// two bytes 65535), and the widest that heights of 1 to 2147483647 make.
#pragma once

#include <cstdint>

inline constexpr std::int64_t lane_edges[] = {0, 255, 256, 65535, 65536, 2147483646};
