// The decoy dispenser of an aircraft. So far its release programs as the panel's buttons drive them; the
// decoys themselves come with the combat systems.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class MissileDetector;

class FlaresChaffs : public engine::Behaviour {
public:
    // What a release throws: the player's mixes (1 to 3) and the automatic ones on a missile warning.
    enum class ReleaseMix : int {
        None = 0,
        Flares = 1,
        Chaffs = 2,
        Both = 3,
        Auto = 4,
        AutoFlares = 5,
        AutoChaffs = 6,
        AutoBoth = 7
    };

    int NumPrograms = 4;
    ReleaseMix CrtReleaseMix = ReleaseMix::Flares;
    bool CantReleaseDestroyed = false;  // the aircraft is mostly destroyed
    bool CantReleaseLanded = false;     // the aircraft is on the ground
    engine::Ref<::MissileDetector> MissileDetector;

    // Named in FlaresChaffs.cpp, where the detector's type is complete.
    template <class V>
    void Fields(V& v);

    bool HasMissileDetector() const;
    // Program index = (programs - 1) x the fraction, halves to the even one; negative stops the release. A
    // call below the priority of the user who set the running program is ignored. With priority 2 the text
    // is "#" and the program counted from 1; empty when unchanged and asked so.
    std::string ChangeProgram(float normalizedProgram, int userOperatedPriority, bool unchangedReturnNull);
    int CrtProgram() const { return crtProgram; }  // -1: not releasing
    // The running program as a fraction of the last; 0 when none runs.
    float NormalizedProgram() const;
    // The mix button's cycle: flares, chaffs, both, automatic, and back to flares (from any automatic
    // mix too).
    ReleaseMix ChangeReleaseMix();

private:
    int crtProgram = -1;
    int crtPriority = 0;
};

ENGINE_ENUM(FlaresChaffs::ReleaseMix, {"None", 0}, {"Flares", 1}, {"Chaffs", 2}, {"Both", 3}, {"Auto", 4},
            {"AutoFlares", 5}, {"AutoChaffs", 6}, {"AutoBoth", 7});
