/*
 * Parses at most twice: the first pass builds the document without exceptions, and only when that
 * fails does a second pass over the same text collect the message of the first error.
 */
#include "engine/data/JsonText.h"

namespace engine::data {

namespace {
using json = nlohmann::json;

// Only asked for the first syntax error: the parse that builds the document reports none.
struct ErrorFinder {
    std::string message;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Returning false stops the parse, so the message stays that of the first error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (size_t cut = message.find("] "); cut != std::string::npos) message = message.substr(cut + 2);
        return false;
    }
};
}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    out = json::parse(text, nullptr, false, true);
    if (!out.is_discarded()) return true;
    ErrorFinder finder;
    // Strictness and comments must match the first parse, or this pass could fail at another place
    // or not at all.
    json::sax_parse(text, &finder, json::input_format_t::json, true, true);
    error = finder.message.empty() ? "not valid JSON" : finder.message;
    // Replaces the library's discarded marker, so callers get a plain null.
    out = nullptr;
    return false;
}

}  // namespace engine::data
