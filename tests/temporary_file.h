// Files for the tests and the benchmark: the whole of a file's bytes, and a
// file that a test writes or reads, removed again at the end of the test.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Every byte of the file at path; none where it cannot be read.
inline std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of the given bytes, removed again with the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &bytes = "")
    {
        char name[] = "/tmp/diaksor-test-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("cannot make a temporary file");
        path_ = name;
        const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        close(fd);
        if (!written) {
            unlink(name);
            throw std::runtime_error("cannot write the temporary file " + path_);
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() { unlink(path_.c_str()); }
    const std::string &path() const { return path_; }
    std::string contents() const { return read_file(path_); }

private:
    std::string path_;
};
