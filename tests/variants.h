// The builds of the program that the tests and the benchmark run: the shipped
// one (diaksor) and, where it has vector kernels, the plain loop alone
// (diaksor-plain).  A test build pointed at another build tree runs that
// tree's programs.
#pragma once

#include <cctype>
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
// The paths of all the builds, the shipped one first.
inline std::vector<std::string> variants()
{
    return split_list(DIAKSOR_VARIANTS);
}
#endif

// A build's name as a test name can hold it: diaksor-plain becomes
// diaksor_plain, and diaksor.exe diaksor_exe.
inline std::string variant_name(const std::string &path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
