// The builds of the program that the tests run, each named by a word: the
// shipped program and, where it has vector kernels, the plain loop alone,
// as a compiler without vector kernels builds it.  They are this tree's
// own, unless DIAKSOR_TESTED names others when the tests run, such as a
// cross build's: the shipped program, then the plain one where that build
// has one, one path a line, as a tree's file "programs" lists them.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The lines of a list, as the build hands paths over: whole, for a path
// may hold a colon or a space.
inline std::vector<std::string> split_lines(const std::string &list)
{
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item);)
        items.push_back(item);
    return items;
}

// The builds that this tree tests: "shipped", and "plain" where it has
// vector kernels.  They name the tests, whichever programs run.
inline const std::vector<std::string> &builds()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> some{"shipped", "plain"};
        some.resize(split_lines(TESTED_PATHS).size());
        return some;
    }();
    return all;
}

// The path of the program of a build under test; empty where there is none,
// as a cross build without vector kernels has no plain one.
inline std::string program_of(const std::string &build)
{
    static const std::vector<std::string> paths = [] {
        const char *named = std::getenv("DIAKSOR_TESTED");
        return split_lines(named != nullptr && *named != '\0' ? named : TESTED_PATHS);
    }();
    const std::size_t k = build == "shipped" ? 0 : 1;
    return k < paths.size() ? paths[k] : "";
}

// The path of the shipped build under test.
inline const std::string &shipped()
{
    static const std::string path = program_of("shipped");
    return path;
}
