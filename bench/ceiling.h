// Passes that only read the lanes of a line, or only compare them, for the
// benchmark's ceilings.
#pragma once

#include <cstdint>
#include <vector>

// A pass over the lanes before position i of line: gives what it kept of
// them, so that no pass can be left out.
using Pass = std::int32_t (*)(const void *line, std::int32_t i);

// The passes that read lanes of lane_size bytes at a width of bits, in 1,
// 2, 4 and 8 running sums; none for a width of 0, the plain loop.
std::vector<Pass> readers(int bits, int lane_size);

// A pass that reads the same bytes as lanes of lane_size bytes.
struct ByteReader {
    Pass read;
    int lane_size;
};

// The passes that read bytes in lanes of 1, 2, 4 and 8 bytes, at every
// vector width that this processor has, in 1, 2, 4 and 8 running sums.
std::vector<ByteReader> byte_readers();

// The passes that make the compares that a count in lanes of lane_size
// bytes at a width of bits makes, and keep their results, in 1, 2, 4 and 8
// running results; none for a width of 0, the plain loop.
std::vector<Pass> comparers(int bits, int lane_size);
