// Passes that only read the lanes of a line, or only compare them, for the
// benchmark's ceilings, each a form with its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The distances, in bytes, at which passes that read ahead ask the
// processor for the bytes they will read: a page of 4 KiB, and four.
constexpr std::int32_t read_aheads[] = {4096, 16384};

// A pass over the lanes before position i of line: gives what it kept or
// counted of them, so that no pass can be left out.
using Pass = std::int32_t (*)(const void *line, std::int32_t i);

// A form of a pass, as the tables name it, and the size of the lanes it
// takes the line in (a byte reader may take a line in lanes other than the
// line's own; 0 where it takes the line's).
struct Form {
    std::string name;
    Pass count;
    int lane_size = 0;
};

// The passes that read lanes of lane_size bytes at a width of bits, in 1,
// 2, 4 and 8 running sums; none for a width of 0, the plain loop.
std::vector<Form> readers(int bits, int lane_size);

// The passes that read bytes in lanes of 1, 2, 4 and 8 bytes, at every
// vector width that this processor has, in 1, 2, 4 and 8 running sums.
std::vector<Form> byte_readers();

// The passes that make the compares that a count in lanes of lane_size
// bytes at a width of bits makes, and keep their results, in 1, 2, 4 and 8
// running results; none for a width of 0, the plain loop.
std::vector<Form> comparers(int bits, int lane_size);
