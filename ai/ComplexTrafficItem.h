// A traffic item with parts that depend on its livery (its levels of detail take the same paint).
#pragma once
#include <string>

#include "ai/MovableBaseTrafficItem.h"

class ComplexTrafficItem : public MovableBaseTrafficItem {
public:
    void SetupLoadtimeAssociations(const std::string& liveryName) { livery = liveryName; }
    const std::string& LiveryName() const { return livery; }

private:
    std::string livery;
};
