#include "combat/FlaresChaffs.h"

#include <cmath>

#include "combat/MissileDetector.h"

ENGINE_COMPONENT(FlaresChaffs);

template <class V>
void FlaresChaffs::Fields(V& v) {
    v("NumPrograms", NumPrograms);
    v("MissileDetector", MissileDetector);
}
template void FlaresChaffs::Fields(engine::FieldVisitor&);

bool FlaresChaffs::HasMissileDetector() const {
    ::MissileDetector* d = MissileDetector.get();
    return d && d->isActiveAndEnabled();
}

std::string FlaresChaffs::ChangeProgram(float normalizedProgram, int userOperatedPriority,
                                        bool unchangedReturnNull) {
    if (crtProgram >= 0 && userOperatedPriority < crtPriority) return {};
    int program = -1;
    if (normalizedProgram >= 0)
        program = static_cast<int>(std::nearbyint((NumPrograms - 1) * normalizedProgram));
    bool changed = program != crtProgram;
    crtProgram = program;
    crtPriority = program >= 0 ? userOperatedPriority : 0;
    if (!changed && unchangedReturnNull) return {};
    if (userOperatedPriority == 2 && program >= 0) return "#" + std::to_string(program + 1);
    return {};
}
