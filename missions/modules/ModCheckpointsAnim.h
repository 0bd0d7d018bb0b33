// Moves checkpoints on circles: each named checkpoint's position turns about a line through a centre,
// at its own speed, while it is shown; it keeps its orientation.
#pragma once
#include <vector>

#include "missions/modules/ModMission.h"

class Checkpoint;

class ModCheckpointsAnim : public ModMission {
public:
    static constexpr size_t ValuesPerLine = 8;  // id, speed, centre x y z, angles x y z

    struct MotionCheckpoint {
        engine::Ref<::Checkpoint> Checkpoint;
        engine::Vector3 Center;  // in the mission's frame
        engine::Vector3 Axis;    // unit
        float Speed = 0;         // degrees per second
    };

    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;

    const std::vector<MotionCheckpoint>& Motions() const { return motions; }

private:
    std::vector<MotionCheckpoint> motions;
};
