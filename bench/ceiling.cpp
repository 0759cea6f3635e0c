// The ceilings that the benchmark holds each kernel against: passes that
// only read the same lanes at the same width and add them up, in 1, 2, 4 or
// 8 running sums; and passes that read the same bytes in lanes of any
// size, at any width this processor has, in any of those numbers of sums.
// Each is there twice: reading every line from its start up, and reading
// every other one from its top down, as the kernels do on the search's
// positions, which are odd and even in turn.
// They are built apart from the program with -O3 -march=native, so that the
// compiler may do its best with them on this processor.  The fastest of
// them in each pass is the ceiling of that pass.
#include "ceiling.h"

#include <cstring>

namespace {

template <class Lane, int bytes, int sums, bool zigzag> std::int32_t read_lanes(const void *line, std::int32_t i)
{
    typedef Lane Lanes __attribute__((vector_size(bytes)));
    constexpr std::int32_t width = bytes / sizeof(Lane);
    constexpr std::int32_t round = sums * width;
    static bool down = false;
    down = zigzag && !down;
    const auto *lanes = static_cast<const Lane *>(line);
    Lanes sum[sums] = {};
    const std::int32_t whole = i / round;
    const std::int32_t step = down ? -round : round;
    for (std::int32_t r = 0, j = down ? (whole - 1) * round : 0; r < whole; ++r, j += step)
        for (int k = 0; k < sums; ++k) {
            Lanes v;
            std::memcpy(&v, lanes + j + k * width, sizeof v);
            sum[k] += v;
        }
    for (std::int32_t j = whole * round; i - j >= width; j += width) {
        Lanes v;
        std::memcpy(&v, lanes + j, sizeof v);
        sum[0] += v;
    }
    for (int k = 1; k < sums; ++k)
        sum[0] += sum[k];
    std::uint32_t total = 0;
    for (int k = 0; k < width; ++k)
        total += static_cast<std::uint32_t>(sum[0][k]);
    return static_cast<std::int32_t>(total);
}

template <class Lane, int bytes> std::vector<Reader> of_width()
{
    return {read_lanes<Lane, bytes, 1, false>, read_lanes<Lane, bytes, 2, false>, read_lanes<Lane, bytes, 4, false>,
            read_lanes<Lane, bytes, 8, false>,  read_lanes<Lane, bytes, 1, true>,  read_lanes<Lane, bytes, 2, true>,
            read_lanes<Lane, bytes, 4, true>,   read_lanes<Lane, bytes, 8, true>};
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

template <int bytes> void add_width(std::vector<ByteReader> &all)
{
    for (const Reader read : of_width<std::uint8_t, bytes>())
        all.push_back({read, 1});
    for (const Reader read : of_width<std::uint16_t, bytes>())
        all.push_back({read, 2});
    for (const Reader read : of_width<std::uint32_t, bytes>())
        all.push_back({read, 4});
    for (const Reader read : of_width<std::uint64_t, bytes>())
        all.push_back({read, 8});
}

} // namespace

std::vector<ByteReader> byte_readers()
{
    std::vector<ByteReader> all;
    add_width<16>(all);
#ifdef __AVX2__
    add_width<32>(all);
#endif
#ifdef __AVX512BW__
    add_width<64>(all);
#endif
    return all;
}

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
