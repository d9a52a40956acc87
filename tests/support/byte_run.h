// Runs a program with arguments given as bytes, which a QProcess would recode: file names that
// are not UTF-8 reach the program exactly as a shell passes them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace monit12::test {

struct ByteRun
{
    int exitCode = -1; // 128 + the signal's number when a signal ended it
    std::string out;
    std::string err;
};

// Runs argv[0] with argv in `folder`, with this process's environment changed by `environment`
// (an empty value removes the variable); waits for it to end.
ByteRun runWithBytes(const std::vector<std::string> &argv, const std::string &folder,
    const std::map<std::string, std::string> &environment = {});

// The whole file, or an empty text when it cannot be read.
std::string fileBytes(const std::string &path);

} // namespace monit12::test
