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
 * Output is buffered, and flushed whenever the program is about to wait for
 * input, so a request is always on the screen before the program waits for
 * its answer, while a prepared stream of a million words costs one write per
 * buffer-full rather than one per word.  An input that ends before the
 * dialogue does, an input that cannot be read, output that cannot be written
 * and a lack of memory each end the run with a one-line message on standard
 * error and exit status 1.
 */

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <new>
#include <string>
#include <vector>

/* ======================== The height list ========================= */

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

/* The heights in line order, the first student's first.  Filled by Beolvas,
 * then only read. */
std::vector<std::int32_t, CacheAligned<std::int32_t>> x;

/* ======================== Console output ========================== */

bool unflushed = false;    /* text written since the last flush */
bool request_open = false; /* the last text written is a request, its line not ended */

/* Reports a failure on standard error and ends the run with status 1.  Any
 * text still buffered for standard output is dropped on purpose: it either
 * failed to go out already or must not follow the message. */
[[noreturn]] void fail(const char *message)
{
    std::cerr << message << '\n' << std::flush;
    std::_Exit(EXIT_FAILURE);
}

/* Hands all buffered text to standard output.  A write that fails ends the
 * run at once, so the program never claims an answer nobody could read. */
void flush_output()
{
    if (unflushed && std::cout.rdbuf()->pubsync() != 0)
        fail("Hiba a kimenet irasakor");
    unflushed = false;
}

/* Appends n bytes to the buffered output. */
void write_bytes(const char *text, std::size_t n)
{
    const auto size = static_cast<std::streamsize>(n);
    if (std::cout.rdbuf()->sputn(text, size) != size)
        fail("Hiba a kimenet irasakor");
    unflushed = true;
    request_open = false;
}

/* Appends a text. */
void write_text(const char *text)
{
    write_bytes(text, std::char_traits<char>::length(text));
}

/* Appends a number in plain decimal: no sign, padding or grouping. */
void write_number(std::int32_t number)
{
    char digits[std::numeric_limits<std::int32_t>::digits10 + 2];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    write_bytes(digits, static_cast<std::size_t>(end - digits));
}

/* Appends a text and ends its line. */
void write_line(const char *text)
{
    write_text(text);
    write_text("\n");
}

/* Ends the run before the dialogue is complete: closes an open request line,
 * so the shell's prompt does not land behind it, and reports why. */
[[noreturn]] void end_early(const char *message)
{
    if (request_open)
        write_text("\n");
    flush_output();
    fail(message);
}

/* ========================= Console input ========================== */

/* Takes the next byte of standard input, or EOF at its end.  When no input is
 * at hand the read will wait, so everything written is flushed first. */
int next_byte()
{
    std::streambuf *in = std::cin.rdbuf();
    try {
        if (in->in_avail() <= 0)
            flush_output();
        return in->sbumpc();
    } catch (const std::exception &) {
        end_early("Hiba a bemenet olvasasakor");
    }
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

/* Holds the whole input dialogue: asks for the number of students, then for
 * each height in line order, and appends the accepted heights to x. */
void Beolvas()
{
    write_text("Hany adat van ?");
    request_open = true;
    const std::int32_t n = read_natural();

    /* x grows one height at a time: a count is only a claim, and a count of
     * two billion followed by three heights must cost three heights. */
    for (std::int32_t i = 0; i < n; ++i) {
        write_text("Kerem a(z)");
        write_number(i + 1);
        write_text(". magassagot");
        request_open = true;
        const std::int32_t t = read_natural();
        try {
            x.push_back(t);
        } catch (const std::bad_alloc &) {
            end_early("Nincs eleg memoria");
        }
    }
}

/* ======================= Line-up analysis ========================= */

/* The scan is compiled once for each vector extension that VECTOR_CLONES
 * lists, and the widest one the processor has is chosen as the program
 * starts, so one binary runs on any x86-64 and at full width on a new one. */
#ifdef VECTOR_CLONES
#define VECTOR_DISPATCH __attribute__((target_clones(VECTOR_CLONES)))
#else
#define VECTOR_DISPATCH
#endif

/* Counts the students before position i who are strictly taller than the
 * student at position i.  The loop is branch-free over contiguous heights, so
 * it compiles to vector compares, a register of heights at a time.  Each
 * 32-bit lane of the vector sum counts at most i comparisons: none can
 * overflow. */
VECTOR_DISPATCH std::int32_t Hany(std::int32_t i)
{
    const std::int32_t *heights = x.data();
    const std::int32_t t = heights[i];
    std::int32_t h = 0;
    for (std::int32_t j = 0; j < i; ++j)
        h += heights[j] > t;
    return h;
}

/* Gives the position of the first student with the greatest number of taller
 * students in front; the first student when nobody has any. */
std::int32_t Maxszamol()
{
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
    /* Gives the standard streams buffers of their own, so that input at hand
     * can be told from input still to come. */
    std::ios::sync_with_stdio(false);

    Beolvas();
    flush_output();
    const std::int32_t diak = Maxszamol();

    write_text("A(z)");
    write_number(diak + 1);
    write_line(". diakot elozzi meg a legtobb nala magasabb");
    flush_output();
    return 0;
}
