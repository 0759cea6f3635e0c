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
                "interquartile ranges, where both have one.\n\n");
    std::printf("%-11s %-7s %-9s %-28s %-14s %12s %12s %8s\n", "part", "line", "n", "subject", "figure", "old",
                "new", "new/old");
    const Figures old_figures(old_lines), new_figures(new_lines);
    for (const Line &l : new_lines) {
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
        if (new_figures.find(o.key()) == nullptr)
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
// from 100 on, and minutes past two of them.
std::string duration(double seconds)
{
    std::string text = quoted(seconds < 100 ? "%.3g s" : "%.0f s", seconds);
    if (seconds >= 120)
        text += quoted(", %.1f min", seconds / 60);
    return text;
}

// The name of the kernel that the program chose for the lines of these
// lanes, as the In process rows name it: the one timed "again".
std::string chosen_kernel(const std::vector<Line> &lines, const std::string &lanes)
{
    for (const Line &l : lines)
        if (l.part == "In process" && l.line == lanes && l.subject.size() > 6 &&
            l.subject.compare(l.subject.size() - 6, 6, " again") == 0)
            return l.subject.substr(0, l.subject.size() - 6);
    return "?";
}

} // namespace

int summarize_results(const std::string &path, const std::string &file)
{
    Header header;
    std::vector<Line> lines;
    std::string error;
    if (!read_results(path, header, lines, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const Figures figures(lines);
    const char *const lane_widths[] = {"8-bit", "16-bit", "32-bit"};

    // The row of the table of figures.
    std::string row = "| " + header["processor"] + ", family " + header["family"] + ", model " + header["model"] +
                      " | " + header["commit"] + " |";
    for (const char *n : {"100000", "1000000"}) {
        std::string limits;
        for (const char *lanes : lane_widths)
            limits += (limits.empty() ? " " : ", ") +
                      quoted("%.0f %%", 100 * figures.value("In process", lanes, n, chosen_kernel(lines, lanes),
                                                            "of limit"));
        row += limits + " |";
    }
    row += " " + quoted("%.1f s", figures.value("Whole runs", "full", "1000000", "shipped", "median s")) + " | [" +
           file.substr(file.rfind('/') + 1) + "](" + file + ") |";
    std::printf("%s\n", row.c_str());

    // How long a whole run takes, in each spread: the whole runs, and past
    // them the Scale rows of the kernel chosen for the spread's lanes.
    const char *const spreads[][2] = {{"cm", "8-bit"}, {"16-bit", "16-bit"}, {"full", "32-bit"}};
    for (const auto &[spread, lanes] : spreads) {
        std::string times = "| " + std::string(spread) + " |";
        for (const char *n : {"100000", "1000000"})
            times += " " + duration(figures.value("Whole runs", spread, n, "shipped", "median s")) + " |";
        const double n = 1e7;
        times += " " + duration(n * (n - 1) / 2 /
                                 figures.value("Scale", lanes, "10000000", chosen_kernel(lines, lanes),
                                               "comparisons/s")) +
                 " |";
        std::printf("%s\n", times.c_str());
    }

    // Which ceiling binds the vector kernels in process.
    int compares = 0, rows = 0;
    for (const Line &l : lines)
        if (l.part == "In process" && l.figure == "binds" && l.subject.rfind("plain/", 0) != 0) {
            ++rows;
            compares += l.value == "compares";
        }
    std::printf("The compares bind in %d of the %d *In process* rows of vector kernels.\n", compares, rows);

    // Where the chosen kernels of the Scale part read below 90 % of the bytes
    // ceiling, from 100,000 heights up, and which ceiling binds them there.
    std::string below;
    for (const Line &l : lines)
        if (l.part == "Scale" && l.figure == "of bytes" && number(l.n) >= 100000 && number(l.value) < 0.9)
            below += std::string(below.empty() ? "" : "; ") + l.line + " n=" + l.n + ": " +
                     quoted("%.0f %%", 100 * number(l.value)) + ", and " +
                     quoted("%.0f %%", 100 * figures.value("Scale", l.line, l.n, l.subject, "of limit")) +
                     " of the " + figures.text("Scale", l.line, l.n, l.subject, "binds") + ", which bind there";
    std::printf("From 100,000 heights up, the chosen kernel reads below 90 %% of the bytes ceiling at %s.\n",
                below.empty() ? "no length" : below.c_str());

    // What each rule of the count rests on: in how many rows the program's
    // choice is the faster of the two (a ratio above 1), against each other
    // kernel and each form tried, by its name without its lanes; and in how
    // many the aligned copy is, against each copy off a boundary.
    std::vector<std::string> others;
    std::map<std::string, std::pair<int, int>> faster; // by the other: rows where the choice is faster, rows
    for (const Line &l : lines)
        if (l.part == "Choice" && l.figure == "ratio") {
            const std::string other = l.subject.substr(0, l.subject.find('/')) +
                                      (l.subject.find("(tried)") != std::string::npos ? " (tried)" : "");
            if (faster.count(other) == 0)
                others.push_back(other);
            faster[other].first += number(l.value) > 1;
            ++faster[other].second;
        }
    for (const std::string &other : others)
        std::printf("The program's choice is the faster against %s in %d of %d *Choice* rows.\n", other.c_str(),
                    faster[other].first, faster[other].second);
    for (const char *n : {"100000", "1000000"}) {
        std::string rates;
        for (const char *lanes : lane_widths)
            rates += std::string(rates.empty() ? "" : lanes[0] == '3' ? " and " : ", ") +
                     quoted("%.3g", figures.value("In process", lanes, n, chosen_kernel(lines, lanes),
                                                  "comparisons/s"));
        std::printf("At n=%s the chosen kernels make %s comparisons a second in 8, 16 and 32-bit lanes "
                    "(*In process*).\n",
                    n, rates.c_str());
    }
    for (const char *copy : {"copy +16", "copy +32", "copy +48"}) {
        int slower = 0, rows = 0;
        std::string others;
        for (const Line &l : lines)
            if (l.part == "Alignment" && l.subject == copy && l.figure == "time") {
                ++rows;
                if (number(l.value) > 1)
                    ++slower;
                else
                    others += std::string(others.empty() ? ", all but " : " and ") + l.line + " n=" + l.n;
            }
        std::printf("The %s takes longer than the aligned copy in %d of %d *Alignment* rows%s.\n", copy, slower,
                    rows, others.c_str());
    }

    // The README's one figure.
    std::printf("ran %s times as fast\n",
                quoted("%.2f", figures.value("Whole runs", "cm", "100000", "shipped", "x native")).c_str());
    return 0;
}
