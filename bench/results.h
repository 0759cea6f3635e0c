// The benchmark's results as data: each part's table, declared once by its
// columns and given row by row as values, shown on the console as a table
// and written to the results file as tab-separated lines, one for each
// figure of a row, with every key repeated; and the reading of such files,
// to compare two runs or to give what the documents quote of one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// The lines of heights that the benchmark takes, each by the lanes that the
// program's search copies it into, which key the rows of the parts in
// process, and by its name, which keys the rows of the whole runs: every
// part, the whole runs' cases, the legends and the summary read this table.
struct Heights {
    const char *lanes, *name;
    std::uint32_t lowest, highest;
};
constexpr Heights height_ranges[] = {
    {"8-bit", "cm", 100, 219}, {"16-bit", "16-bit", 1000, 60000}, {"32-bit", "full", 1, 2147483647}};

// The lengths of the lines of the parts but Scale: at 100,000 a line fits a
// level-2 cache of 1 MiB in every lane width, at 1,000,000 its 2 and 4-byte
// lanes are past it.
constexpr std::int32_t lengths[] = {100000, 1000000};

// What a results file says of its run: `key value` lines, in this order.
struct Header {
    std::vector<std::pair<std::string, std::string>> entries;
    // The value of key; empty where the file has none.
    std::string operator[](const std::string &key) const;
};

// A value of a row: a key or a text (such as the ceiling that binds), or a
// figure with the relative interquartile range of the passes it is the
// median of (the upper quartile less the lower, over the median); a figure
// that the row does not have is NaN, and one without a range has iqr NaN.
struct Value {
    std::string text;
    double figure = std::numeric_limits<double>::quiet_NaN();
    double iqr = std::numeric_limits<double>::quiet_NaN();
    Value(const char *t) : text(t) {}
    Value(std::string t) : text(std::move(t)) {}
    Value(double f, double range = std::numeric_limits<double>::quiet_NaN()) : figure(f), iqr(range) {}
};

// A column of a table: its name, and how the console shows its values:
// `format` for a figure (printf's, of the figure times `scale`), or none for
// a key or a text; `width` characters, left-aligned for keys and texts.
struct Column {
    const char *name;
    int width;
    const char *format = nullptr;
    double scale = 1;
    bool shows_iqr = false; // followed on the console by the figure's iqr, as "2.4%"
};

// The first three columns of every part are its keys: the line (the lanes or
// the heights it is made of), its length n, and the subject (a kernel, a
// form of the count, a copy of the line, a program).
class Table {
public:
    Table(std::string part, std::vector<Column> columns);
    // Prints the header of the console table.
    void head() const;
    // Shows a row on the console, with the keys that repeat the row before
    // left blank, and writes its figures to the results file.
    void row(const std::vector<Value> &values);

private:
    std::string part_;
    std::vector<Column> columns_;
    std::vector<std::string> last_keys_;
};

// Opens the results file at path and writes the header; false where it
// cannot.
bool open_results(const std::string &path, const Header &header);
// Closes the results file; false where that fails.
bool close_results();

// A line of a results file: the figure of one row, by its keys.
struct Line {
    std::string part, line, n, subject, figure;
    std::string value, iqr; // as written; iqr "-" where there is none
    std::string key() const { return part + "\t" + line + "\t" + n + "\t" + subject + "\t" + figure; }
};

// A results file, read; false where it cannot be read or is not one.
bool read_results(const std::string &path, Header &header, std::vector<Line> &lines, std::string &error);

// Prints, for each figure of two results files, the new against the old,
// marked where they differ by more than the larger of their ranges, and
// each line that only one of them has, of the parts that both runs ran (a
// header's "parts"; every part, where it has none); gives the exit status.
int compare_results(const std::string &old_path, const std::string &new_path);

// Prints what bench/README.md quotes of results files, as Markdown tables:
// a row of figures for each file, and the other tables of the first; each
// file is linked as bench/README.md links it, relative to bench/.  Gives
// the exit status.
int summarize_results(const std::vector<std::string> &paths);
// Rewrites the summary in a page (bench/README.md): the lines between the
// line "<!-- diaksor-bench --summary FILE... -->", whose files are named
// relative to the page's folder, and the line "<!-- end of the summary -->"
// become what --summary prints of those files, with a blank line before
// and after it; gives the exit status.
int write_summary(const std::string &page);
// Prints the value of one figure of a results file, by its five keys (part,
// line, n, subject, figure), as the file writes it; gives the exit status.
int print_figure(const std::string &path, const std::vector<std::string> &keys);
