// What the documents show, held to the program and the build.  Every example
// session of the README and of the manual page (a block whose first line is
// a shell prompt, "$ ", and a command) is run, and the program must print
// what the block shows, byte for byte: a prepared stream (echo WORDS |
// diaksor) on standard input, and a session at a terminal (diaksor alone)
// on a real terminal, where each answer that the block shows is typed only
// once the program waits for it.  A block that is neither fails, as an
// example the test cannot run.  And the label table of HACKING.md names
// exactly the labels that the build gives the tests, the changelog's
// newest entry the project's version, and the benchmark's figures in the
// README and bench/README.md those of the results files they link to.
#include "cases.h"
#include "child.h"
#include "needs.h"
#include "terminal.h"
#include "temporary_file.h"
#include "builds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An example session of a document: where it stands, the command after the
// prompt, and the lines after it, each with its line end.
struct Example {
    std::string name;
    std::string command;
    std::string shown;
};

void PrintTo(const Example &e, std::ostream *os) { *os << e.name << ": $ " << e.command; }

// The lines of a file.
std::vector<std::string> lines_of(const std::string &path)
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A line of the manual page's source as the reader sees it: "\-" is a
// minus.  Any other escape is left as it is, so that an example with one
// cannot match the program's output unseen.
std::string unescaped(std::string line)
{
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at + 1))
        line.replace(at, 2, "-");
    return line;
}

// The example sessions of a document, in blocks from a line that opens
// ("```" in Markdown, ".nf" in roff) to one that closes ("```", ".fi"),
// named by the document and their order in it, from 1, so that an edit
// above a block leaves its name as it is.
std::vector<Example> examples_in(const std::string &path, const std::string &name, const std::string &opens,
                                 const std::string &closes, bool roff)
{
    const std::vector<std::string> lines = lines_of(path);
    std::vector<Example> found;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].rfind(opens, 0) != 0 || k + 1 >= lines.size() || lines[k + 1].rfind("$ ", 0) != 0)
            continue;
        Example e{name + "_" + std::to_string(found.size() + 1), lines[k + 1].substr(2), ""};
        for (k += 2; k < lines.size() && lines[k] != closes; ++k)
            e.shown += (roff ? unescaped(lines[k]) : lines[k]) + "\n";
        found.push_back(e);
    }
    return found;
}

std::vector<Example> all_examples()
{
    std::vector<Example> all = examples_in(README_PATH, "README", "```", "```", false);
    for (const Example &e : examples_in(MANUAL_PATH, "manual", ".nf", ".fi", true))
        all.push_back(e);
    return all;
}

// The words of a command, split at spaces.
std::vector<std::string> words_of(const std::string &command)
{
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Whether word names the program, as the documents do: "diaksor" or a path
// that ends in it.
bool is_program(const std::string &word)
{
    const std::string name = "diaksor";
    return word == name || (word.size() > name.size() && word.compare(word.size() - name.size() - 1, std::string::npos,
                                                                      "/" + name) == 0);
}

// The words that "echo WORDS | diaksor" hands the program, and whether the
// command is one; the words must be plain, for no shell to change them.
bool is_prepared_stream(const std::vector<std::string> &words, std::string &input)
{
    if (words.size() < 3 || words[0] != "echo" || words[words.size() - 2] != "|" || !is_program(words.back()))
        return false;
    for (std::size_t k = 1; k + 2 < words.size(); ++k) {
        if (words[k].find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz+-.") != std::string::npos)
            return false;
        input += (k > 1 ? " " : "") + words[k];
    }
    input += "\n";
    return true;
}

// Plays a session at a terminal: whenever the program waits for input, what
// it has shown must be where the example's screen begins, and the rest of
// that line of the example is typed; at the end the screen must be all of it.
void play_at_a_terminal(const Example &e)
{
    if (!missing(Need::native).empty())
        GTEST_SKIP() << missing(Need::native);
    const std::string expected = child::crlf(e.shown);
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    for (int answers = 0; terminal.reading(); ++answers) {
        terminal.settle();
        const std::string screen = terminal.screen();
        ASSERT_EQ(expected.compare(0, screen.size(), screen), 0)
            << "after " << answers << " answers the screen is\n" << screen;
        const std::size_t end = expected.find("\r\n", screen.size());
        ASSERT_NE(end, std::string::npos) << "the program waits for an answer that the example does not show:\n"
                                          << screen;
        ASSERT_TRUE(terminal.send(expected.substr(screen.size(), end - screen.size()) + "\n"));
        // The terminal echoes the answer at once; the program then answers.
        ASSERT_TRUE(terminal.grows_past(end + 2)) << "no reply to answer " << answers + 1;
    }
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.screen(), expected);
}

class ExampleTest : public testing::TestWithParam<Example> {};

TEST_P(ExampleTest, ShowsWhatTheProgramPrints)
{
    const Example &e = GetParam();
    const std::vector<std::string> words = words_of(e.command);
    std::string input;
    if (is_prepared_stream(words, input))
        EXPECT_EQ(child::run(shipped(), input), child::expected(shipped(), e.shown, "", 0));
    else if (words.size() == 1 && is_program(words[0]))
        play_at_a_terminal(e);
    else
        ADD_FAILURE() << "an example that this test cannot run: " << e.command;
}

INSTANTIATE_TEST_SUITE_P(Documents, ExampleTest, testing::ValuesIn(all_examples()), by_name);

// Each document shows both kinds of session, so that a change to the way
// the examples are written cannot leave them unread.
TEST(Examples, AreFoundInEachDocument)
{
    for (const std::string document : {"README", "manual"}) {
        int streams = 0, terminals = 0;
        for (const Example &e : all_examples()) {
            if (e.name.rfind(document + "_", 0) != 0)
                continue;
            std::string input;
            streams += is_prepared_stream(words_of(e.command), input);
            terminals += words_of(e.command).size() == 1;
        }
        EXPECT_GE(streams, 1) << document;
        EXPECT_GE(terminals, 1) << document;
    }
}

// The labels in the first column of HACKING.md's table of labels, which
// begins at its heading row "| label | what |".
std::set<std::string> labels_in_the_table()
{
    std::set<std::string> labels;
    bool in_table = false;
    for (const std::string &line : lines_of(HACKING_PATH)) {
        if (line == "| label | what |") {
            in_table = true;
        } else if (in_table && line.rfind("| `", 0) == 0) {
            labels.insert(line.substr(3, line.find('`', 3) - 3));
        } else if (in_table && line.rfind("|-", 0) != 0) {
            break;
        }
    }
    return labels;
}

// The results files that a document links to, as its links name them
// ("results/NAME" in bench/README.md, "bench/results/NAME" in the README),
// each as the path of the file in the tree.
std::vector<std::string> results_links(const std::string &document, const std::string &prefix)
{
    const std::string text = read_file(document);
    const std::string opening = "](" + prefix + "results/";
    std::vector<std::string> files;
    for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const std::size_t start = at + 2 + prefix.size() + 8;
        files.push_back(RESULTS_FOLDER "/" + text.substr(start, text.find(')', start) - start));
    }
    return files;
}

// Every results file that the README and bench/README.md link to is in the
// tree: a link to a file that was never committed fails.
TEST(ResultsFiles, AreThoseTheDocumentsLinkTo)
{
    std::vector<std::string> files = results_links(README_PATH, "bench/");
    for (const std::string &file : results_links(BENCH_README_PATH, ""))
        files.push_back(file);
    ASSERT_FALSE(files.empty()) << "no document links to a results file";
    for (const std::string &file : files)
        EXPECT_FALSE(read_file(file).empty()) << file << ": linked to, and not in the tree";
}

// What diaksor-bench prints with the arguments given; its exit status must
// be 0.
std::string bench_prints(const std::vector<std::string> &args)
{
    child::Options options;
    options.native = true;
    options.args = args;
    const child::Result result = child::run(BENCH_PROGRAM, "", options);
    EXPECT_EQ(result.status, 0) << BENCH_PROGRAM " " << testing::PrintToString(args) << ": " << result.err;
    return result.out;
}

// The folder of a file's path.
std::string folder_of(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

// Every figure that the documents quote of the benchmark's results files is
// the files': bench/README.md's tables, between the line
// "<!-- diaksor-bench --summary FILE... -->" and the line
// "<!-- end of the summary -->", are byte for byte what diaksor-bench
// --summary prints of the files that the first names, with a blank line
// before and after them; and the README's one figure, "ran N times as
// fast", is the x native figure of the one results file that it links to.
// A figure of the tables edited by hand, tables older than their files, or
// a figure of the README another file's, fails; the prose around the
// tables carries no figure, and may be wrapped as it will.
TEST(ResultsFiles, FiguresAreThoseOfTheFile)
{
    const std::string page = read_file(BENCH_README_PATH);
    const std::string start = "\n<!-- diaksor-bench --summary ", end = "\n<!-- end of the summary -->\n";
    const std::size_t at = page.find(start);
    ASSERT_NE(at, std::string::npos) << BENCH_README_PATH " has no line \"" << start.substr(1) << "FILE... -->\"";
    const std::size_t block = page.find(" -->\n", at + 1);
    const std::size_t after = page.find(end, block);
    ASSERT_NE(after, std::string::npos) << BENCH_README_PATH " has no line \"" << end.substr(1, end.size() - 2)
                                        << "\" after its summary";
    std::vector<std::string> args{"--summary"};
    std::istringstream files(page.substr(at + start.size(), block - at - start.size()));
    for (std::string file; files >> file;)
        args.push_back(folder_of(BENCH_README_PATH) + "/" + file);
    ASSERT_GE(args.size(), 2u) << "the summary of " BENCH_README_PATH " names no results file";
    EXPECT_EQ(page.substr(block + 5, after + 1 - block - 5), "\n" + bench_prints(args) + "\n")
        << BENCH_README_PATH ": its tables are not those of their files; cmake --build build --target bench-summary "
           "writes them anew";

    const std::vector<std::string> linked = results_links(README_PATH, "bench/");
    ASSERT_EQ(linked.size(), 1u) << "README.md links to other than one results file";
    const std::string figure = bench_prints({"--figure", linked[0], "Whole runs", "cm", "100000", "shipped", "x native"});
    char quoted[64];
    std::snprintf(quoted, sizeof quoted, "ran %.2f times as fast", std::strtod(figure.c_str(), nullptr));
    EXPECT_NE(read_file(README_PATH).find(quoted), std::string::npos) << "README.md does not say \"" << quoted << "\"";
}

// The prose of bench/README.md, every line but those of its tables, code,
// comments and pictures and but a link alone on its line, which cannot be
// broken, is at most 80 characters long, as a reader's terminal shows it.
TEST(ResultsFiles, BenchPageProseFitsEightyColumns)
{
    bool code = false;
    int number = 0;
    for (const std::string &line : lines_of(BENCH_README_PATH)) {
        ++number;
        if (line.rfind("```", 0) == 0)
            code = !code;
        const bool alone = line.find(' ') == std::string::npos && line.rfind("[", 0) == 0;
        if (code || alone || line.rfind("|", 0) == 0 || line.rfind("<!--", 0) == 0 || line.rfind("![", 0) == 0)
            continue;
        EXPECT_LE(line.size(), 80u) << BENCH_README_PATH ":" << number << ": " << line;
    }
}

// The changelog's newest entry is the project's version, which the manual
// page and the package carry: the one place where the version is typed a
// second time.
TEST(Changelog, NewestEntryIsTheProjectsVersion)
{
    const std::vector<std::string> lines = lines_of(CHANGELOG_PATH);
    ASSERT_FALSE(lines.empty()) << CHANGELOG_PATH;
    EXPECT_EQ(lines[0].substr(0, lines[0].find(')') + 1), "diaksor (" PROJECT_VERSION_NAME ")") << CHANGELOG_PATH;
}

TEST(LabelTable, NamesEveryLabelOfTheBuild)
{
    std::set<std::string> built;
    for (const std::string &label : split_lines(LABELS))
        built.insert(label);
    EXPECT_EQ(labels_in_the_table(), built);
}

} // namespace
