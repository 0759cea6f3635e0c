// The ceiling that the benchmark holds each vector kernel against: passes
// that only read the same lanes at the same width and add them up, in 1, 2,
// 4 or 8 running sums, built apart from the program with -O3 -march=native,
// so that the compiler may do its best with them on this processor.  The
// fastest of them in each pass is the ceiling of that pass.
#include "ceiling.h"

#include <cstring>

namespace {

template <class Lane, int bytes, int sums> std::int32_t read_lanes(const void *line, std::int32_t i)
{
    typedef Lane Lanes __attribute__((vector_size(bytes)));
    constexpr std::int32_t width = bytes / sizeof(Lane);
    const auto *lanes = static_cast<const Lane *>(line);
    Lanes sum[sums] = {};
    std::int32_t j = 0;
    for (; i - j >= sums * width; j += sums * width)
        for (int k = 0; k < sums; ++k) {
            Lanes v;
            std::memcpy(&v, lanes + j + k * width, sizeof v);
            sum[k] += v;
        }
    for (; i - j >= width; j += width) {
        Lanes v;
        std::memcpy(&v, lanes + j, sizeof v);
        sum[0] += v;
    }
    for (int k = 1; k < sums; ++k)
        sum[0] += sum[k];
    std::int32_t total = 0;
    for (int k = 0; k < width; ++k)
        total += sum[0][k];
    return total;
}

template <class Lane, int bytes> std::vector<Reader> of_width()
{
    return {read_lanes<Lane, bytes, 1>, read_lanes<Lane, bytes, 2>, read_lanes<Lane, bytes, 4>,
            read_lanes<Lane, bytes, 8>};
}

template <class Lane> std::vector<Reader> of_lanes(int bits)
{
    switch (bits) {
    case 512:
        return of_width<Lane, 64>();
    case 256:
        return of_width<Lane, 32>();
    case 128:
        return of_width<Lane, 16>();
    default:
        return {};
    }
}

} // namespace

std::vector<Reader> readers(int bits, int lane_bytes)
{
    switch (lane_bytes) {
    case 1:
        return of_lanes<std::int8_t>(bits);
    case 2:
        return of_lanes<std::int16_t>(bits);
    default:
        return of_lanes<std::int32_t>(bits);
    }
}
