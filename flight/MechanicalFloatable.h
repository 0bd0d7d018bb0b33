// A floating body with an interior: water comes in through its open flood doors, and the waterline is
// drawn only while the inside can be seen.
#pragma once
#include <vector>

#include "flight/Floatable.h"
#include "foundation/Useful.h"

class Interior;

class MechanicalFloatable : public Floatable {
public:
    // A door that lets water in. The sign of the rate tells whether it is counted: positive while shut.
    class FloodDoor {
    public:
        int IdxDoor = 0;  // in the interior's door operations
        float SinkRate = 0;

        template <class V>
        void Fields(V& v) {
            v("IdxDoor", IdxDoor);
            v("SinkRate", SinkRate);
        }
    };

    std::vector<FloodDoor> FloodDoors;
    Useful::Area AreaInside;     // the box of the interior
    float TimeCheck = 1.5f;      // s between looks at the doors and the engines
    float TimeWaterline = 0.2f;  // s between looks at the waterline mask's visibility

    template <class V>
    void Fields(V& v) {
        Floatable::Fields(v);
        v("FloodDoors", FloodDoors);
        v("AreaInside", AreaInside);
        v("TimeCheck", TimeCheck);
        v("TimeWaterline", TimeWaterline);
    }

    void Awake() override;
    // Counts the doors that opened and uncounts those that shut.
    void SinkWhenFloodDoorsOpen();

protected:
    void ResetWhenOutOfWater() override;
    void RefreshWaterlineMask(float dt) override;
    // True once every TimeCheck of the steps it is asked in.
    bool CheckDue(float dt);

    engine::Ref<Interior> interior;
    float timerChecks = 0;
    float timerWaterline = 0;
};
