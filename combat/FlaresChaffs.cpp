/*
 * Runs the dispenser's choice of release program and decoy mix. ChangeProgram guards the running
 * program with the priority that set it, and NormalizedProgram turns the index back into a
 * fraction; the mix cycles independently of both.
 */
#include "combat/FlaresChaffs.h"

#include <cmath>

#include "combat/MissileDetector.h"

ENGINE_COMPONENT(FlaresChaffs);

template <class V>
void FlaresChaffs::Fields(V& v) {
    v("NumPrograms", NumPrograms);
    v("CrtReleaseMix", CrtReleaseMix);
    v("MissileDetector", MissileDetector);
}
// The template's body is visible only here, so this instantiation is what other sources link to.
template void FlaresChaffs::Fields(engine::FieldVisitor&);

bool FlaresChaffs::HasMissileDetector() const {
    ::MissileDetector* d = MissileDetector.get();
    return d && d->isActiveAndEnabled();
}

std::string FlaresChaffs::ChangeProgram(float normalizedProgram, int userOperatedPriority,
                                        bool unchangedReturnNull) {
    // Equal priority may replace a running program, and when none runs any priority may start one.
    if (crtProgram >= 0 && userOperatedPriority < crtPriority) return {};
    int program = -1;
    // With 4 programs 0.5 gives 1.5 and so index 2; with 6 it gives 2.5 and also index 2.
    if (normalizedProgram >= 0)
        program = static_cast<int>(std::nearbyint((NumPrograms - 1) * normalizedProgram));
    bool changed = program != crtProgram;
    crtProgram = program;
    // Stopping drops the priority to 0 along with the program.
    crtPriority = program >= 0 ? userOperatedPriority : 0;
    if (!changed && unchangedReturnNull) return {};
    if (userOperatedPriority == 2 && program >= 0) return "#" + std::to_string(program + 1);
    return {};
}

float FlaresChaffs::NormalizedProgram() const {
    // A single program would otherwise divide by zero.
    if (crtProgram < 0 || NumPrograms <= 1) return 0;
    return static_cast<float>(crtProgram) / static_cast<float>(NumPrograms - 1);
}

FlaresChaffs::ReleaseMix FlaresChaffs::ChangeReleaseMix() {
    const int mix = static_cast<int>(CrtReleaseMix);
    CrtReleaseMix = mix >= static_cast<int>(ReleaseMix::Auto) || mix < 1 ? ReleaseMix::Flares
                                                                         : static_cast<ReleaseMix>(mix + 1);
    return CrtReleaseMix;
}
