// The ceilings that the benchmark holds each kernel against: passes that
// only read the same lanes at the same width and add them up, in 1, 2, 4 or
// 8 running sums; passes that read the same bytes in lanes of any size, at
// any width this processor has, in any of those numbers of sums; and passes
// that make the same compares as a count, one for each vector before the
// position against the height there, and keep their results without
// counting them.  Each is there twice: reading every line from its start
// up, and reading the lines of odd positions from their top down, as the
// kernels do; and those of 4 running sums or results again, asking the
// processor for the bytes each distance of read_aheads ahead.  each_vector
// walks them all.
// They are built apart from the program with -O3 -march=native, so that the
// compiler may do its best with them on this processor.  Each is a form
// with its name; the benchmark times every form in every pass, and the
// ceiling is the form of a kind whose median over the passes is the
// highest.
#include "ceiling.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#ifdef __AVX512BW__
#include <immintrin.h>
#endif

namespace {

// Walks the vectors of width lanes before position i of lanes as a count
// does: the whole rounds of `results` vectors, from the top down where down
// is set and i is odd, each asking for the round `ahead` bytes further on
// where ahead is not 0, then the rest of the whole vectors, then the vector
// that ends at i where a part of one is left; calls keep(r, j) for the
// vector at lane j, kept in running result r.  The bytes asked for are
// those of every 64 of the round, clipped to the line.
template <int results, bool down, std::int32_t ahead, class Lane, class Keep>
void each_vector(const Lane *lanes, std::int32_t i, std::int32_t width, Keep keep)
{
    const std::int32_t round = results * width;
    const std::int32_t whole = i / round;
    const bool downward = down && i % 2 != 0;
    const std::int32_t step = downward ? -round : round;
    constexpr auto size = std::int32_t{sizeof(Lane)};
    for (std::int32_t r = 0, j = downward ? (whole - 1) * round : 0; r < whole; ++r, j += step) {
        if constexpr (ahead > 0)
            for (std::int32_t k = 0; k < round; k += 64 / size)
                __builtin_prefetch(lanes + std::clamp(j + (downward ? -1 : 1) * (ahead / size) + k, 0, i - 1));
        for (int k = 0; k < results; ++k)
            keep(k, j + k * width);
    }
    std::int32_t j = whole * round;
    for (; i - j >= width; j += width)
        keep(0, j);
    if (j < i && i >= width)
        keep(0, i - width);
}

// The reads as vectors, each added into its running sum.
template <class Lane, int bytes, int sums, bool down, std::int32_t ahead>
std::int32_t read_lanes(const void *line, std::int32_t i)
{
    typedef Lane Lanes __attribute__((vector_size(bytes)));
    constexpr std::int32_t width = bytes / sizeof(Lane);
    const auto *lanes = static_cast<const Lane *>(line);
    Lanes sum[sums] = {};
    each_vector<sums, down, ahead>(lanes, i, width, [&](int r, std::int32_t j) {
        Lanes v;
        std::memcpy(&v, lanes + j, sizeof v);
        sum[r] += v;
    });
    for (int k = 1; k < sums; ++k)
        sum[0] += sum[k];
    std::uint32_t total = 0;
    for (int k = 0; k < width; ++k)
        total += static_cast<std::uint32_t>(sum[0][k]);
    return static_cast<std::int32_t>(total);
}

// The name of a pass: its vector width, its lanes, how many running sums
// or results it keeps, of what, whether it reads odd positions down, and
// how far ahead it asks for its bytes.
std::string name_of(int bytes, std::size_t lane_size, int running, const char *kept, bool down, std::int32_t ahead)
{
    return std::to_string(8 * bytes) + "-bit, " + std::to_string(lane_size) + "-byte lanes, " +
           std::to_string(running) + " " + kept + (down ? ", odd down" : "") +
           (ahead > 0 ? ", " + std::to_string(ahead) + " ahead" : "");
}

// The running sums or results of a pass: 1, 2, 4 and 8.
using Runnings = std::integer_sequence<int, 1, 2, 4, 8>;

// The running sums or results of the passes that read ahead: the 4 of the
// kernels' count; and the distances that they read ahead, by their index in
// read_aheads.
using Ahead = std::integer_sequence<int, 4>;
using Distances = std::make_index_sequence<std::size(read_aheads)>;

// Adds the read-only passes in lanes of Lane at a width of `bytes` bytes,
// reading up only or down at odd positions, asking for the bytes ahead ahead.
template <class Lane, int bytes, bool down, std::int32_t ahead, int... sums>
void add_reads(std::vector<Form> &all, std::integer_sequence<int, sums...>)
{
    (all.push_back({name_of(bytes, sizeof(Lane), sums, "sums", down, ahead), read_lanes<Lane, bytes, sums, down, ahead>,
                    static_cast<int>(sizeof(Lane))}),
     ...);
}

// Adds the read-only passes that read ahead, each distance both ways.
template <class Lane, int bytes, std::size_t... d> void add_reads_ahead(std::vector<Form> &all, std::index_sequence<d...>)
{
    (add_reads<Lane, bytes, false, read_aheads[d]>(all, Ahead{}), ...);
    (add_reads<Lane, bytes, true, read_aheads[d]>(all, Ahead{}), ...);
}

// The read-only passes in lanes of Lane at a width of `bytes` bytes.
template <class Lane, int bytes> std::vector<Form> of_width()
{
    std::vector<Form> all;
    add_reads<Lane, bytes, false, 0>(all, Runnings{});
    add_reads<Lane, bytes, true, 0>(all, Runnings{});
    add_reads_ahead<Lane, bytes>(all, Distances{});
    return all;
}

// Adds the passes that read bytes in lanes of every size at a width of
// `bytes` bytes.
template <int bytes> void add_width(std::vector<Form> &all)
{
    for (const auto &lanes : {of_width<std::uint8_t, bytes>(), of_width<std::uint16_t, bytes>(),
                              of_width<std::uint32_t, bytes>(), of_width<std::uint64_t, bytes>()})
        all.insert(all.end(), lanes.begin(), lanes.end());
}

// The compares as vectors of -1 for true and 0, each ORed into its running
// result.
template <class Lane, int bytes, int results, bool down, std::int32_t ahead>
std::int32_t compare_lanes(const void *line, std::int32_t i)
{
    typedef Lane Lanes __attribute__((vector_size(bytes)));
    constexpr std::int32_t width = bytes / sizeof(Lane);
    const auto *lanes = static_cast<const Lane *>(line);
    const Lane t = lanes[i];
    Lanes kept[results] = {};
    each_vector<results, down, ahead>(lanes, i, width, [&](int r, std::int32_t j) {
        Lanes v;
        std::memcpy(&v, lanes + j, sizeof v);
        kept[r] |= v > t;
    });
    for (int r = 1; r < results; ++r)
        kept[0] |= kept[r];
    std::int32_t any = 0;
    for (int k = 0; k < width; ++k)
        any |= static_cast<std::int32_t>(kept[0][k]);
    return any;
}

#ifdef __AVX512BW__
// The compares on 512-bit vectors as the masks that they give, each ORed
// into its running result.
template <class Lane, int results, bool down, std::int32_t ahead>
std::int32_t compare_masks(const void *line, std::int32_t i)
{
    constexpr std::int32_t width = 64 / sizeof(Lane);
    const auto *lanes = static_cast<const Lane *>(line);
    __m512i t;
    if constexpr (sizeof(Lane) == 1)
        t = _mm512_set1_epi8(lanes[i]);
    else if constexpr (sizeof(Lane) == 2)
        t = _mm512_set1_epi16(lanes[i]);
    else
        t = _mm512_set1_epi32(lanes[i]);
    std::uint64_t kept[results] = {};
    each_vector<results, down, ahead>(lanes, i, width, [&](int r, std::int32_t j) {
        const __m512i v = _mm512_loadu_si512(lanes + j);
        if constexpr (sizeof(Lane) == 1)
            kept[r] |= _mm512_cmpgt_epi8_mask(v, t);
        else if constexpr (sizeof(Lane) == 2)
            kept[r] |= _mm512_cmpgt_epi16_mask(v, t);
        else
            kept[r] |= _mm512_cmpgt_epi32_mask(v, t);
    });
    for (int r = 1; r < results; ++r)
        kept[0] |= kept[r];
    return static_cast<std::int32_t>(kept[0] >> 32) | static_cast<std::int32_t>(kept[0]);
}
#endif

// Adds the compare-only passes in lanes of Lane at a width of `bytes`
// bytes, reading up only or down at odd positions, asking for the bytes
// ahead ahead, with the compares' vectors kept, or at 512 bits their masks
// too.
template <class Lane, int bytes, bool down, std::int32_t ahead, int... results>
void add_compares(std::vector<Form> &all, std::integer_sequence<int, results...>)
{
    (all.push_back({name_of(bytes, sizeof(Lane), results, "results", down, ahead),
                    compare_lanes<Lane, bytes, results, down, ahead>, static_cast<int>(sizeof(Lane))}),
     ...);
#ifdef __AVX512BW__
    if constexpr (bytes == 64)
        (all.push_back({name_of(bytes, sizeof(Lane), results, "masks", down, ahead),
                        compare_masks<Lane, results, down, ahead>, static_cast<int>(sizeof(Lane))}),
         ...);
#endif
}

// Adds the compare-only passes that read ahead, each distance both ways.
template <class Lane, int bytes, std::size_t... d>
void add_compares_ahead(std::vector<Form> &all, std::index_sequence<d...>)
{
    (add_compares<Lane, bytes, false, read_aheads[d]>(all, Ahead{}), ...);
    (add_compares<Lane, bytes, true, read_aheads[d]>(all, Ahead{}), ...);
}

// The compare-only passes in lanes of Lane at a width of `bytes` bytes.
template <class Lane, int bytes> std::vector<Form> comparers_of_width()
{
    std::vector<Form> all;
    add_compares<Lane, bytes, false, 0>(all, Runnings{});
    add_compares<Lane, bytes, true, 0>(all, Runnings{});
    add_compares_ahead<Lane, bytes>(all, Distances{});
    return all;
}

// The passes of a kind, Passes::of<Lane, bytes>(), at a width of bits in
// lanes of Lane, and in lanes of lane_size bytes; none for a width of 0,
// the plain loop.
template <class Passes, class Lane> std::vector<Form> of_bits(int bits)
{
    switch (bits) {
    case 512:
        return Passes::template of<Lane, 64>();
    case 256:
        return Passes::template of<Lane, 32>();
    case 128:
        return Passes::template of<Lane, 16>();
    default:
        return {};
    }
}

template <class Passes> std::vector<Form> of_shape(int bits, int lane_size)
{
    switch (lane_size) {
    case 1:
        return of_bits<Passes, std::int8_t>(bits);
    case 2:
        return of_bits<Passes, std::int16_t>(bits);
    default:
        return of_bits<Passes, std::int32_t>(bits);
    }
}

// The two kinds of passes of a lane width and a vector width.
struct ReadPasses {
    template <class Lane, int bytes> static std::vector<Form> of() { return of_width<Lane, bytes>(); }
};
struct ComparePasses {
    template <class Lane, int bytes> static std::vector<Form> of() { return comparers_of_width<Lane, bytes>(); }
};

} // namespace

std::vector<Form> readers(int bits, int lane_size)
{
    return of_shape<ReadPasses>(bits, lane_size);
}

std::vector<Form> comparers(int bits, int lane_size)
{
    return of_shape<ComparePasses>(bits, lane_size);
}

std::vector<Form> byte_readers()
{
    std::vector<Form> all;
    add_width<16>(all);
#ifdef __AVX2__
    add_width<32>(all);
#endif
#ifdef __AVX512BW__
    add_width<64>(all);
#endif
    return all;
}
