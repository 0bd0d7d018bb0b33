// Reading a captured log in tests.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// The lines of the log that contain `part`, in order.
inline std::vector<std::string> LinesWith(const engine::LogCapture& log, const std::string& part) {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : log.entries())
        if (e.text.find(part) != std::string::npos) out.push_back(e.text);
    return out;
}

}  // namespace testsupport
