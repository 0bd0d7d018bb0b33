/*
 * Preparation turns each usable data line into a MotionCheckpoint, and Update advances those by a
 * small rotation per frame. No angle is stored: the checkpoint's current local position is the
 * state, so a hidden one pauses and resumes where it stopped.
 */
#include "missions/modules/ModCheckpointsAnim.h"

#include "engine/core/Time.h"
#include "missions/checkpoints/Checkpoint.h"

using engine::Quaternion;
using engine::Vector3;

ENGINE_COMPONENT(ModCheckpointsAnim);

void ModCheckpointsAnim::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<std::vector<float>> lines = ModDataLines(record);
    if (!mission) return;
    for (const std::vector<float>& v : lines) {
        // A line of another length is skipped, which keeps the indices up to v[7] valid.
        if (v.size() != ValuesPerLine) continue;
        Checkpoint* cp = mission->GetCheckpoint(static_cast<int>(v[0]));
        if (!cp || !cp->Visible) continue;
        MotionCheckpoint motion;
        motion.Checkpoint = cp;
        motion.Speed = v[1];
        motion.Center = Vector3(v[2], v[3], v[4]);
        // Zero angles leave the axis pointing up, which makes the circle horizontal.
        motion.Axis = Quaternion::Euler(v[5], v[6], v[7]) * Vector3::up;
        motions.push_back(motion);
    }
}

void ModCheckpointsAnim::Update() {
    const float dt = engine::Time::deltaTime();
    // Backwards, so that erasing an entry shifts just those already handled.
    for (size_t i = motions.size(); i-- > 0;) {
        MotionCheckpoint& m = motions[i];
        Checkpoint* cp = m.Checkpoint.get();
        if (!cp || cp->CrtState() == Checkpoint::State::Disabled) {
            motions.erase(motions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!cp->IsVisibleNow()) continue;
        engine::Transform* t = cp->transform();
        // At 90 degrees per second, a frame of 0.02 s turns the offset by 1.8 degrees and keeps
        // its length.
        const Vector3 turned = Quaternion::AngleAxis(m.Speed * dt, m.Axis) * (t->localPosition() - m.Center);
        t->SetLocalPosition(m.Center + turned);
    }
}
