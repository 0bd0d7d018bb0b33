// A whole data file read into values, for the engine's small tables (layers, key map, atlases, fonts,
// clips): comments allowed, a syntax error reported with its line and column, never an exception.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/DataValue.h"

namespace engine {

class DataDocument {
public:
    DataDocument();
    ~DataDocument();
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    // False, with the place and kind of the first syntax error in `error` ("parse error at line 3,
    // column 7: ..."), when the text is not valid JSON; the root is then null.
    bool Parse(std::string_view text, std::string& error);
    // As above, with the error logged at `level` as "<what>: <error>".
    bool Parse(std::string_view text, std::string_view what, LogLevel level);
    DataValue root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
