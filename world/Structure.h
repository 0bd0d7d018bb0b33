// A building with obstruction lights, lit at every mission start in low light.
#pragma once
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "foundation/ExplicitInitBehaviour.h"

class Structure : public ExplicitInitBehaviour {
public:
    struct BulbLight {
        engine::Vector3 Location;  // local position
        engine::Color Color{1, 0, 0, 1};
        float Size = -1;  // 0 or less: the structure's BulbsDefaultSize

        template <class V>
        void Fields(V& v) {
            v("Location", Location);
            v("Color", Color);
            v("Size", Size);
        }
    };

    // Authored.
    std::vector<BulbLight> Bulbs;
    float BulbsDefaultSize = 4;

    template <class V>
    void Fields(V& v) {
        v("InitializationOrder", InitializationOrder);
        v("Bulbs", Bulbs);
        v("BulbsDefaultSize", BulbsDefaultSize);
    }

    // Runs again at every mission start, so it never returns early once initialised.
    void ExplicitInit() override;
};
