// Tables of cases, each case a struct with a name.
#pragma once

#include <string>

// Names an instance of a parameterized test by its case's name.
inline constexpr auto by_name = [](const auto &info) { return std::string(info.param.name); };
