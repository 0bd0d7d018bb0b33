// Engine-internal: parses a data file's JSON (comments allowed) without exceptions, naming the place of
// a syntax error. Game code reads data through the loader, never through this header.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::data {

// False (and a message with line and column in `error`) when the text is not valid JSON.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace engine::data
