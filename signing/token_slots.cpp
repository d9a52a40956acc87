/*
 * Lists the initialised tokens in a module's slots and picks one by label, with the readable texts
 * and sorted label lists its error messages need. tokensPresent reads the slot list and then each
 * slot's token information, and chooseToken matches labels against what it returns.
 */
#include "signing/token_slots.h"

#include "signing/pkcs11_result.h"
#include "signing/signing_error.h"

#include <algorithm>

namespace monit12 {

std::string paddedText(const unsigned char *text, std::size_t width)
{
    std::string value(reinterpret_cast<const char *>(text), width);
    // Both spaces and NULs count as padding, so "Card" followed by spaces gives "Card", and a
    // field of padding alone gives an empty string.
    const auto end = value.find_last_not_of(std::string(" \0", 2));
    value.erase(end == std::string::npos ? 0 : end + 1);
    return value;
}

std::string quotedList(std::vector<std::string> names)
{
    // Sorts its own copy, so names b and a come out as "a", "b", with quotes around each.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

CK_TOKEN_INFO readTokenInfo(const Pkcs11Module &module, CK_SLOT_ID slot)
{
    CK_TOKEN_INFO info {};
    checkResult(module.functions()->C_GetTokenInfo(slot, &info),
        "cannot read the token in " + module.path());
    return info;
}

std::vector<Token> tokensPresent(const Pkcs11Module &module)
{
    CK_FUNCTION_LIST *f = module.functions();
    const std::string what = "cannot list the tokens in " + module.path();
    std::vector<CK_SLOT_ID> slots;
    CK_ULONG count = 0;
    // The count may grow between the two calls when a reader is plugged in.
    CK_RV rv = CKR_BUFFER_TOO_SMALL;
    while (rv == CKR_BUFFER_TOO_SMALL) {
        // The first call gives only the count, and a count of zero skips the second call. A
        // CKR_BUFFER_TOO_SMALL from the second call starts over with a fresh count.
        checkResult(f->C_GetSlotList(CK_TRUE, nullptr, &count), what);
        slots.resize(count);
        rv = count ? f->C_GetSlotList(CK_TRUE, slots.data(), &count) : CKR_OK;
    }
    checkResult(rv, what);
    // The second call may report fewer slots than were allocated.
    slots.resize(count);

    std::vector<Token> tokens;
    for (const CK_SLOT_ID slot : slots) {
        Token token;
        token.slot = slot;
        // A card pulled out since the list was made is simply not there, and a blank one holds
        // no key.
        if (f->C_GetTokenInfo(slot, &token.info) != CKR_OK
            || !(token.info.flags & CKF_TOKEN_INITIALIZED))
            continue;
        token.label = paddedText(token.info.label, sizeof token.info.label);
        tokens.push_back(token);
    }
    return tokens;
}

Token chooseToken(const Pkcs11Module &module, const std::string &label)
{
    const std::vector<Token> tokens = tokensPresent(module);
    if (tokens.empty())
        throw SigningError("no token in " + module.path());
    std::vector<std::string> labels;
    for (const Token &token : tokens) {
        // The first token in module order with the label wins. The labels gathered are used only
        // for the message when none matches.
        if (!label.empty() && token.label == label)
            return token;
        labels.push_back(token.label);
    }
    if (label.empty()) {
        if (tokens.size() == 1)
            return tokens.front();
        throw SigningError("several tokens in " + module.path() + " (" + quotedList(labels)
            + "): choose one with --token");
    }
    throw SigningError("no token labelled \"" + label + "\" in " + module.path()
        + "; the tokens there are " + quotedList(labels));
}

} // namespace monit12
