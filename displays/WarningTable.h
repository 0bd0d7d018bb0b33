// The warning table: what each warning number shows and plays. Authored as data so that every kind is
// defined in one place (content/Displays/WarningTable.json).
#pragma once
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/core/Component.h"

class WarningTable : public engine::Component {
public:
    std::vector<WarningsDisplay::Row> Rows;

    template <class V>
    void Fields(V& v) {
        v("Rows", Rows);
    }
};
