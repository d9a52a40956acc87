// The bytes appended to a PDF to change it without touching what is there: the new and
// rewritten objects, a cross-reference section for them pointing back at the previous one,
// and the new end of the file.
#pragma once

#include <string>
#include <vector>

namespace monit12 {

struct UpdatedObject
{
    int number = 0;
    int generation = 0;
    std::string text; // the object's value, as PDF syntax
};

struct UpdateTrailer
{
    int size = 0; // the previous /Size
    long long previousXref = 0;
    bool xrefStream = false; // the previous section is a stream: so is this one
    std::string root; // "1 0 R"
    std::string info; // empty: none
    std::string id; // "[<...> <...>]"
};

// Appends the objects, the cross-reference section and the trailer to `pdf` (the file's bytes,
// ending in a newline) and returns where each object starts, in the order given.
std::vector<std::size_t> appendUpdate(
    std::string &pdf, const std::vector<UpdatedObject> &objects, const UpdateTrailer &trailer);

} // namespace monit12
