// Where the statement's run-time texts go: the value labels of the two pages, found by name.
#pragma once

#include <string>

namespace monit12 {

class CaptionWriter
{
public:
    virtual ~CaptionWriter() = default;
    virtual void setCaption(const std::string &labelName, const std::u16string &text) = 0;
};

} // namespace monit12
