#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

namespace {

// Filled from static initialisers in any order: a function-local list is built before its first use.
std::vector<EnumTable>& Tables() {
    static std::vector<EnumTable> tables;
    return tables;
}

}  // namespace

const std::vector<EnumTable>& EnumTables() {
    return Tables();
}

bool RegisterEnumTable(std::type_index type, const EnumInfo* (*get)()) {
    std::vector<EnumTable>& tables = Tables();
    const bool known =
        std::any_of(tables.begin(), tables.end(), [&](const EnumTable& t) { return t.type == type; });
    if (!known) tables.push_back({type, get});
    return true;
}

}  // namespace engine
