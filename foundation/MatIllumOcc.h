// The materials of one vehicle: its livery, custom colour and interior, and how dark it is inside a carrier.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class MatIllumOcc : public engine::Behaviour {
public:
    // What a carrier does to the objects it carries (0: nothing).
    float LevelOcclusionOnChildren = 0;
    float LevelBoostAmbientOnChildren = 0;

    template <class V>
    void Fields(V& v) {
        v("LevelOcclusionOnChildren", LevelOcclusionOnChildren);
        v("LevelBoostAmbientOnChildren", LevelBoostAmbientOnChildren);
    }

    void SetNewLiveryMaterial(const std::string& name) { livery = name; }
    void SetNewColoredMaterial(const std::vector<float>& numbers) { colour = numbers; }
    void SetNewInteriorMaterial(const std::string& name) { interior = name; }
    void SetOccluded(float level, float boostAmbient) {
        occlusion = level;
        boost = boostAmbient;
    }

    const std::string& Livery() const { return livery; }
    const std::string& InteriorMaterial() const { return interior; }
    const std::vector<float>& Colour() const { return colour; }
    float Occlusion() const { return occlusion; }
    float BoostAmbient() const { return boost; }

private:
    std::string livery, interior;
    std::vector<float> colour;
    float occlusion = 0, boost = 0;
};
