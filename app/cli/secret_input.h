// The password or PIN that opens a signing key: typed on the terminal without echo, or read
// from a private file; held in memory that is wiped when it goes.
#pragma once

#include <string>

namespace monit12 {

class Secret
{
public:
    Secret();
    ~Secret();
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;

    const std::string &text() const { return m_text; }
    std::string &text() { return m_text; }

private:
    std::string m_text;
};

// The file's content with one trailing newline dropped. Throws RunError.
void readSecretFile(const std::string &path, Secret &secret);

// Asks with `prompt` on the controlling terminal (/dev/tty), echo off. Throws RunError when
// there is no terminal, saying to give --pin-file.
void askSecret(const std::string &prompt, Secret &secret);

} // namespace monit12
