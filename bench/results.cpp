// The benchmark's results as data (results.h): its tables on the console
// and in the results file, and the reading of results files.
#include "results.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::FILE *results = nullptr;

// The names of the columns of a results file's lines.
const char *const line_columns = "part\tline\tn\tsubject\tfigure\tvalue\tiqr";

// A figure as the results file writes it: enough digits to give it back.
std::string written(double figure)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", figure);
    return text;
}

// The fields of a tab-separated line.
std::vector<std::string> fields_of(const std::string &text)
{
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    if (!text.empty() && text.back() == '\t')
        fields.emplace_back();
    return fields;
}

} // namespace

std::string Header::operator[](const std::string &key) const
{
    for (const auto &[k, v] : entries)
        if (k == key)
            return v;
    return "";
}

Table::Table(std::string part, std::vector<Column> columns) : part_(std::move(part)), columns_(std::move(columns)) {}

void Table::head() const
{
    for (const Column &c : columns_) {
        if (c.format == nullptr)
            std::printf("%-*s ", c.width, c.name);
        else
            std::printf("%*s ", c.width, c.name);
        if (c.shows_iqr)
            std::printf("%7s ", "iqr");
    }
    std::printf("\n");
}

void Table::row(const std::vector<Value> &values)
{
    bool same_keys = true;
    for (std::size_t k = 0; k < columns_.size() && k < values.size(); ++k) {
        const Column &c = columns_[k];
        const Value &v = values[k];
        if (c.format == nullptr) {
            const bool key = k < 3;
            same_keys = same_keys && key && k < last_keys_.size() && last_keys_[k] == v.text;
            std::printf("%-*s ", c.width, same_keys ? "" : v.text.c_str());
        } else {
            char text[64] = "-";
            if (!std::isnan(v.figure))
                std::snprintf(text, sizeof text, c.format, v.figure * c.scale);
            std::printf("%*s ", c.width, text);
        }
        if (c.shows_iqr) {
            char range[16] = "-";
            if (!std::isnan(v.iqr))
                std::snprintf(range, sizeof range, "%.1f%%", 100 * v.iqr);
            std::printf("%7s ", range);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    last_keys_.assign({values[0].text, values[1].text, values[2].text});

    if (results == nullptr)
        return;
    for (std::size_t k = 3; k < columns_.size() && k < values.size(); ++k) {
        const Value &v = values[k];
        if (columns_[k].format != nullptr ? std::isnan(v.figure) : v.text.empty())
            continue;
        const std::string value = columns_[k].format != nullptr ? written(v.figure) : v.text;
        const std::string iqr = std::isnan(v.iqr) ? "-" : written(v.iqr);
        std::fprintf(results, "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", part_.c_str(), values[0].text.c_str(),
                     values[1].text.c_str(), values[2].text.c_str(), columns_[k].name, value.c_str(), iqr.c_str());
    }
}

bool open_results(const std::string &path, const Header &header)
{
    results = std::fopen(path.c_str(), "w");
    if (results == nullptr)
        return false;
    for (const auto &[key, value] : header.entries)
        std::fprintf(results, "%s\t%s\n", key.c_str(), value.c_str());
    std::fprintf(results, "%s\n", line_columns);
    return true;
}

bool close_results()
{
    const bool closed = std::fclose(results) == 0;
    results = nullptr;
    return closed;
}

bool read_results(const std::string &path, Header &header, std::vector<Line> &lines, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    bool in_header = true;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        const std::vector<std::string> f = fields_of(text);
        if (in_header && text == line_columns) {
            in_header = false;
        } else if (in_header && f.size() == 2) {
            header.entries.emplace_back(f[0], f[1]);
        } else if (!in_header && f.size() == 7) {
            lines.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
        } else {
            error = path + ":" + std::to_string(number) + ": not a line of a results file";
            return false;
        }
    }
    if (in_header) {
        error = path + ": no line that names the columns (" + line_columns + ")";
        return false;
    }
    return true;
}

namespace {

// A figure of a line as a number; NaN where it is a text.
double number(const std::string &text)
{
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' ? value : std::numeric_limits<double>::quiet_NaN();
}

// The lines of a results file, by their keys.
class Figures {
public:
    explicit Figures(const std::vector<Line> &lines)
    {
        for (const Line &l : lines)
            by_key_[l.key()] = &l;
    }
    // The line of a key; null where the file has none.
    const Line *find(const std::string &key) const
    {
        const auto found = by_key_.find(key);
        return found == by_key_.end() ? nullptr : found->second;
    }
    // The value of a figure; empty where the file has none.
    std::string text(const std::string &part, const std::string &line, const std::string &n,
                     const std::string &subject, const std::string &figure) const
    {
        const Line *found = find(Line{part, line, n, subject, figure, "", ""}.key());
        return found == nullptr ? "" : found->value;
    }
    double value(const std::string &part, const std::string &line, const std::string &n, const std::string &subject,
                 const std::string &figure) const
    {
        return number(text(part, line, n, subject, figure));
    }

private:
    std::map<std::string, const Line *> by_key_;
};

// Tells whether the run of a results file ran a part: those its header
// names, or every part where it names none, as a file of a run that knew
// no other.
bool ran(const Header &header, const std::string &part)
{
    const std::string parts = ", " + header["parts"] + ", ";
    return header["parts"].empty() || parts.find(", " + part + ", ") != std::string::npos;
}

// Prints a line of a comparison: the keys of l, the old and the new value,
// and what follows them.
void print_compared(const Line &l, const std::string &old_value, const std::string &new_value, const char *after)
{
    std::printf("%-11s %-7s %-9s %-28s %-14s %12s %12s %s\n", l.part.c_str(), l.line.c_str(), l.n.c_str(),
                l.subject.c_str(), l.figure.c_str(), old_value.c_str(), new_value.c_str(), after);
}

} // namespace

int compare_results(const std::string &old_path, const std::string &new_path)
{
    Header old_header, new_header;
    std::vector<Line> old_lines, new_lines;
    std::string error;
    if (!read_results(old_path, old_header, old_lines, error) || !read_results(new_path, new_header, new_lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("old: %s, %s, commit %s\nnew: %s, %s, commit %s\n", old_path.c_str(),
                old_header["processor"].c_str(), old_header["commit"].c_str(), new_path.c_str(),
                new_header["processor"].c_str(), new_header["commit"].c_str());
    std::printf("new/old: the new figure against the old; *: they differ by more than the larger of their\n"
                "interquartile ranges, where both have one; of the parts that both runs ran.\n\n");
    std::printf("%-11s %-7s %-9s %-28s %-14s %12s %12s %8s\n", "part", "line", "n", "subject", "figure", "old",
                "new", "new/old");
    const Figures old_figures(old_lines), new_figures(new_lines);
    const auto in_both = [&](const Line &l) { return ran(old_header, l.part) && ran(new_header, l.part); };
    for (const Line &l : new_lines) {
        if (!in_both(l))
            continue;
        const Line *o = old_figures.find(l.key());
        if (o == nullptr) {
            print_compared(l, "", l.value, "  only in new");
            continue;
        }
        const double a = number(o->value), b = number(l.value);
        char ratio[32] = "-";
        const char *mark = "";
        if (!std::isnan(a) && !std::isnan(b) && a != 0) {
            std::snprintf(ratio, sizeof ratio, "%.3f", b / a);
            const double range = std::max(number(o->iqr), number(l.iqr));
            if (!std::isnan(range) && std::fabs(b / a - 1) > range)
                mark = " *";
        } else if (o->value != l.value) {
            mark = " (changed)";
        }
        char after[48];
        std::snprintf(after, sizeof after, "%8s%s", ratio, mark);
        print_compared(l, o->value, l.value, after);
    }
    for (const Line &o : old_lines)
        if (in_both(o) && new_figures.find(o.key()) == nullptr)
            print_compared(o, o.value, "", "  only in old");
    return 0;
}

namespace {

// A figure as the documents quote it: with the format given, or "?" where
// the file has none, so that a document quoting it cannot agree.
std::string quoted(const char *format, double figure)
{
    if (std::isnan(figure))
        return "?";
    char text[64];
    std::snprintf(text, sizeof text, format, figure);
    return text;
}

// A time as the documents quote it: seconds to three digits, whole seconds
// from 100 on, and minutes past two of them, hours past two of those.
std::string duration(double seconds)
{
    std::string text = quoted(seconds < 100 ? "%.3g s" : "%.0f s", seconds);
    if (seconds >= 7200)
        text += quoted(", %.1f h", seconds / 3600);
    else if (seconds >= 120)
        text += quoted(", %.1f min", seconds / 60);
    return text;
}

// The name of the kernel that the program chose for the lines of these
// lanes, as the In process and Scale rows name it: the first whose choice
// is "chosen".
std::string chosen_kernel(const std::vector<Line> &lines, const std::string &lanes)
{
    for (const Line &l : lines)
        if (l.line == lanes && l.figure == "choice" && l.value == "chosen")
            return l.subject;
    return "?";
}

} // namespace

namespace {

// A row of a Markdown table, with its line end.
std::string row(const std::vector<std::string> &cells)
{
    std::string text = "|";
    for (const std::string &cell : cells)
        text += " " + cell + " |";
    return text + "\n";
}

// The heading of a table, the names of its columns and the line under them,
// after a blank line where a table comes before it.
std::string head(const std::string &before, const char *heading, const std::vector<std::string> &columns)
{
    std::string text = before.empty() ? "" : "\n";
    text += "**" + std::string(heading) + "**\n\n" + row(columns) + "|";
    for (std::size_t k = 0; k < columns.size(); ++k)
        text += "---|";
    return text + "\n";
}

// A whole number with commas between its thousands, as the pages write
// lengths.
std::string grouped(const std::string &digits)
{
    std::string text = digits;
    for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
        text.insert(static_cast<std::size_t>(at), ",");
    return text;
}

// A results file, read for the summary.
struct Results {
    std::string path;
    Header header;
    std::vector<Line> lines;
};

// The lengths of the parts but Scale as the results file writes them.
std::vector<std::string> lengths_written()
{
    std::vector<std::string> written;
    for (const std::int32_t n : lengths)
        written.push_back(std::to_string(n));
    return written;
}

// The table of figures: a row for each results file.
void add_figures(std::string &out, const std::vector<Results> &all)
{
    out += head(out, "Figures", {"processor", "commit", "the chosen kernels' *of limit*, 8, 16 and 32-bit lanes, n=100,000",
                           "the same, n=1,000,000", "a whole run, n=1,000,000, full range", "results file"});
    for (const Results &r : all) {
        const Figures figures(r.lines);
        std::vector<std::string> cells{r.header["processor"] + ", family " + r.header["family"] + ", model " +
                                           r.header["model"],
                                       r.header["commit"]};
        for (const std::string &n : lengths_written()) {
            std::string limits;
            for (const Heights &h : height_ranges)
                limits += (limits.empty() ? "" : ", ") +
                          quoted("%.0f %%", 100 * figures.value("In process", h.lanes, n,
                                                                chosen_kernel(r.lines, h.lanes), "of limit"));
            cells.push_back(limits);
        }
        const std::string file = r.path.substr(r.path.rfind('/') + 1);
        const char *widest = std::end(height_ranges)[-1].name;
        cells.push_back(quoted("%.1f s", figures.value("Whole runs", widest, "1000000", "shipped", "median s")));
        cells.push_back("[" + file + "](results/" + file + ")");
        out += row(cells);
    }
}

// How long a whole run takes, in each range of heights: the whole runs, and
// past them the Scale rows of the kernel chosen for the range's lanes.
void add_durations(std::string &out, const Results &r)
{
    const Figures figures(r.lines);
    out += head(out, "How long a run takes", {"heights", "n=100,000", "n=1,000,000", "n=10,000,000, from Scale",
                                              "n=100,000,000, from Scale"});
    for (const Heights &h : height_ranges) {
        std::vector<std::string> cells{h.name};
        for (const std::string &n : lengths_written())
            cells.push_back(duration(figures.value("Whole runs", h.name, n, "shipped", "median s")));
        for (const char *n : {"10000000", "100000000"}) {
            const double length = number(n);
            cells.push_back(duration(length * (length - 1) / 2 /
                                     figures.value("Scale", h.lanes, n, chosen_kernel(r.lines, h.lanes),
                                                   "comparisons/s")));
        }
        out += row(cells);
    }
}

// Which ceiling binds, in each part that has both: the rows of the vector
// kernels, and in how many each ceiling binds.
void add_binds(std::string &out, const Results &r)
{
    out += head(out, "Which ceiling binds", {"part", "rows of vector kernels", "the compares bind", "the bytes bind"});
    for (const char *part : {"In process", "Scale"}) {
        int compares = 0, bytes = 0;
        for (const Line &l : r.lines)
            if (l.part == part && l.figure == "binds" && l.subject.rfind("plain/", 0) != 0) {
                compares += l.value == "compares";
                bytes += l.value == "bytes";
            }
        out += row({part, std::to_string(compares + bytes), std::to_string(compares), std::to_string(bytes)});
    }
}

// What each rule of the count rests on: for each other kernel and each form
// tried, by its name without its lanes, in how many Choice rows the
// program's choice is the faster of the two (a ratio above 1), and the
// lowest ratio.
void add_rules(std::string &out, const Results &r)
{
    struct Rule {
        std::string chosen, other;
        int faster = 0, rows = 0;
        double lowest = std::numeric_limits<double>::infinity();
    };
    std::vector<Rule> rules;
    for (const Line &l : r.lines) {
        if (l.part != "Choice" || l.figure != "ratio")
            continue;
        const std::string other = l.subject.substr(0, l.subject.find('/')) +
                                  (l.subject.find("(tried)") != std::string::npos ? " (tried)" : "");
        const std::string chosen = Figures(r.lines).text("Choice", l.line, l.n, l.subject, "chosen");
        auto rule = std::find_if(rules.begin(), rules.end(), [&](const Rule &k) { return k.other == other; });
        if (rule == rules.end())
            rule = rules.insert(rules.end(), Rule{chosen.substr(0, chosen.find('/')), other});
        const double ratio = number(l.value);
        rule->faster += ratio > 1;
        ++rule->rows;
        rule->lowest = std::min(rule->lowest, ratio);
    }
    out += head(out, "The program's choice against each other form", {"the program's", "against", "faster in",
                                                                  "of rows", "lowest ratio"});
    for (const Rule &k : rules)
        out += row({k.chosen, k.other, std::to_string(k.faster), std::to_string(k.rows), quoted("%.3f", k.lowest)});
}

// The rates of the chosen kernels in process, by the lanes.
void add_rates(std::string &out, const Results &r)
{
    const Figures figures(r.lines);
    std::vector<std::string> columns{"n"};
    for (const Heights &h : height_ranges)
        columns.push_back(h.lanes);
    out += head(out, "Comparisons a second of the chosen kernels, in process", columns);
    for (const std::string &n : lengths_written()) {
        std::vector<std::string> cells{grouped(n)};
        for (const Heights &h : height_ranges)
            cells.push_back(quoted("%.3g", figures.value("In process", h.lanes, n, chosen_kernel(r.lines, h.lanes),
                                                          "comparisons/s")));
        out += row(cells);
    }
}

// For each copy off a boundary, in how many Alignment rows it takes longer
// than the aligned copy, and where it does not.
void add_alignment(std::string &out, const Results &r)
{
    out += head(out, "Copies off a 64-byte boundary against the aligned copy",
               {"copy", "slower in", "of rows", "not slower at"});
    std::vector<std::string> copies;
    for (const Line &l : r.lines)
        if (l.part == "Alignment" && l.figure == "time" && l.subject.rfind("copy +", 0) == 0 && l.subject != "copy +0" &&
            std::find(copies.begin(), copies.end(), l.subject) == copies.end())
            copies.push_back(l.subject);
    for (const std::string &copy : copies) {
        int slower = 0, rows = 0;
        std::string others;
        for (const Line &l : r.lines)
            if (l.part == "Alignment" && l.subject == copy && l.figure == "time") {
                ++rows;
                if (number(l.value) > 1)
                    ++slower;
                else
                    others += (others.empty() ? "" : ", ") + l.line + " n=" + grouped(l.n);
            }
        out += row({copy, std::to_string(slower), std::to_string(rows), others.empty() ? "-" : others});
    }
}

// Where the chosen kernels of the Scale part read below 90 % of the bytes
// ceiling, from 100,000 heights up, and which ceiling binds them there.
void add_slow_lengths(std::string &out, const Results &r)
{
    const Figures figures(r.lines);
    out += head(out, "Scale from 100,000 heights up: the lengths below 90 % of the bytes ceiling",
               {"lanes", "n", "of bytes", "of limit", "binds"});
    for (const Line &l : r.lines)
        if (l.part == "Scale" && l.figure == "of bytes" && number(l.n) >= 100000 && number(l.value) < 0.9 &&
            l.subject == chosen_kernel(r.lines, l.line))
            out += row({l.line, grouped(l.n), quoted("%.0f %%", 100 * number(l.value)),
                       quoted("%.0f %%", 100 * figures.value("Scale", l.line, l.n, l.subject, "of limit")),
                       figures.text("Scale", l.line, l.n, l.subject, "binds")});
}

// In each part that holds kernels against ceilings, the shares of rows
// against a ceiling above 1 by more than their range: none, where each
// ceiling is the fastest pass of its work.
void add_above_ceilings(std::string &out, const Results &r)
{
    out += head(out, "Rows faster than a ceiling by more than their range",
                {"part", "shares of a ceiling", "above it by more than their range", "the highest"});
    for (const char *part : {"In process", "Scale"}) {
        int shares = 0, above = 0;
        double highest = 0;
        for (const Line &l : r.lines)
            if (l.part == part &&
                (l.figure == "share" || l.figure == "of bytes" || l.figure == "of compares" || l.figure == "of limit") &&
                !std::isnan(number(l.value))) {
                ++shares;
                above += number(l.value) > 1 + number(l.iqr);
                highest = std::max(highest, number(l.value));
            }
        out += row({part, std::to_string(shares), std::to_string(above), quoted("%.0f %%", 100 * highest)});
    }
}

// The program's walk against the walks that never read ahead and that
// always do, at each Scale length: the chosen
// kernel's rate over each walk's, pass by pass, with its range; and whether
// the program's is slower than none of them by more than that range.
void add_walks(std::string &out, const Results &r)
{
    const Figures figures(r.lines);
    std::vector<std::string> walks, lengths;
    for (const Line &l : r.lines)
        if (l.part == "Scale" && l.figure == "ratio" && l.subject.find(" ahead") != std::string::npos) {
            const std::string walk = l.subject.substr(l.subject.find(' ') + 1);
            if (std::find(walks.begin(), walks.end(), walk) == walks.end())
                walks.push_back(walk);
            if (std::find(lengths.begin(), lengths.end(), l.n) == lengths.end())
                lengths.push_back(l.n);
        }
    if (walks.empty())
        return;
    std::vector<std::string> columns{"lanes", "n"};
    for (const std::string &walk : walks)
        columns.push_back("against " + walk);
    columns.push_back("slower by more than the range");
    out += head(out, "Scale: the program's walk against reading ahead never and always", columns);
    for (const std::string &n : lengths)
        for (const Heights &h : height_ranges) {
            const std::string kernel = chosen_kernel(r.lines, h.lanes);
            std::vector<std::string> cells{h.lanes, grouped(n)};
            std::string slower = "no";
            for (const std::string &walk : walks) {
                const Line *l = figures.find(Line{"Scale", h.lanes, n, kernel + " " + walk, "ratio", "", ""}.key());
                const double ratio = l != nullptr ? number(l->value) : std::numeric_limits<double>::quiet_NaN();
                const double range = l != nullptr ? number(l->iqr) : std::numeric_limits<double>::quiet_NaN();
                cells.push_back(quoted("%.3f", ratio) + quoted(" (%.0f %%)", 100 * range));
                if (!(ratio >= 1 - range))
                    slower = "yes";
            }
            cells.push_back(slower);
            out += row(cells);
        }
}

// The summary of the results files at paths; false, with the error, where
// one cannot be read.
bool summary_of(const std::vector<std::string> &paths, std::string &summary, std::string &error)
{
    std::vector<Results> all;
    for (const std::string &path : paths) {
        Results r{path, {}, {}};
        if (!read_results(path, r.header, r.lines, error))
            return false;
        all.push_back(std::move(r));
    }
    if (all.empty()) {
        error = "no results file to summarize";
        return false;
    }
    summary.clear();
    add_figures(summary, all);
    for (const auto add : {add_durations, add_binds, add_rules, add_rates, add_alignment, add_slow_lengths, add_above_ceilings, add_walks})
        add(summary, all.front());
    return true;
}

const std::string summary_start = "<!-- diaksor-bench --summary ";
const std::string summary_end = "<!-- end of the summary -->";

} // namespace

int summarize_results(const std::vector<std::string> &paths)
{
    std::string summary, error;
    if (!summary_of(paths, summary, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::fputs(summary.c_str(), stdout);
    return 0;
}

int write_summary(const std::string &page)
{
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string old = text.str();
    const std::size_t start = old.find("\n" + summary_start);
    const std::size_t block = start == std::string::npos ? start : old.find(" -->\n", start + 1);
    const std::size_t end = block == std::string::npos ? block : old.find("\n" + summary_end + "\n", block);
    if (!in || end == std::string::npos) {
        std::fprintf(stderr, "%s: no lines \"%s...-->\" and \"%s\" around a summary\n", page.c_str(),
                     summary_start.c_str(), summary_end.c_str());
        return 1;
    }
    const std::string folder = page.find('/') == std::string::npos ? "." : page.substr(0, page.rfind('/'));
    std::vector<std::string> paths;
    std::istringstream files(old.substr(start + 1 + summary_start.size(), block - start - 1 - summary_start.size()));
    for (std::string file; files >> file;)
        paths.push_back(folder + "/" + file);
    std::string summary, error;
    if (!summary_of(paths, summary, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ofstream out(page, std::ios::binary);
    out << old.substr(0, block + 5) << "\n" << summary << "\n" << old.substr(end + 1);
    if (!out.flush()) {
        std::perror(page.c_str());
        return 1;
    }
    return 0;
}

int print_figure(const std::string &path, const std::vector<std::string> &keys)
{
    Header header;
    std::vector<Line> lines;
    std::string error;
    if (!read_results(path, header, lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string value = Figures(lines).text(keys[0], keys[1], keys[2], keys[3], keys[4]);
    if (value.empty()) {
        std::fprintf(stderr, "%s: no figure of those keys\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", value.c_str());
    return 0;
}
