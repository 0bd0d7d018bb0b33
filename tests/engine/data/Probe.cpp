/*
 * Holds the event list shared by the tests and makes Probe known to the engine, along with a
 * reader that fills a Curve from an array of numbers.
 */
#include "tests/engine/data/Probe.h"

#include "engine/data/DataValue.h"

namespace datatest {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

namespace {
// The bool exists only so that the registration runs during static initialisation.
const bool curveReader = [] {
    FieldReaders::Register(typeid(Curve), [](const DataValue& v, void* field, std::string& error) {
        if (!v.isArray()) {
            error = "a curve is an array of numbers";
            return false;
        }
        auto& curve = *static_cast<Curve*>(field);
        curve.keys.clear();
        for (size_t i = 0; i < v.size(); ++i) curve.keys.push_back(static_cast<float>(v.at(i).asDouble()));
        return true;
    });
    return true;
}();
}  // namespace

}  // namespace datatest

ENGINE_COMPONENT(datatest::Probe);
