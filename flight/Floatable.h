// What floats a body on water. Once per fixed step it finds the water under the body, takes the submerged
// part of each box-shaped floater, pushes the body up at a point of each, damps its motion in the water,
// fills floaters at their sink rates, breaks what hits the water too fast, plays the splash and marks it
// with a short-lived wreck-hit collider. It also keeps the masks that hide the water inside the hull and
// draw the waterline.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "flight/Damageable.h"
#include "foundation/ExplicitInitBehaviour.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

class Floatable : public ExplicitInitBehaviour {
public:
    enum class WaterDeviceType : uint8_t { Rudder = 0, Thruster = 1, Propeller = 2, BowFlap = 10 };

    // Where a tilted box meets the water: its lowest corner, the far corner across its most vertical
    // face, and the submerged section along that face's diagonal.
    struct Immersion {
        engine::Vector3 lowest;
        engine::Vector3 far;
        float depth = 0;       // lowest point's height above the water: negative when submerged
        float farDepth = 0;    // the far point's
        float section = 0;     // m²
        int mostVertical = 0;  // box axis: 0 right, 1 up, 2 forward
    };

    // One floating box: its object's position, axes and local scale (the full size).
    class Floater {
    public:
        engine::Ref<engine::Transform> Trans;
        // Per box axis, the vertical component of the axis from which its half-size counts in full.
        engine::Vector3 InclinesCos{0.18f, 0.18f, 0.18f};
        float Attenuation = 0.4f;  // how far the push moves from the far point towards the lowest
        float SinkRate = 0;        // filled share per second
        Damageable::DamageType DamageType = Damageable::DamageType::None;  // None: cannot break
        float HDecelCoef = 0;  // 0: no horizontal damping from this floater

        template <class V>
        void Fields(V& v) {
            v("Trans", Trans);
            v("InclinesCos", InclinesCos);
            v("Attenuation", Attenuation);
            v("SinkRate", SinkRate);
            v("DamageType", DamageType);
            v("HDecelCoef", HDecelCoef);
        }

        // Set up from the box; false (and disabled) when a side is not above 0.
        bool Init();
        bool Disabled() const { return sectionToVolume < 0; }
        void Disable() { sectionToVolume = -1; }
        // Fills at the own rate, plus the doors' rate when the floater's type floods with them.
        float RefreshSinking(float dt, float additionalSinkRate);
        float GetUnderwaterVolume(float underwaterSection) const;
        float GetUnderwaterRatio(float section) const { return diagonalSectionInv * section; }
        void Rupture(float addSinkRate) { SinkRate += addSinkRate; }
        // The box against the water height: lowest and far points and the submerged section.
        Immersion Immerse(float waterY) const;

        engine::Vector3 Extents;       // half-size
        engine::Vector3 DiagonalsLen;  // face diagonals of the full size across each axis
        float volume = 0;
        float diagonalSectionInv = 0;
        float sectionToVolume = 0;  // below 0: disabled
        float sinkedStatus = 0;     // 0..1, how full of water
    };

    // A rudder, thruster, propeller or bow flap of a boat-like body.
    class WaterDevice {
    public:
        WaterDeviceType DeviceType = WaterDeviceType::Rudder;
        engine::Ref<engine::Transform> Trans;
        float Fraction = 0;  // share of rudder angle or propulsion; -1 once lost
        float Param = 0;     // a propeller's spin direction and factor

        template <class V>
        void Fields(V& v) {
            v("DeviceType", DeviceType);
            v("Trans", Trans);
            v("Fraction", Fraction);
            v("Param", Param);
        }

        bool Deactivated() const { return Fraction < 0; }
        void Deactivate() { Fraction = -1; }
    };

    // Authored.
    std::vector<Floater> Floaters;
    float MaxVSpeed = 50;          // km/h: vertical speed that breaks floaters and damps in full
    float MaxVDeceleration = 120;  // m/s²
    float MaxHSpeed = 250;         // km/h: horizontal speed that breaks floaters
    float MaxHDeceleration = 40;   // m/s²
    bool IsSurfaceSkimmer = false;
    float DepthOffsetHitCollider = 2;  // m below the lowest broken point
    std::string WaterSFXParams = "WaterImpact";
    engine::Ref<engine::GameObject> WaterMask;
    engine::Ref<engine::GameObject> WaterlineMask;
    float WaterlineMaskLocalMinY = 0;
    bool WaterlineMaskOffsetsWithShadow = true;
    bool HideWaterMasksWhenFlipped = false;
    bool FloodsOnBackDmgType = true;
    bool FloodsOnPartialDmgType = false;

    template <class V>
    void Fields(V& v) {
        v("Floaters", Floaters);
        v("MaxVSpeed", MaxVSpeed);
        v("MaxVDeceleration", MaxVDeceleration);
        v("MaxHSpeed", MaxHSpeed);
        v("MaxHDeceleration", MaxHDeceleration);
        v("IsSurfaceSkimmer", IsSurfaceSkimmer);
        v("DepthOffsetHitCollider", DepthOffsetHitCollider);
        v("WaterSFXParams", WaterSFXParams);
        v("WaterMask", WaterMask);
        v("WaterlineMask", WaterlineMask);
        v("WaterlineMaskLocalMinY", WaterlineMaskLocalMinY);
        v("WaterlineMaskOffsetsWithShadow", WaterlineMaskOffsetsWithShadow);
        v("HideWaterMasksWhenFlipped", HideWaterMasksWhenFlipped);
        v("FloodsOnBackDmgType", FloodsOnBackDmgType);
        v("FloodsOnPartialDmgType", FloodsOnPartialDmgType);
    }
    static void Messages(engine::MessageTable<Floatable>& m);

    // Seconds between two splashes, and between two wreck-hit colliders.
    static constexpr float TimeBetweenSplashes = 1;
    // Damage that floods the body, as extra sink rate of its floaters.
    static constexpr float SinkRateFullDamage = 0.3f;
    static constexpr float SinkRatePartialDamage = 0.15f;

    void ExplicitInit() override;
    void Awake() override;
    void FixedUpdate() override;

    virtual void OnApplyDamageEffect(Damageable::DamageData dmgData);

    bool InWater() const { return inWater; }
    void SetInWater(bool value);
    bool IsFlooded() const { return isFlooded; }
    void SetIsFlooded(bool value);
    bool IsFloodingOnBackDmg(Damageable::DamageType dmgType) const {
        return dmgType == Damageable::DamageType::Back && FloodsOnBackDmgType;
    }
    bool IsFloodingOnPartialDmg(Damageable::DamageType dmgType) const {
        return FloodsOnPartialDmgType && (dmgType == Damageable::DamageType::Partial ||
                                          dmgType == Damageable::DamageType::PartialButDead);
    }
    void RuptureFloaters(float addSinkRate);

    float CrtWaterY() const { return crtWaterY; }
    float CrtMassDisplaced() const { return crtMassDisplaced; }
    float AdditionalSinkRate() const { return additionalSinkRate; }
    float MaxRadius() const { return maxRadius; }
    // An acceleration of the whole body pushed at a point: the turn it gives follows the body's inertia.
    static void AddAccelerationAtPosition(engine::Rigidbody& rb, const engine::Vector3& acceleration,
                                          const engine::Vector3& worldPoint);

    float TimeLastAddedSFX() const { return timeLastAddedSFX; }
    float TimeAddedWreckHitCollider() const { return timeAddedWreckHitCollider; }
    engine::Rigidbody* OwnRigid() const;

protected:
    virtual void RefreshWaterlineMask(float dt);
    virtual void ResetWhenOutOfWater();
    virtual bool TryApplyDamage(Floater& floater, bool damaged, float vSpeed, float hSpeed);

    // The base step's stages.
    bool LeaveWhenFarAbove(const engine::Vector3& pos);
    // Whether, in the body's present attitude, no floater's box can reach the water.
    bool FloatersClearOfWater(const engine::Vector3& pos) const;
    engine::Vector3 DampInWater(bool& damaged, float& vSpeed, float& hSpeed);
    void RefreshMasks(float sinkSum);
    void OnEnteringOrLeaving(bool nowInWater);

    engine::Ref<Damageable> damageable;
    // What every step reads while the body is clear of the water, together from here on.
    engine::Ref<engine::Rigidbody> ownRigid;
    float maxRadius = 0;
    // Every floater's box in the body's own frame, bounded by one box (centre and half-size): its lowest
    // corner in the present attitude is a cheap floor under every floater.
    engine::Vector3 floatersLocalCentre, floatersLocalHalf;
    bool floatersBounded = false;
    float crtWaterY = 0;
    bool inWater = false;
    bool isFlooded = false;
    float crtMassDisplaced = 0;
    float waterlineMaskYOffset = 0.01f;
    engine::Vector3 waterlineMaskDefaultLocalPos;
    float timeAddedWreckHitCollider = -1000;
    float timeLastAddedSFX = -1000;
    float maxVSpeedInv = 0;
    float maxHSpeedSqInv = 0;
    float massInv = 0.1f;
    float additionalSinkRate = 0;
};

ENGINE_ENUM(Floatable::WaterDeviceType, {"Rudder", 0}, {"Thruster", 1}, {"Propeller", 2}, {"BowFlap", 10});
