/*
 * Turns a test case's index and its text or number into a name of letters, digits and underscores.
 * A number is printed first and then spelled like a text, character by character: words for common
 * punctuation, hex for the rest. Different texts can spell alike ("." and "Dot"), so uniqueness
 * rests on the index.
 */
#include "tests/support/CaseNames.h"

#include <cctype>
#include <cstdio>

namespace testsupport {

namespace {

const char* Spelled(char c) {
    switch (c) {
        case ' ':
            return "_";
        case '.':
            return "Dot";
        case ',':
            return "Comma";
        case '-':
            return "Minus";
        case '+':
            return "Plus";
        case '=':
            return "Eq";
        case ';':
            return "Semi";
        case ':':
            return "Colon";
        case '|':
            return "Bar";
        case '{':
            return "Open";
        case '}':
            return "Close";
        case '!':
            return "Bang";
        case '/':
            return "Slash";
        case '\n':
            return "Nl";
        case '\r':
            return "Cr";
        case '\t':
            return "Tab";
        default:
            return nullptr;
    }
}

std::string Spell(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        } else if (const char* word = Spelled(c)) {
            out += word;
        } else {
            char hex[8];
            // The cast keeps a byte above 0x7F from sign-extending, so 0xE9 gives xE9. An
            // underscore in the text gives x5F, apart from the one a space gives.
            std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    // Six significant digits at most: 2.50 becomes 2.5, and -1000000 becomes -1e+06, spelled
    // Minus1ePlus06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string CaseName(size_t index, std::string_view text) {
    return std::to_string(index) + "_" + Spell(text);
}

std::string CaseName(size_t index, double value) {
    return CaseName(index, Number(value));
}

std::string CaseName(size_t index, double value, std::string_view text) {
    return std::to_string(index) + "_" + Spell(Number(value)) + "_" + Spell(text);
}

}  // namespace testsupport
