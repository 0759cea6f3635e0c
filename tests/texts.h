// The program's texts, as they appear on standard output and standard error.
#pragma once

#include <cstdint>
#include <string>

namespace texts {

inline const std::string count_request = "Hany adat van ?";
inline const std::string not_natural = "Nem termeszetes szam, add meg ujra jol\n";
inline const std::string input_ended = "Varatlanul veget ert a bemenet\n";
inline const std::string input_failed = "Hiba a bemenet olvasasakor\n";
inline const std::string output_failed = "Hiba a kimenet irasakor\n";
inline const std::string out_of_memory = "Nincs eleg memoria\n";

// The request for the height of the given student, counted from 1.
inline std::string height_request(std::int64_t student)
{
    return "Kerem a(z)" + std::to_string(student) + ". magassagot";
}

// The requests for the heights of students first to last.
inline std::string height_requests(std::int64_t first, std::int64_t last)
{
    std::string requests;
    for (std::int64_t student = first; student <= last; ++student)
        requests += height_request(student);
    return requests;
}

// The result line naming the given student, counted from 1.
inline std::string result_line(std::int64_t student)
{
    return "A(z)" + std::to_string(student) + ". diakot elozzi meg a legtobb nala magasabb\n";
}

// text, count times over.
inline std::string repeated(const std::string &text, int count)
{
    std::string all;
    for (int k = 0; k < count; ++k)
        all += text;
    return all;
}

} // namespace texts
