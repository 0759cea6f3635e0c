/*
 * diaksor: which student in a line has the most taller students in front?
 *
 * The program asks how many students stand in the line, then each one's
 * height in line order, and names the first student who has the greatest
 * number of strictly taller students standing before them.  It reads
 * whitespace-separated words from standard input and answers every word that
 * is not a whole number greater than zero with an error message and a new
 * read.  All of its texts are Hungarian, in plain ASCII.
 *
 * Standard input and output are read and written with read(2) and write(2)
 * through buffers of the program's own, flushed whenever the program is
 * about to wait for input, so a request is always on the screen before the
 * program waits for its answer, while a prepared stream of a million words
 * costs a few hundred writes.  An input that ends before the dialogue does,
 * an input that cannot be read, output that cannot be written and a lack of
 * memory each end the run with a one-line message on standard error and exit
 * status 1.
 */

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <poll.h>
#include <stdlib.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

/* ======================== The height list ========================= */

namespace {

/* Storage aligned to a cache line, so that no vector load of heights in the
 * scan below straddles two lines. */
template <class T> struct CacheAligned {
    using value_type = T;
    static constexpr std::align_val_t line{64};

    CacheAligned() = default;
    template <class U> CacheAligned(const CacheAligned<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), line)); }
    void deallocate(T *p, std::size_t) { ::operator delete(p, line); }
    template <class U> bool operator==(const CacheAligned<U> &) const { return true; }
    template <class U> bool operator!=(const CacheAligned<U> &) const { return false; }
};

} // namespace

/* The heights in line order, the first student's first.  Filled by Beolvas,
 * then only read. */
std::vector<std::int32_t, CacheAligned<std::int32_t>> x;

/* ======================== Console output ========================== */

namespace {

char out_buffer[128 * 1024];
std::size_t out_used = 0;
char last_written = '\n'; /* anything else: a request's line is still open */

/* Writes all n bytes to descriptor fd, as often as the system takes only a
 * part; false once a write fails.  A failed write is never tried again, so
 * no byte can reach the reader twice. */
bool write_all(int fd, const char *bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

/* Reports a failure on standard error and ends the run with status 1.  Any
 * text still buffered for standard output is dropped on purpose: it either
 * failed to go out already or must not follow the message. */
[[noreturn]] void fail(const char *message)
{
    char line[64];
    const std::size_t n = std::min(std::strlen(message), sizeof line - 1);
    std::memcpy(line, message, n);
    line[n] = '\n';
    write_all(STDERR_FILENO, line, n + 1);
    std::_Exit(EXIT_FAILURE);
}

/* Hands the buffered text to standard output; false when it cannot. */
bool try_flush()
{
    const bool written = write_all(STDOUT_FILENO, out_buffer, out_used);
    out_used = 0;
    return written;
}

/* Hands the buffered text to standard output.  A write that fails ends the
 * run at once, so the program never claims an answer nobody could read. */
void flush_output()
{
    if (!try_flush())
        fail("Hiba a kimenet irasakor");
}

/* Appends n bytes to the buffered output: at least one, and far fewer than
 * the buffer holds.  A buffer without room for them is handed to standard
 * output first. */
inline void write_bytes(const char *text, std::size_t n)
{
    if (n > sizeof out_buffer - out_used)
        flush_output();
    std::memcpy(out_buffer + out_used, text, n);
    out_used += n;
    last_written = text[n - 1];
}

/* Appends a text; its length is known where it is written. */
template <std::size_t size> void write_text(const char (&text)[size])
{
    write_bytes(text, size - 1);
}

/* Appends a number in plain decimal: no sign, padding or grouping. */
void write_number(std::int32_t number)
{
    char digits[std::numeric_limits<std::int32_t>::digits10 + 2];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    write_bytes(digits, static_cast<std::size_t>(end - digits));
}

/* Appends a text and ends its line. */
template <std::size_t size> void write_line(const char (&text)[size])
{
    write_text(text);
    write_text("\n");
}

/* Ends the run before the dialogue is complete: closes an open request line,
 * so the shell's prompt does not land behind it, and reports why.  Closing
 * the line is a courtesy: when it cannot be written, the message still names
 * the first cause, not the write. */
[[noreturn]] void end_early(const char *message)
{
    if (last_written != '\n')
        write_text("\n");
    try_flush();
    fail(message);
}

/* Called when an allocation the run cannot do without fails, in place of
 * throwing: the program cannot go on, and at the memory limit even the
 * exception might not be had. */
[[noreturn]] void out_of_memory()
{
    end_early("Nincs eleg memoria");
}

} // namespace

/* ========================= Console input ========================== */

namespace {

char in_buffer[64 * 1024];
const char *in_next = in_buffer;
const char *in_end = in_buffer;
bool in_ended = false; /* once the input has ended it stays ended */

/* Tells whether a read of standard input would return at once: with input,
 * at its end, or with an error. */
bool input_ready()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) == 1;
}

/* Reads the next piece of standard input into the buffer; false at its end.
 * When the read would wait, everything written is flushed first.  The end
 * is remembered: a terminal reports it once per Ctrl-D, and after the first
 * one the dialogue must not wait for more. */
bool refill()
{
    if (in_ended)
        return false;
    if (out_used > 0 && !input_ready())
        flush_output();
    ssize_t n;
    do
        n = read(STDIN_FILENO, in_buffer, sizeof in_buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        end_early("Hiba a bemenet olvasasakor");
    in_ended = n == 0;
    in_next = in_buffer;
    in_end = in_buffer + n;
    return n > 0;
}

/* Takes the next byte of standard input, or EOF at its end. */
int next_byte()
{
    if (in_next == in_end && !refill())
        return EOF;
    return static_cast<unsigned char>(*in_next++);
}

/* Tells whether c separates words: space, tab, line end, carriage return,
 * vertical tab or form feed. */
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/* Reads the next word and gives its value: an optional sign, then the leading
 * decimal digits; whatever follows them counts for nothing.  A word without
 * such digits is 0, and so is a number outside the signed 32-bit range, which
 * must not wrap round into a height nobody typed.  The word is consumed as it
 * streams in, so one of any length costs no memory. */
std::int32_t read_word()
{
    int c = next_byte();
    while (is_space(c))
        c = next_byte();
    if (c == EOF)
        end_early("Varatlanul veget ert a bemenet");

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = next_byte();
    }
    /* Growth stops once the magnitude is past every 32-bit value, so a long
     * run of digits cannot overflow it, while leading zeros never raise it. */
    constexpr std::int64_t past_range = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; c >= '0' && c <= '9'; c = next_byte())
        if (magnitude <= past_range)
            magnitude = magnitude * 10 + (c - '0');
    while (c != EOF && !is_space(c))
        c = next_byte();

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

/* Reads words until one is a natural number (greater than 0) and gives it;
 * every other word is answered with the error message, the request itself
 * is not repeated. */
std::int32_t read_natural()
{
    std::int32_t value;
    bool jo;
    do {
        value = read_word();
        jo = value > 0;
        if (!jo)
            write_line("Nem termeszetes szam, add meg ujra jol");
    } while (!jo);
    return value;
}

} // namespace

/* Holds the whole input dialogue: asks for the number of students, then for
 * each height in line order, and appends the accepted heights to x. */
void Beolvas()
{
    write_text("Hany adat van ?");
    const std::int32_t n = read_natural();

    /* x grows one height at a time: a count is only a claim, and a count of
     * two billion followed by three heights must cost three heights. */
    for (std::int32_t i = 0; i < n; ++i) {
        write_text("Kerem a(z)");
        write_number(i + 1);
        write_text(". magassagot");
        x.push_back(read_natural());
    }
}

/* ======================= Line-up analysis ========================= */

#ifdef VECTOR_DISPATCH

/*
 * The scan runs on vectors of heights, in the narrowest lanes that keep the
 * order of the line: a byte per height when the tallest is at most 255 above
 * the shortest, two bytes within 65535, and otherwise the 32-bit heights of
 * x itself.  Narrower lanes put more heights in each compare.  The narrow
 * copy is made once, before the scan; where no memory can be had for it,
 * the scan runs on x in 32-bit lanes: the same answer, more slowly.
 *
 * Each vector path is compiled for its own registers: 512 bits (AVX-512),
 * 256 (AVX2) and 128 (the SSE2 of every x86-64), and the program picks one
 * as the scan starts, so a single binary runs on any x86-64.
 */

namespace {

template <class T, int bytes> struct Vector {
    typedef T type __attribute__((vector_size(bytes)));
};

/* A scan path: counts the taller students in front of position i. */
using Scan = std::int32_t (*)(std::int32_t i);

/* The line as the scan reads it, in lanes of the type Lane. */
template <class Lane> const Lane *line;

/* The scan path Hany takes. */
Scan scan;

/* Adds the unsigned lane counts of c into the 32-bit lanes of total, each
 * pair of neighbouring lanes into one lane twice as wide. */
template <class Count, int bytes>
[[gnu::always_inline]] inline void add_widened(typename Vector<std::uint32_t, bytes>::type &total,
                                               const typename Vector<Count, bytes>::type &c)
{
    if constexpr (sizeof(Count) == sizeof(std::uint32_t)) {
        total += c;
    } else {
        using Wider = std::conditional_t<sizeof(Count) == 1, std::uint16_t, std::uint32_t>;
        using Pairs = typename Vector<Wider, bytes>::type;
        constexpr int bits = 8 * sizeof(Count);
        const Pairs pairs = reinterpret_cast<Pairs>(c);
        add_widened<Wider, bytes>(total, (pairs & Wider((1u << bits) - 1)) + (pairs >> bits));
    }
}

/* Adds 1 to each lane of count where the student loaded there from heights
 * is taller than t. */
template <class Lane, int bytes>
[[gnu::always_inline]] inline void add_taller(typename Vector<std::make_unsigned_t<Lane>, bytes>::type &count,
                                              const Lane *heights, Lane t)
{
    using Counts = typename Vector<std::make_unsigned_t<Lane>, bytes>::type;
    typename Vector<Lane, bytes>::type v;
    std::memcpy(&v, heights, sizeof v);
    count -= reinterpret_cast<Counts>(v > t); /* a true compare is -1 */
}

/*
 * Counts the students before position i who are strictly taller than the one
 * at i, a vector of `bytes` bytes at a time.  Two running counts keep the
 * compare units busy.  A lane counts at most one student per round, so a
 * block of 255 rounds cannot overflow even a byte lane; after each block the
 * lanes are widened into 32-bit sums, and no 32-bit sum can pass i.  The last
 * part of a vector is counted from a load that ends at i, with the lanes
 * already counted masked off, so nothing past position i is read.
 */
template <class Lane, int bytes>
[[gnu::always_inline]] inline std::int32_t count_taller(std::int32_t i)
{
    using Count = std::make_unsigned_t<Lane>;
    using Counts = typename Vector<Count, bytes>::type;
    constexpr std::int32_t width = bytes / sizeof(Lane);
    constexpr std::int32_t block = 255;

    const Lane *heights = line<Lane>;
    const Lane t = heights[i];
    if (i < width) {
        std::int32_t h = 0;
        for (std::int32_t j = 0; j < i; ++j)
            h += heights[j] > t;
        return h;
    }

    typename Vector<std::uint32_t, bytes>::type total{};
    std::int32_t j = 0;
    while (i - j >= 2 * width) {
        const std::int32_t rounds = std::min((i - j) / (2 * width), block);
        Counts a{}, b{};
        for (std::int32_t r = 0; r < rounds; ++r, j += 2 * width) {
            add_taller<Lane, bytes>(a, heights + j, t);
            add_taller<Lane, bytes>(b, heights + j + width, t);
        }
        add_widened<Count, bytes>(total, a);
        add_widened<Count, bytes>(total, b);
    }
    Counts rest{};
    if (i - j >= width) {
        add_taller<Lane, bytes>(rest, heights + j, t);
        j += width;
    }
    if (j < i) {
        typename Vector<Lane, bytes>::type index;
        for (std::int32_t k = 0; k < width; ++k)
            index[k] = static_cast<Lane>(k);
        Counts last{};
        add_taller<Lane, bytes>(last, heights + i - width, t);
        rest += last & reinterpret_cast<Counts>(index >= static_cast<Lane>(width - (i - j)));
    }
    add_widened<Count, bytes>(total, rest);

    std::uint32_t h = 0;
    for (int k = 0; k < bytes / 4; ++k)
        h += total[k];
    return static_cast<std::int32_t>(h);
}

/* The scan on 512-bit vectors, for processors with AVX-512 (F and BW). */
template <class Lane> [[gnu::target("avx512f,avx512bw")]] std::int32_t taller_512(std::int32_t i)
{
    return count_taller<Lane, 64>(i);
}

/* The scan on 256-bit vectors, for processors with AVX2. */
template <class Lane> [[gnu::target("avx2")]] std::int32_t taller_256(std::int32_t i)
{
    return count_taller<Lane, 32>(i);
}

/* The scan on 128-bit vectors, which every x86-64 has. */
template <class Lane> std::int32_t taller_128(std::int32_t i)
{
    return count_taller<Lane, 16>(i);
}

/*
 * The vector width, in bits, that the scan uses on this processor.  512-bit
 * vectors pay on AMD's processors (on an EPYC, 1.2 to 1.5 times the speed of
 * 256 for every lane width).  On an Intel Xeon the 256-bit scan was the
 * faster, since 512-bit work lowers the clock there, so Intel's processors
 * get 256 bits.  A build held to one width (VECTOR_BITS, for the tests and
 * the benchmark) takes that width where the processor has it, and 128 bits
 * where it does not.
 */
int vector_bits()
{
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    const bool avx2 = __builtin_cpu_supports("avx2");
#ifdef VECTOR_BITS
    if ((VECTOR_BITS == 512 && avx512) || (VECTOR_BITS == 256 && avx2))
        return VECTOR_BITS;
    return 128;
#else
    if (avx512 && __builtin_cpu_is("amd"))
        return 512;
    return avx2 ? 256 : 128;
#endif
}

/* Sets the scan to the path of the given width for lanes of the type Lane. */
template <class Lane> void choose_path(int bits)
{
    scan = bits == 512 ? taller_512<Lane> : bits == 256 ? taller_256<Lane> : taller_128<Lane>;
}

/* Frees a narrow copy of the line. */
struct Free {
    void operator()(void *p) const { std::free(p); }
};
using Copy = std::unique_ptr<void, Free>;

/* Copies the line into lanes of the type Lane and points the scan at the
 * copy; an empty Copy when no memory can be had.  Each height is shifted
 * down by the shortest, and then by half the range of the signed lane, so
 * the order stays and every path can compare signed lanes.  posix_memalign
 * reports a shortage by its result, where new would end the run: the copy
 * is only for speed. */
template <class Lane> Copy copy_into(std::int32_t shortest)
{
    void *memory = nullptr;
    if (posix_memalign(&memory, 64, x.size() * sizeof(Lane)) != 0)
        return nullptr;
    Copy copy(memory);
    Lane *lanes = static_cast<Lane *>(memory);
    for (std::size_t k = 0; k < x.size(); ++k)
        lanes[k] = static_cast<Lane>(x[k] - shortest + std::numeric_limits<Lane>::min());
    line<Lane> = lanes;
    return copy;
}

/* Chooses the lanes and the path for the scan of the whole line. */
Copy prepare_scan()
{
    const int bits = vector_bits();
    const auto [shortest, tallest] = std::minmax_element(x.begin(), x.end());
    const std::int32_t spread = *tallest - *shortest; /* both are positive */
    if (spread <= std::numeric_limits<std::uint8_t>::max()) {
        if (Copy copy = copy_into<std::int8_t>(*shortest)) {
            choose_path<std::int8_t>(bits);
            return copy;
        }
    } else if (spread <= std::numeric_limits<std::uint16_t>::max()) {
        if (Copy copy = copy_into<std::int16_t>(*shortest)) {
            choose_path<std::int16_t>(bits);
            return copy;
        }
    }
    line<std::int32_t> = x.data();
    choose_path<std::int32_t>(bits);
    return nullptr;
}

} // namespace

/* Counts the students before position i who are strictly taller than the
 * student at position i. */
std::int32_t Hany(std::int32_t i)
{
    return scan(i);
}

#else

namespace {

/* Nothing to prepare: the scan runs on x as it is. */
std::nullptr_t prepare_scan()
{
    return nullptr;
}

} // namespace

/* Counts the students before position i who are strictly taller than the
 * student at position i. */
std::int32_t Hany(std::int32_t i)
{
    const std::int32_t t = x[static_cast<std::size_t>(i)];
    std::int32_t h = 0;
    for (std::int32_t j = 0; j < i; ++j)
        h += x[static_cast<std::size_t>(j)] > t;
    return h;
}

#endif

/* Gives the position of the first student with the greatest number of taller
 * students in front; the first student when nobody has any. */
std::int32_t Maxszamol()
{
    [[maybe_unused]] const auto lanes = prepare_scan(); /* owns the scan's copy */
    const auto length = static_cast<std::int32_t>(x.size());
    std::int32_t max = 0;
    std::int32_t diak = 0;
    for (std::int32_t i = 1; i < length; ++i) {
        const std::int32_t h = Hany(i);
        if (h > max) {
            max = h;
            diak = i;
        }
    }
    return diak;
}

/* ========================== The whole run ========================= */

int main()
{
    std::set_new_handler(out_of_memory);

    Beolvas();
    flush_output();
    const std::int32_t diak = Maxszamol();

    write_text("A(z)");
    write_number(diak + 1);
    write_line(". diakot elozzi meg a legtobb nala magasabb");
    flush_output();
    return 0;
}
