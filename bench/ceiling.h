// Passes that only read the lanes of a line, for the benchmark's ceiling.
#pragma once

#include <cstdint>
#include <vector>

// Reads every lane before position i of line and gives their sum.
using Reader = std::int32_t (*)(const void *line, std::int32_t i);

// The passes that read lanes of lane_bytes bytes at a width of bits, in 1,
// 2, 4 and 8 running sums; none for a width of 0, the plain loop.
std::vector<Reader> readers(int bits, int lane_bytes);

// A pass that reads the same bytes as lanes of lane_bytes bytes.
struct ByteReader {
    Reader read;
    int lane_bytes;
};

// The passes that read bytes in lanes of 1, 2, 4 and 8 bytes, at every
// vector width that this processor has, in 1, 2, 4 and 8 running sums.
std::vector<ByteReader> byte_readers();
