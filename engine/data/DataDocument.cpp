/*
 * Owns one parsed JSON tree behind a private struct and lends out views that point into it, so a
 * view holds only while the document lives and is not parsed again.
 */
#include "engine/data/DataDocument.h"

#include "engine/data/JsonText.h"

namespace engine {

struct DataDocument::Impl {
    nlohmann::json value;
};

DataDocument::DataDocument() : impl_(std::make_unique<Impl>()) {}
DataDocument::~DataDocument() = default;

bool DataDocument::Parse(std::string_view text, std::string& error) {
    return data::ParseJson(text, impl_->value, error);
}

bool DataDocument::Parse(std::string_view text, std::string_view what, LogLevel level) {
    std::string error;
    if (Parse(text, error)) return true;
    if (Log::Enabled(level)) Log::Write(level, std::string(what) + ": " + error);
    return false;
}

DataValue DataDocument::root() const {
    return DataValue::Wrap(&impl_->value);
}

}  // namespace engine
