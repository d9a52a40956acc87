// Reads a page design (a stored template in the program's own text format) into a Report.
// The loader only builds the model; the layout lays the labels out afterwards.
#pragma once

#include "statement/report_model.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

// A malformed design. what() reads "<source>:<line>: <problem>", or "<source>: <problem>"
// when the problem is with the design as a whole.
class DesignError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The designs compiled into the program are named ":/designs/quickrep1.design" and
// ":/designs/quickrep2.design" (statement/compiled_designs.h); each is read once per process.
Report loadDesign(std::string_view resourcePath);

// The reading itself, apart from the call the program makes.
namespace detail {

struct LoadedDesign
{
    Report report;
    // For each fixed box, the number of text lines its height has room for, as the design
    // states it; the layout does not use it, it is there to be checked against the layout.
    std::map<std::string, int> roomForLines;
};

// `text` is UTF-8.
LoadedDesign readDesign(std::string_view text, std::string_view sourceName);
LoadedDesign readDesignResource(std::string_view resourcePath);
Report loadDesignText(std::string_view text, std::string_view sourceName);

} // namespace detail

} // namespace monit12
