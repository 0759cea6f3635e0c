/*
 * diaksor: which student in a line has the most taller students in front?
 *
 * The program asks how many students stand in the line, then each one's
 * height in line order, and names the first student who has the greatest
 * number of strictly taller students standing before them.  It reads
 * whitespace-separated words from standard input, takes each by its leading
 * number (170cm is 170), and answers every word whose leading number is not
 * greater than zero, or is past the 32-bit range, with an error message and
 * a new read.  All of its texts are Hungarian, in plain ASCII.
 *
 * Standard input and output go through buffers of the program's own and
 * through the few system calls of the platform layer below, the only part
 * that differs between POSIX systems and Windows.  Everything written is
 * handed out before every read of the input, so a request is always on the
 * screen before the program waits for its answer.  An input that ends before
 * the dialogue does, an input that cannot be read, output that cannot be
 * written and a lack of memory each end the run with a one-line message on
 * standard error and exit status 1; a reader of standard output that has
 * gone ends it by SIGPIPE, as usual, where that signal is not ignored.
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
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#if defined(VECTOR_SCAN) && defined(__linux__)
#include <sys/auxv.h> /* what the processor has, as Linux reports it */
#endif

/* ======================== The height list ========================= */

/* The heights in line order, the first student's first.  Filled by Beolvas,
 * then only read. */
std::vector<std::int32_t> x;

/* ======================== Platform layer ========================== */

namespace {

constexpr int input_fd = 0, output_fd = 1, error_fd = 2;

#ifdef _WIN32

/*
 * Windows: the C runtime's descriptors.  Standard input is read in binary
 * mode, so that a CR at the end of what a pipe holds is a separator at once
 * (text mode holds it back to see whether LF follows) and the offset of an
 * input file is known to the byte; the byte 0x1A (Ctrl-Z) still ends the
 * input, as it does in text mode.  Standard output and standard error stay
 * in text mode, and write each line end as CR LF.
 */

bool ctrl_z_read = false;    /* the input has ended at a 0x1A */
std::size_t after_ctrl_z = 0; /* bytes of the last read from the 0x1A on */

/* Readies the standard streams before the first read. */
void start_streams()
{
    _setmode(input_fd, _O_BINARY);
}

/* Reads up to size bytes of standard input; 0 at its end, -1 on failure. */
long read_input(char *buffer, std::size_t size)
{
    if (ctrl_z_read)
        return 0;
    const int n = _read(input_fd, buffer, static_cast<unsigned>(size));
    if (n <= 0)
        return n;
    const char *end = static_cast<const char *>(std::memchr(buffer, 0x1A, static_cast<std::size_t>(n)));
    if (end == nullptr)
        return n;
    ctrl_z_read = true;
    after_ctrl_z = static_cast<std::size_t>(buffer + n - end);
    return end - buffer;
}

/* Writes up to n bytes to descriptor fd; the count written, -1 on failure. */
long write_some(int fd, const char *bytes, std::size_t n)
{
    return _write(fd, bytes, static_cast<unsigned>(n));
}

/* Moves the offset of a seekable standard input back over the bytes that
 * were read but not taken, so that whatever reads the input next starts
 * right after the last word the dialogue took.  A pipe or a console cannot
 * seek, and has nothing to give back. */
void give_back_input(std::size_t unread)
{
    const std::size_t back = unread + after_ctrl_z;
    if (back > 0)
        _lseeki64(input_fd, -static_cast<long long>(back), SEEK_CUR);
}

/* Closes standard output; false when that fails. */
bool close_output()
{
    return _close(output_fd) == 0;
}

#else

/*
 * POSIX.  A descriptor that another program left non-blocking says EAGAIN
 * where a blocking one would wait; the program then waits in poll(2), so
 * such a descriptor gives the same dialogue.  A call that a signal cut short
 * is made again.
 */

/* Readies the standard streams before the first read: nothing to do. */
void start_streams()
{
}

/* Waits until descriptor fd is ready for events; false when it cannot. */
bool await(int fd, short events)
{
    pollfd ready{fd, events, 0};
    int n;
    do
        n = poll(&ready, 1, -1);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

/* After a failed call on descriptor fd, tells whether to make it again: a
 * signal came first, or the descriptor does not block and, waited for in
 * poll, is now ready for events. */
bool retry(int fd, short events)
{
    if (errno == EINTR)
        return true;
    return (errno == EAGAIN || errno == EWOULDBLOCK) && await(fd, events);
}

/* Reads up to size bytes of standard input; 0 at its end, -1 on failure. */
long read_input(char *buffer, std::size_t size)
{
    ssize_t n;
    do
        n = read(input_fd, buffer, size);
    while (n < 0 && retry(input_fd, POLLIN));
    return n;
}

/* Writes up to n bytes to descriptor fd; the count written, -1 on failure. */
long write_some(int fd, const char *bytes, std::size_t n)
{
    ssize_t done;
    do
        done = write(fd, bytes, n);
    while (done < 0 && retry(fd, POLLOUT));
    return done;
}

/* Moves the offset of a seekable standard input back over the bytes that
 * were read but not taken, so that whatever reads the input next starts
 * right after the last word the dialogue took.  A pipe or a terminal cannot
 * seek, and has nothing to give back. */
void give_back_input(std::size_t unread)
{
    if (unread > 0)
        lseek(input_fd, -static_cast<off_t>(unread), SEEK_CUR);
}

/* Closes standard output; false when that fails, as some file systems
 * report a failed write only then. */
bool close_output()
{
    return close(output_fd) == 0;
}

#endif

} // namespace

/* ======================== Console output ========================== */

namespace {

char out_buffer[128 * 1024];
std::size_t out_used = 0;
char last_appended = '\n'; /* anything else: a request's line is still open */

/* Writes all n bytes to descriptor fd, as often as the system takes only a
 * part; false once a write fails.  A failed write is never tried again, and
 * a partial one goes on from its first unwritten byte, so no byte can reach
 * the reader twice. */
bool write_all(int fd, const char *bytes, std::size_t n)
{
    while (n > 0) {
        const long done = write_some(fd, bytes, n);
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

/* Reports a failure on standard error and ends the run with status 1.  It
 * is called with the output buffer empty, or with its text known lost. */
template <std::size_t size> [[noreturn]] void fail(const char (&message)[size])
{
    char line[size];
    std::memcpy(line, message, size - 1);
    line[size - 1] = '\n';
    write_all(error_fd, line, size);
    std::_Exit(EXIT_FAILURE);
}

/* Hands the buffered text to standard output; false when it cannot. */
bool try_flush()
{
    const bool written = write_all(output_fd, out_buffer, out_used);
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

/* Appends n bytes to the output buffer: at least one, and far fewer than it
 * holds.  A buffer without room for them is handed out first. */
inline void append_bytes(const char *text, std::size_t n)
{
    if (n > sizeof out_buffer - out_used)
        flush_output();
    std::memcpy(out_buffer + out_used, text, n);
    out_used += n;
    last_appended = text[n - 1];
}

/* Appends a text; its length is known where it is written. */
template <std::size_t size> void append_text(const char (&text)[size])
{
    append_bytes(text, size - 1);
}

/* Appends a number in plain decimal: no sign, padding or grouping. */
void append_number(std::int32_t number)
{
    char digits[std::numeric_limits<std::int32_t>::digits10 + 2];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    append_bytes(digits, static_cast<std::size_t>(end - digits));
}

/* Appends a text and ends its line. */
template <std::size_t size> void append_line(const char (&text)[size])
{
    append_text(text);
    append_text("\n");
}

/* Ends the run before the dialogue is complete: closes an open request line,
 * so the shell's prompt does not land behind it, and reports why.  Closing
 * the line is a courtesy that must not hide the cause: where the buffer has
 * no room for the line end and cannot be handed out, or the last write
 * fails, the message still names the first cause, not the write. */
template <std::size_t size> [[noreturn]] void end_early(const char (&message)[size])
{
    if (last_appended != '\n' && (out_used < sizeof out_buffer || try_flush()))
        append_text("\n");
    try_flush();
    fail(message);
}

/* Called when an allocation the run cannot do without fails, in place of
 * throwing: the program's logic uses no exceptions, and the run cannot go
 * on. */
[[noreturn]] void out_of_memory()
{
    end_early("Nincs eleg memoria");
}

/* Hands out the last of the output and closes standard output; a failure
 * there, too, ends the run with the write's message. */
void finish_output()
{
    flush_output();
    if (!close_output())
        fail("Hiba a kimenet irasakor");
}

} // namespace

/* ========================= Console input ========================== */

namespace {

char in_buffer[64 * 1024];
const char *in_next = in_buffer;
const char *in_end = in_buffer;
bool in_ended = false; /* once the input has ended it stays ended */

/* Reads the next piece of standard input into the buffer; false at its end.
 * Everything written is handed out first, so the request the read answers is
 * on the screen.  The end is remembered: a terminal reports it once per
 * Ctrl-D, and after the first one the dialogue must not wait for more. */
bool refill()
{
    if (in_ended)
        return false;
    if (out_used > 0)
        flush_output();
    const long n = read_input(in_buffer, sizeof in_buffer);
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
std::int32_t read_value()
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
        value = read_value();
        jo = value > 0;
        if (!jo)
            append_line("Nem termeszetes szam, add meg ujra jol");
    } while (!jo);
    return value;
}

/* Ends the dialogue before the search: gives back the input that it did not
 * take, and hands out the last requests, since the search may take a while. */
void finish_dialogue()
{
    give_back_input(static_cast<std::size_t>(in_end - in_next));
    flush_output();
}

} // namespace

/* Holds the whole input dialogue: asks for the number of students, then for
 * each height in line order, and appends the accepted heights to x. */
void Beolvas()
{
    append_text("Hany adat van ?");
    const std::int32_t n = read_natural();

    /* x grows one height at a time: a count is only a claim, and a count of
     * two billion followed by three heights must cost three heights. */
    for (std::int32_t i = 0; i < n; ++i) {
        append_text("Kerem a(z)");
        append_number(i + 1);
        append_text(". magassagot");
        x.push_back(read_natural());
    }
}

/* ======================= Line-up analysis ========================= */

/*
 * The count of taller students runs on one of the kernels of the table
 * below, all of one kind: a function of the line and a position.  The plain
 * kernel is the loop over the 32-bit heights of x.  Where the build has
 * vector kernels (VECTOR_SCAN), the scan runs on vectors of heights instead,
 * in the narrowest lanes that keep the order of the line: a byte per height
 * when the tallest is at most 255 above the shortest, two bytes within
 * 65535, and otherwise four.  Narrower lanes put more heights in each
 * compare.  The copy in those lanes is made once, when the search starts,
 * on a boundary of the widest vector, so that the loads in step from its
 * start split no cache line (the last, partial vector of a scan is loaded
 * from wherever it ends); where no memory can be had for it, the scan takes
 * the 32-bit heights of x itself: the same answer, more slowly.
 *
 * What the program knows of an architecture is in one block of its own,
 * below the count that the vector kernels share: its kernels, with the
 * instruction sets they are built for, and what it reads of the processor
 * to choose among them.  The table lists its rows under the same #elif.
 */

namespace {

/* A kernel's scan: counts the students before position i of line who are
 * strictly taller than the one at i. */
using Scan = std::int32_t (*)(const void *line, std::int32_t i);

/* The plain kernel: the loop over the 32-bit heights, as the compiler makes
 * it for the processor the build is for. */
std::int32_t taller_plain(const void *line, std::int32_t i)
{
    const auto *heights = static_cast<const std::int32_t *>(line);
    const std::int32_t t = heights[i];
    std::int32_t h = 0;
    for (std::int32_t j = 0; j < i; ++j)
        h += heights[j] > t;
    return h;
}

/*
 * What the choice of kernels needs to know of the processor, each fact a bit
 * of one value, Features.  The block's ask_processor() takes what this
 * processor reports, its Report (the compiler's builtins, or the kernel's
 * hardware capabilities), once; the block's read_features() reads the bits
 * from it, and the choice is a function of them alone, so that both can be
 * tried for any processor.  A vector set counts as there only where the
 * system also saves its registers, as those reports say.
 */
using Features = unsigned;

/* The report of a processor of which the choice needs nothing. */
struct NothingAsked {
};

/* Reads nothing: every processor of the build runs its kernels. */
[[maybe_unused]] Features read_features(NothingAsked)
{
    return 0;
}

#ifdef VECTOR_SCAN

/* Every function of the count that the kernels share is inlined into each
 * kernel, and so built for the kernel's own instruction set.  On s390x and
 * riscv64 g++ inlines into a function built for a vector set only functions
 * built for it too (a "target specific option mismatch" otherwise), so
 * there they carry the set's target as well; they run only inside the
 * kernels, where the processor has it. */
#if defined(__s390x__)
#define SHARED_COUNT [[gnu::always_inline, gnu::target("arch=z13")]] inline
#elif defined(__riscv)
#define SHARED_COUNT [[gnu::always_inline, gnu::target("arch=+v")]] inline
#else
#define SHARED_COUNT [[gnu::always_inline]] inline
#endif

/* How the kernels count, each choice of bench/README.md's rules: in
 * running_counts running counts, with the rounds of a position that is odd
 * read down from the top (down_when_odd), and on 512-bit vectors with the
 * compare's mask added (masked_add).  The count takes each as a template
 * parameter, with these as its defaults, so that the benchmark can time the
 * other choices beside them.  Each set also has its kernels that ask the
 * processor for the bytes read_ahead bytes ahead of the walk, which the
 * search takes where a scan has more bytes than the last cache holds.  A
 * lane counts at most one student per round of vectors, so a block of
 * block_rounds rounds cannot overflow even a byte lane. */
constexpr std::int32_t running_counts = 4;
constexpr bool down_when_odd = true;
constexpr bool masked_add = true;
constexpr std::int32_t read_ahead = 16384;
constexpr std::int32_t block_rounds = 255;

/* The bytes of the processor's last cache, as the system reports them: the
 * largest of the caches that Linux lists for the first processor; 0 where
 * it lists none, as where the system is not Linux.  (glibc's sysconf gives
 * the level 3 of the AMD EPYC here as 384 MiB, that of all its cores
 * together, where one core has 32 MiB of it.) */
std::int64_t last_cache_size()
{
    std::int64_t largest = 0;
#ifdef __linux__
    for (int k = 0;; ++k) {
        char path[64];
        std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/size", k);
        std::FILE *file = std::fopen(path, "r");
        if (file == nullptr)
            break;
        long kib = 0;
        if (std::fscanf(file, "%ldK", &kib) == 1)
            largest = std::max(largest, std::int64_t{kib} * 1024);
        std::fclose(file);
    }
#endif
    return largest;
}

/* The type of a vector of `bytes` bytes of T. */
template <class T, int bytes> struct Vector {
    typedef T type __attribute__((vector_size(bytes)));
};

/* Adds the unsigned lane counts of c into the 32-bit lanes of total, each
 * pair of neighbouring lanes into one lane twice as wide. */
template <class Count, int bytes>
SHARED_COUNT void add_widened(typename Vector<std::uint32_t, bytes>::type &total,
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
 * is taller than t.  On 512-bit vectors the compare gives a mask register,
 * which an add takes as it is (masked); narrower ones give a vector of -1
 * for true, which is subtracted. */
template <class Lane, int bytes, bool masked = masked_add>
SHARED_COUNT void add_taller(typename Vector<std::make_unsigned_t<Lane>, bytes>::type &count, const Lane *heights,
                             Lane t)
{
    using Counts = typename Vector<std::make_unsigned_t<Lane>, bytes>::type;
    typename Vector<Lane, bytes>::type v;
    std::memcpy(&v, heights, sizeof v);
    if constexpr (bytes == 64 && masked)
        count = v > t ? count + 1 : count;
    else
        count -= reinterpret_cast<Counts>(v > t);
}

/* Adds to the lanes of count the students from position j of heights up to
 * i who are taller than t, where i is at least a vector and j less than a
 * round below it: the whole vectors, then the last part of one from a load
 * that ends at i, with the lanes already counted masked off, so nothing
 * past position i is read. */
template <class Lane, int bytes, bool masked = masked_add>
SHARED_COUNT void add_rest(typename Vector<std::make_unsigned_t<Lane>, bytes>::type &count, const Lane *heights,
                           std::int32_t j, std::int32_t i, Lane t)
{
    using Counts = typename Vector<std::make_unsigned_t<Lane>, bytes>::type;
    constexpr std::int32_t width = bytes / sizeof(Lane);
    for (; i - j >= width; j += width)
        add_taller<Lane, bytes, masked>(count, heights + j, t);
    if (j < i) {
        typename Vector<Lane, bytes>::type index;
        for (std::int32_t k = 0; k < width; ++k)
            index[k] = static_cast<Lane>(k);
        Counts last{};
        add_taller<Lane, bytes, masked>(last, heights + i - width, t);
        count += last & reinterpret_cast<Counts>(index >= static_cast<Lane>(width - (i - j)));
    }
}

/* Asks the processor to fetch the bytes of a round of `bytes` bytes that
 * starts at position j of heights, each cache line of 64 bytes, with every
 * position clipped to those before i, so that no address outside the line
 * is formed.  A prefetch is only a hint: it reads nothing and faults on
 * nothing. */
template <class Lane, int bytes> SHARED_COUNT void fetch_round(const Lane *heights, std::int32_t j, std::int32_t i)
{
    for (std::int32_t k = 0; k < bytes; k += 64)
        __builtin_prefetch(heights + std::clamp<std::int32_t>(j + k / std::int32_t{sizeof(Lane)}, 0, i - 1));
}

/*
 * Counts the students before position i of heights who are strictly taller
 * than the one at i, a vector of `bytes` bytes at a time, in `counts`
 * running counts.  What lies past the whole rounds is counted first, by
 * add_rest.  The whole rounds before it are counted in blocks, after each
 * of which the lanes are widened into 32-bit sums, and no 32-bit sum can
 * pass i.  They are read up from the start where i is even, and, with
 * `down`, down from the top where it is odd: the search counts the
 * positions in turn, so each scan starts where the one before it ended, on
 * the part of a line too long for the caches that they still hold.  With
 * `ahead`, each round asks for the round `ahead` bytes further on its way.
 */
template <class Lane, int bytes, std::int32_t ahead = 0, std::int32_t counts = running_counts,
          bool down = down_when_odd, bool masked = masked_add>
SHARED_COUNT std::int32_t count_taller(const Lane *heights, std::int32_t i)
{
    using Count = std::make_unsigned_t<Lane>;
    using Counts = typename Vector<Count, bytes>::type;
    constexpr std::int32_t width = bytes / sizeof(Lane);
    constexpr std::int32_t round = counts * width;

    const Lane t = heights[i];
    if (i < width) {
        std::int32_t h = 0;
        for (std::int32_t j = 0; j < i; ++j)
            h += heights[j] > t;
        return h;
    }

    typename Vector<std::uint32_t, bytes>::type total{};
    const std::int32_t whole = i / round;
    Counts rest{};
    add_rest<Lane, bytes, masked>(rest, heights, whole * round, i, t);
    add_widened<Count, bytes>(total, rest);

    const bool downward = down && i % 2 != 0;
    const std::int32_t step = downward ? -round : round;
    std::int32_t j = downward ? (whole - 1) * round : 0;
    for (std::int32_t left = whole; left > 0;) {
        const std::int32_t rounds = std::min(left, block_rounds);
        Counts running[counts] = {};
        for (std::int32_t r = 0; r < rounds; ++r, j += step) {
            if constexpr (ahead > 0)
                fetch_round<Lane, counts * bytes>(heights, j + (downward ? -ahead : ahead) / std::int32_t{sizeof(Lane)},
                                                  i);
            for (std::int32_t c = 0; c < counts; ++c)
                add_taller<Lane, bytes, masked>(running[c], heights + j + c * width, t);
        }
        for (const Counts &c : running)
            add_widened<Count, bytes>(total, c);
        left -= rounds;
    }

    std::uint32_t h = 0;
    for (int k = 0; k < bytes / 4; ++k)
        h += total[k];
    return static_cast<std::int32_t>(h);
}

#endif

/* The build defines VECTOR_SCAN where its table of targets lists vector
 * kernels for the target; the #errors below guard against a row that
 * lists them where this file has none.  The kernels of the newer vector
 * architectures, riscv64 and loong64, need GCC 14 or later, the compilers
 * that the table names for them: earlier ones, and Clang, take no vector
 * target there. */
#if defined(__clang__) || __GNUC__ < 14
#define NEWER_VECTOR_TARGETS 0
#else
#define NEWER_VECTOR_TARGETS 1
#endif

#if !defined(VECTOR_SCAN)

/* The plain loop needs nothing of the processor. */
NothingAsked ask_processor()
{
    return {};
}

#elif defined(__x86_64__)

/* x86-64: 512, 256 and 128-bit vectors.  Every x86-64 has SSE2. */

/* The scan on 512-bit vectors, for processors with AVX-512 (F and BW). */
template <class Lane, std::int32_t ahead>
[[gnu::target("avx512f,avx512bw")]] std::int32_t taller_512(const void *line, std::int32_t i)
{
    return count_taller<Lane, 64, ahead>(static_cast<const Lane *>(line), i);
}

/* The scan on 256-bit vectors, for processors with AVX2. */
template <class Lane, std::int32_t ahead>
[[gnu::target("avx2")]] std::int32_t taller_256(const void *line, std::int32_t i)
{
    return count_taller<Lane, 32, ahead>(static_cast<const Lane *>(line), i);
}

/* The scan on 128-bit vectors, with SSE2. */
template <class Lane, std::int32_t ahead>
[[gnu::target("sse2")]] std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

constexpr Features avx2 = 1, avx512f = 2, avx512bw = 4, amd = 8;

/* Tells whether the processor has the feature of a name, as the compiler's
 * builtins answer.  A builtin takes its name only as a literal, so ANSWER
 * writes each name once, for the question and for the builtin. */
bool has_feature(const char *name)
{
#define ANSWER(builtin, feature)                                                                                      \
    if (std::strcmp(name, feature) == 0)                                                                              \
    return builtin(feature)
    ANSWER(__builtin_cpu_supports, "avx2");
    ANSWER(__builtin_cpu_supports, "avx512f");
    ANSWER(__builtin_cpu_supports, "avx512bw");
    ANSWER(__builtin_cpu_is, "amd");
#undef ANSWER
    return false;
}

/* The processor's report: the answer to each feature's name. */
using Report = bool (*)(const char *name);

/* Asks this processor for its report. */
Report ask_processor()
{
    return has_feature;
}

/* Reads AVX2, AVX-512 F and BW, and whether the processor is AMD's. */
Features read_features(Report has)
{
    return (has("avx2") ? avx2 : 0) | (has("avx512f") ? avx512f : 0) | (has("avx512bw") ? avx512bw : 0) |
           (has("amd") ? amd : 0);
}

#elif defined(__i386__)

/* 32-bit x86: 128-bit vectors, where the processor has SSE2. */

/* The scan on 128-bit vectors, with SSE2. */
template <class Lane, std::int32_t ahead>
[[gnu::target("sse2")]] std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

constexpr Features sse2 = 1;

/* Tells whether the processor has the feature of a name, as the compiler's
 * builtin answers: SSE2 is the one asked. */
bool has_feature(const char *name)
{
    return std::strcmp(name, "sse2") == 0 && __builtin_cpu_supports("sse2");
}

/* The processor's report: the answer to each feature's name. */
using Report = bool (*)(const char *name);

/* Asks this processor for its report. */
Report ask_processor()
{
    return has_feature;
}

/* Reads SSE2, which a 32-bit x86 may lack. */
Features read_features(Report has)
{
    return has("sse2") ? sse2 : 0;
}

#elif defined(__aarch64__)

/* aarch64: 128-bit vectors.  Every aarch64 has NEON. */

/* The scan on 128-bit vectors, with NEON. */
template <class Lane, std::int32_t ahead> std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

/* Every aarch64 runs the kernels: nothing to ask. */
NothingAsked ask_processor()
{
    return {};
}

#elif defined(__arm__)

/* 32-bit ARM: 128-bit vectors, where the processor has NEON.  Soft-float
 * ARM (armel) has none: its baseline is older than NEON. */
#ifndef __ARM_PCS_VFP
#error "no vector kernels for soft-float ARM"
#endif

/* The scan on 128-bit vectors, with NEON. */
template <class Lane, std::int32_t ahead>
[[gnu::target("fpu=neon")]] std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

constexpr Features neon = 1;

/* The processor's report: the hardware capabilities that the kernel hands
 * the process. */
using Report = unsigned long;

/* Asks this processor for its report. */
Report ask_processor()
{
    return getauxval(AT_HWCAP);
}

/* Reads NEON, which a 32-bit ARM may lack. */
Features read_features(Report capabilities)
{
    return (capabilities & HWCAP_ARM_NEON) != 0 ? neon : 0;
}

#elif defined(__powerpc64__)

/* 64-bit POWER: 128-bit vectors, where the build is for VSX, as every
 * ppc64el is; POWER without VSX has none. */
#ifndef __VSX__
#error "no vector kernels for POWER without VSX"
#endif

/* The scan on 128-bit vectors, with VSX. */
template <class Lane, std::int32_t ahead> std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

/* Every ppc64el runs the kernels: nothing to ask. */
NothingAsked ask_processor()
{
    return {};
}

#elif defined(__s390x__)

/* s390x: 128-bit vectors, where the processor has the vector facility of
 * the z13 and later. */

/* The scan on 128-bit vectors, with the vector facility. */
template <class Lane, std::int32_t ahead>
[[gnu::target("arch=z13")]] std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

constexpr Features vector_facility = 1;

/* The processor's report: the hardware capabilities that the kernel hands
 * the process. */
using Report = unsigned long;

/* Asks this processor for its report. */
Report ask_processor()
{
    return getauxval(AT_HWCAP);
}

/* Reads the vector facility: set only where the kernel saves its
 * registers. */
Features read_features(Report capabilities)
{
    return (capabilities & HWCAP_S390_VXRS) != 0 ? vector_facility : 0;
}

#elif defined(__riscv) && __riscv_xlen == 64

/* riscv64: 128-bit vectors, where the processor has the vector extension
 * (V 1.0). */
#if !NEWER_VECTOR_TARGETS
#error "no vector kernels for riscv64 from this compiler"
#endif

/* The scan on 128-bit vectors, with the vector extension. */
template <class Lane, std::int32_t ahead>
[[gnu::target("arch=+v")]] std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

constexpr Features vector_extension = 1;

/* The processor's report: the hardware capabilities that the kernel hands
 * the process. */
using Report = unsigned long;

/* Asks this processor for its report. */
Report ask_processor()
{
    return getauxval(AT_HWCAP);
}

/* Reads the vector extension: the bit of its letter, V, set only where the
 * kernel saves the vector registers. */
Features read_features(Report capabilities)
{
    return (capabilities & (1UL << ('V' - 'A'))) != 0 ? vector_extension : 0;
}

#elif defined(__loongarch64)

/* loong64: 128-bit vectors, with LSX, which its baseline (la64v1.0) has.
 * GCC 14 takes no target attribute there, so the 256-bit LASX vectors
 * cannot be chosen at run time in this file. */
#if !NEWER_VECTOR_TARGETS
#error "no vector kernels for loong64 from this compiler"
#endif
#ifndef __loongarch_sx
#error "no vector kernels for LoongArch without LSX"
#endif

/* The scan on 128-bit vectors, with LSX. */
template <class Lane, std::int32_t ahead> std::int32_t taller_128(const void *line, std::int32_t i)
{
    return count_taller<Lane, 16, ahead>(static_cast<const Lane *>(line), i);
}

/* Every loong64 that runs the program runs the kernels: nothing to ask. */
NothingAsked ask_processor()
{
    return {};
}

#else
#error "main.cpp has no block of vector kernels for this architecture"
#endif

/* What this processor has, asked and read the first time it is needed. */
Features processor_features()
{
    static const Features features = read_features(ask_processor());
    return features;
}

/* The widths of lane that a kernel may read the line in: a byte, two bytes,
 * or the four bytes of the heights of x. */
constexpr int lane_widths = 3;

/* Gives the bytes of each height in lanes of width w. */
constexpr int lane_bytes(int w)
{
    return 1 << w;
}

/* An instruction set's kernels, as the table lists them. */
struct KernelSet {
    const char *name;        /* as the tests and the benchmark show it */
    int bits;                /* the vector width; 0 for the plain loop */
    Scan count[lane_widths]; /* by lane width; null where the set has none */
    Scan ahead[lane_widths]; /* the same, reading ahead (the plain loop as it is) */
    Features needs;          /* what a processor must have to run them */
    Features prefers;        /* what else it must have for the choice to take them */
};

/* A set's kernels in lanes of 1, 2 and 4 bytes, asking the processor for
 * the bytes `ahead` bytes ahead of the walk, or never where it is 0. */
#define BY_LANES(kernel, ahead) {kernel<std::int8_t, ahead>, kernel<std::int16_t, ahead>, kernel<std::int32_t, ahead>}

/*
 * Every instruction set the build carries a kernel for, the widest vectors
 * first and the plain loop last, each architecture's under its own #elif.
 * The search takes the first set that the processor runs and that the
 * choice prefers, and of its kernels the one in the narrowest lanes that
 * hold the spread of the line.  512-bit vectors are preferred only on AMD
 * processors, for the benchmark's Choice rows "avx512/..." against
 * "avx2/..." on an AMD EPYC (Zen 5), which bench/README.md points to; they
 * have not been measured against 256 bits on Intel.
 */
const KernelSet kernels[] = {
#if !defined(VECTOR_SCAN)
#elif defined(__x86_64__)
    {"avx512", 512, BY_LANES(taller_512, 0), BY_LANES(taller_512, read_ahead), avx512f | avx512bw, amd},
    {"avx2", 256, BY_LANES(taller_256, 0), BY_LANES(taller_256, read_ahead), avx2, 0},
    {"sse2", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), 0, 0},
#elif defined(__i386__)
    {"sse2", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), sse2, 0},
#elif defined(__aarch64__)
    {"neon", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), 0, 0},
#elif defined(__arm__)
    {"neon", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), neon, 0},
#elif defined(__powerpc64__)
    {"vsx", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), 0, 0},
#elif defined(__s390x__)
    {"zvector", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), vector_facility, 0},
#elif defined(__riscv) && __riscv_xlen == 64
    {"rvv", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), vector_extension, 0},
#elif defined(__loongarch64)
    {"lsx", 128, BY_LANES(taller_128, 0), BY_LANES(taller_128, read_ahead), 0, 0},
#endif
    {"plain", 0, {nullptr, nullptr, taller_plain}, {nullptr, nullptr, taller_plain}, 0, 0},
};

/* Tells whether a processor with features runs the kernels of set. */
bool runs(const KernelSet &set, Features features)
{
    return (features & set.needs) == set.needs;
}

/* The instruction set whose kernels the search takes on a processor with
 * features: the first of the table that it runs and the choice prefers.
 * Every processor runs the plain loop, last. */
const KernelSet &choose_set(Features features)
{
    const KernelSet *set = kernels;
    while (!(runs(*set, features) && (features & set->prefers) == set->prefers))
        ++set;
    return *set;
}

/* The narrowest lane width of set whose lanes hold a line whose tallest
 * student is spread above its shortest.  The 32-bit lanes hold every line. */
int choose_lanes(const KernelSet &set, std::int64_t spread)
{
    int w = 0;
    while (set.count[w] == nullptr || spread >> (8 * lane_bytes(w)) != 0)
        ++w;
    return w;
}

/* The scan of the whole line: the kernel it takes, the same set's kernel
 * that reads ahead, which it takes from the position ahead_from on, where
 * the lanes before a position are more than the last cache holds, and the
 * copy of x that the kernels read, or null where they read the heights of
 * x, with the storage that holds the copy.  The search prepares them when
 * it starts and puts them back when it is over. */
Scan scan_kernel = taller_plain;
Scan scan_ahead = taller_plain;
std::int32_t ahead_from = std::numeric_limits<std::int32_t>::max();
void *scan_line = nullptr;
void *scan_storage = nullptr;

/* A copy starts on a boundary of the widest vector, so that no vector that
 * a kernel loads from it in step from the start splits a cache line. */
constexpr std::size_t line_alignment = 64;

/* Copies the line into lanes of the type Lane, for the kernel to read;
 * false when no memory can be had for it.  The copy is only for speed, so
 * it comes from malloc, whose failure ends nothing.  Each height is shifted
 * down by the shortest, and then by half the range of the signed lane, so
 * the order stays and every kernel can compare signed lanes. */
template <class Lane> bool copy_line(std::int32_t shortest)
{
    const std::size_t size = x.size() * sizeof(Lane);
    std::size_t room = size + line_alignment;
    void *storage = std::malloc(room);
    if (storage == nullptr)
        return false;
    void *start = storage;
    Lane *lanes = static_cast<Lane *>(std::align(line_alignment, size, start, room));
    for (std::size_t k = 0; k < x.size(); ++k)
        lanes[k] = static_cast<Lane>(x[k] - shortest + std::numeric_limits<Lane>::min());
    scan_storage = storage;
    scan_line = lanes;
    return true;
}

/* Makes the copy of x in lanes of width w that a kernel of set reads; false
 * when no memory can be had for it.  The 32-bit lanes are copied too: x
 * lies wherever the allocator put it, and the vector kernels read a line
 * off a boundary more slowly (the benchmark's alignment rows).  The plain
 * loop reads x where it is. */
bool prepare_line(const KernelSet &set, int w, std::int32_t shortest)
{
    if (set.bits == 0)
        return true;
    if (lane_bytes(w) == 1)
        return copy_line<std::int8_t>(shortest);
    if (lane_bytes(w) == 2)
        return copy_line<std::int16_t>(shortest);
    return copy_line<std::int32_t>(shortest);
}

/* Chooses the kernel for the line that x holds now, at least one height,
 * and makes the copy that it reads; without memory for the copy, the same
 * set's kernel that reads x itself. */
void start_scan()
{
    const auto [shortest, tallest] = std::minmax_element(x.begin(), x.end());
    const KernelSet &set = choose_set(processor_features());
    int w = choose_lanes(set, std::int64_t{*tallest} - *shortest);
    if (!prepare_line(set, w, *shortest))
        w = lane_widths - 1;
    scan_kernel = set.count[w];
    scan_ahead = set.ahead[w];
#ifdef VECTOR_SCAN
    const std::int64_t positions = last_cache_size() / lane_bytes(w);
    if (positions > 0 && positions < std::numeric_limits<std::int32_t>::max())
        ahead_from = static_cast<std::int32_t>(positions);
#endif
}

/* Puts the scan back to the plain kernel on x, and frees the copy. */
void end_scan()
{
    std::free(scan_storage);
    scan_storage = nullptr;
    scan_line = nullptr;
    scan_kernel = taller_plain;
    scan_ahead = taller_plain;
    ahead_from = std::numeric_limits<std::int32_t>::max();
}

/* The kernel that the scan takes at position i: the one that reads ahead
 * from ahead_from on, and the one that does not before it, where the
 * benchmark's Scale rows show reading ahead costing (bench/README.md gives
 * the rows that the rule rests on). */
Scan scan_at(std::int32_t i)
{
    return i >= ahead_from ? scan_ahead : scan_kernel;
}

} // namespace

/* Counts the students before position i who are strictly taller than the
 * student at position i. */
std::int32_t Hany(std::int32_t i)
{
    return scan_at(i)(scan_line != nullptr ? scan_line : x.data(), i);
}

/* Gives the position of the first student with the greatest number of taller
 * students in front; the first student when nobody has any. */
std::int32_t Maxszamol()
{
    start_scan();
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
    end_scan();
    return diak;
}

/* ========================== The whole run ========================= */

int main()
{
    std::set_new_handler(out_of_memory);
    start_streams();

    Beolvas();
    finish_dialogue();
    const std::int32_t diak = Maxszamol();

    append_text("A(z)");
    append_number(diak + 1);
    append_line(". diakot elozzi meg a legtobb nala magasabb");
    finish_output();
    return 0;
}
