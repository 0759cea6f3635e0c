// The builds of the program that the tests run: those that DIAKSOR_TESTED
// names, a list separated by colons, the shipped one first, such as a cross
// build's programs; or else this tree's, the shipped one (diaksor) and,
// where it has vector kernels, the plain loop alone (diaksor-plain).
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

// The items of a list separated by colons, as the build hands paths over.
inline std::vector<std::string> split_list(const std::string &list)
{
    std::vector<std::string> items;
    for (std::size_t start = 0, end; start < list.size(); start = end + 1) {
        end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        items.push_back(list.substr(start, end - start));
    }
    return items;
}

#ifdef DIAKSOR_VARIANTS
// The paths of all the builds under test, the shipped one first.
inline const std::vector<std::string> &variants()
{
    static const std::vector<std::string> all = [] {
        const char *named = std::getenv("DIAKSOR_TESTED");
        return split_list(named != nullptr && *named != '\0' ? named : DIAKSOR_VARIANTS);
    }();
    return all;
}

// The path of the shipped build under test.
inline const std::string &shipped()
{
    return variants().front();
}
#endif

// A build's name as a test name can hold it, the same for every platform:
// diaksor-plain becomes diaksor_plain, and diaksor.exe diaksor.
inline std::string variant_name(const std::string &path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
