// The tokens present in a module's slots, and the one a person names by its label.
#pragma once

#include "signing/pkcs11_module.h"

#include <string>
#include <vector>

namespace monit12 {

struct Token
{
    CK_SLOT_ID slot = 0;
    std::string label; // without the padding spaces
    CK_TOKEN_INFO info {};
};

// Every slot with an initialised token in it, in the module's order. Throws SigningError.
std::vector<Token> tokensPresent(const Pkcs11Module &module);

// The token labelled `label`, or with an empty label the only one. Throws SigningError when
// there is none, no such label (listing those there are) or several and no label.
Token chooseToken(const Pkcs11Module &module, const std::string &label);

// The token's information now; its flags change with each failed login.
CK_TOKEN_INFO readTokenInfo(const Pkcs11Module &module, CK_SLOT_ID slot);

// A fixed-width PKCS#11 text field (labels and names, padded with spaces) as a string.
std::string paddedText(const unsigned char *text, std::size_t width);

// "\"first\", \"second\"" in alphabetical order (a module's own order may change from one run
// to the next), for messages that list the choices.
std::string quotedList(std::vector<std::string> names);

} // namespace monit12
