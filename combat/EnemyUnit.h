// An enemy weapon unit, configured from the mission's configuration string.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

class EnemyUnit : public engine::Behaviour {
public:
    virtual void SetConfigString(const std::string& configString) { config = configString; }
    const std::string& ConfigString() const { return config; }

private:
    std::string config;
};
