// The builds of the program that the tests run: the shipped one, and those
// whose scan is held to narrower vectors or to none.
#pragma once

#include <cctype>
#include <string>
#include <vector>

// The paths of all the builds.
inline std::vector<std::string> variants()
{
    std::vector<std::string> paths;
    const std::string list = DIAKSOR_VARIANTS;
    for (std::size_t start = 0, end; start <= list.size(); start = end + 1) {
        end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        paths.push_back(list.substr(start, end - start));
    }
    return paths;
}

// A build's name as a test name can hold it: diaksor-v3 becomes diaksor_v3.
inline std::string variant_name(const std::string &path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
