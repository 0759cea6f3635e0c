// Random dialogues against a plain reference of the whole program.  The
// reference takes all of the input at once, splits it into words, and plays
// the dialogue in the simplest way; the real program, reading as it goes, must
// give the very same bytes and status.  Set DIAKSOR_SEED to try other inputs;
// the numbers come from random.h, so a seed gives the same inputs with any
// standard library.
#include "child.h"
#include "random.h"
#include "reference.h"
#include "texts.h"
#include "builds.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace texts;

bool separates(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A word's value: sign and leading digits; 0 without digits or out of range.
std::int64_t value(const std::string &word)
{
    std::size_t k = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        k = 1;
    std::string digits;
    for (; k < word.size() && word[k] >= '0' && word[k] <= '9'; ++k)
        digits += word[k];
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty() || digits.size() > 10)
        return 0;
    const std::int64_t v = negative ? -std::stoll(digits) : std::stoll(digits);
    return v < INT32_MIN || v > INT32_MAX ? 0 : v;
}

// The whole run as the reference plays it: the bytes and status expected.
child::Result reference_run(const std::string &input)
{
    std::vector<std::string> words(1);
    for (char c : input)
        if (!separates(c))
            words.back() += c;
        else if (!words.back().empty())
            words.emplace_back();
    if (words.back().empty())
        words.pop_back();

    std::string out = count_request;
    bool request_open = true;
    std::size_t next = 0;
    // The next natural number among the words, or 0 when they run out.
    auto natural = [&]() -> std::int64_t {
        while (next < words.size()) {
            const std::int64_t v = value(words[next++]);
            if (v > 0)
                return v;
            out += not_natural;
            request_open = false;
        }
        return 0;
    };
    auto early_end = [&] { return child::Result{out + (request_open ? "\n" : ""), input_ended, 1}; };

    const std::int64_t n = natural();
    if (n == 0)
        return early_end();
    std::vector<std::int64_t> heights;
    for (std::int64_t i = 1; i <= n; ++i) {
        out += height_request(i);
        request_open = true;
        const std::int64_t t = natural();
        if (t == 0)
            return early_end();
        heights.push_back(t);
    }
    return {out + result_line(static_cast<std::int64_t>(reference_answer(heights))), "", 0};
}

// Makes random inputs: mostly well-formed dialogues with rejected words mixed
// in, words of every odd shape, every separator, and now and then an early end.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    std::string input()
    {
        std::string text = chance(0.3) ? separator() : "";
        const int count = chance(0.9) ? pick(1, 60) : chance(0.5) ? 2147483647 : pick(61, 400);
        for (int k = pick(0, 2); k > 0; --k)
            add(text, rejected());
        add(text, number(count));
        for (int i = 0; i < std::min(count, 420); ++i) {
            while (chance(0.15))
                add(text, rejected());
            add(text, height());
        }
        for (int k = chance(0.3) ? pick(1, 3) : 0; k > 0; --k)
            add(text, chance(0.5) ? height() : rejected());
        if (chance(0.15))
            text.resize(random_.below(static_cast<std::uint32_t>(text.size() + 1)));
        return text;
    }

private:
    bool chance(double p) { return random_.below(1u << 30) < p * (1u << 30); }
    int pick(int low, int high)
    {
        return low + static_cast<int>(random_.below(static_cast<std::uint32_t>(high - low + 1)));
    }
    template <class T> const T &one_of(const std::vector<T> &items)
    {
        return items[random_.below(static_cast<std::uint32_t>(items.size()))];
    }

    void add(std::string &text, const std::string &word) { text += word + separator(); }

    std::string separator()
    {
        static const std::vector<std::string> kinds{" ", " ", "\n", "\n", "\t", "\r\n", "\v", "\f", "\r", " \n\n\t"};
        return one_of(kinds);
    }

    // A word whose leading number is n, in one of the shapes that read as n.
    std::string number(std::int64_t n)
    {
        std::string word = std::to_string(n);
        if (chance(0.1))
            word = "+" + word;
        if (chance(0.1))
            word = std::string(static_cast<std::size_t>(pick(1, 25)), '0') + word;
        if (chance(0.15)) {
            static const std::vector<std::string> tails{"cm", ".5", "abc", ",3", "-4", "+", std::string("\0x", 2),
                                                        "\xc3\xa9", "\x80\xff"};
            word += one_of(tails);
        }
        return word;
    }

    std::string height()
    {
        static const std::vector<std::int64_t> ties{1, 2, 3, 150, 151, 152, 170, 2147483646, 2147483647};
        return number(chance(0.8) ? one_of(ties) : pick(1, 1000000));
    }

    std::string rejected()
    {
        static const std::vector<std::string> words{
            "0", "-5", "-0", "+0", "abc", "+", "-", ".5", "0x1A", "+-5", "--3", "\xc3\xa1", std::string("\0", 1),
            std::string("\0" "7", 2), "-2147483648", "-2147483649", "2147483648", "4294967296", "4294967297",
            "99999999999999999999", "0000000000000000000000000", "x170", "\xff", "\xff" "7"};
        return one_of(words);
    }

    Random random_;
};

// Shows bytes so that a failure can be read: \n, \0, \xff and so on.
std::string visible(const std::string &bytes)
{
    std::string shown;
    for (unsigned char c : bytes) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\\')
            shown += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            shown += static_cast<char>(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    return shown;
}

// The inputs come in shards, so that a parallel test run spreads them out.
// This program plays those from FIRST_SHARD up to END_SHARD: the build
// makes one of the first shard, labelled "random", and one of the rest,
// "random-more".
constexpr int shards = 4;
constexpr int inputs_per_shard = 500;

class ReferenceTest : public testing::TestWithParam<int> {};

TEST_P(ReferenceTest, RandomDialoguesMatchByteForByte)
{
    const char *chosen = std::getenv("DIAKSOR_SEED");
    const std::uint64_t seed = chosen ? std::strtoull(chosen, nullptr, 10) : 1;
    const int shard = GetParam();
    Generator generator(seed * shards + static_cast<std::uint64_t>(shard));
    int failures = 0;
    for (int k = 0; k < inputs_per_shard && failures < 3; ++k) {
        const std::string input = generator.input();
        const child::Result expected = reference_run(input);
        const child::Result result = child::run(shipped(), input);
        if (result == child::expected(shipped(), expected.out, expected.err, expected.status))
            continue;
        ++failures;
        ADD_FAILURE() << "DIAKSOR_SEED=" << seed << ", shard " << shard << ", input number " << k << ": "
                      << visible(input) << "\nexpected out: " << visible(expected.out)
                      << "\n     got out: " << visible(result.out) << "\nexpected err: " << visible(expected.err)
                      << "\n     got err: " << visible(result.err) << "\nexpected status " << expected.status
                      << ", got " << result.status;
    }
}

static_assert(0 <= FIRST_SHARD && FIRST_SHARD < END_SHARD && END_SHARD <= shards);
INSTANTIATE_TEST_SUITE_P(Shards, ReferenceTest, testing::Range(FIRST_SHARD, END_SHARD));

} // namespace
