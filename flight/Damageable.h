// The damage model of a body: its health, its ways of breaking as the template lists them, and the
// contacts, projectile hits, blasts and falls that select one and apply it. Every applied record tears
// its parts off and is told, as a DamageData, to the body's damage listeners.
#pragma once
#include <string>
#include <vector>

// Complete types for the authored references: every file that adds the component reads its fields.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "foundation/ArrayR.h"
#include "foundation/UsefulEventReceivers.h"

namespace engine {
class AudioSource;
class Collision;
class Rigidbody;
}  // namespace engine
class DamagedPart;

// Every damaged part with its number, once: the enum and its name table are both made from this list.
// The aircraft's malfunctions are indexed by these numbers (plus an engine or wheel index); names beginning
// with All are categories covering the values from their first member up to themselves.
#define DAMAGEABLE_DAMAGE_TYPES(X) \
    X(None, 0)                     \
    X(Full, 1)                     \
    X(Partial, 2)                  \
    X(PartialButDead, 3)           \
    X(OutRunway, 5)                \
    X(LeftWing, 10)                \
    X(RightWing, 11)               \
    X(LeftWingTip, 12)             \
    X(RightWingTip, 13)            \
    X(Engine1, 14)                 \
    X(Engine2, 15)                 \
    X(Engine3, 16)                 \
    X(Engine4, 17)                 \
    X(AllEngines, 22)              \
    X(OutOfFuel, 23)               \
    X(Nose, 29)                    \
    X(Back, 30)                    \
    X(Tail, 31)                    \
    X(NoseGear, 32)                \
    X(LeftGear, 33)                \
    X(RightGear, 34)               \
    X(AllLandingGear, 39)          \
    X(Wheel01, 40)                 \
    X(Wheel02, 41)                 \
    X(Wheel03, 42)                 \
    X(Wheel04, 43)                 \
    X(Wheel05, 44)                 \
    X(Wheel06, 45)                 \
    X(AllWheels, 59)               \
    X(Door1, 60)                   \
    X(Door2, 61)                   \
    X(Door3, 62)                   \
    X(Door4, 63)                   \
    X(Door5, 64)                   \
    X(Door6, 65)                   \
    X(Door7, 66)                   \
    X(Door8, 67)                   \
    X(AllDoors, 79)                \
    X(Weapon1, 80)                 \
    X(Weapon2, 81)                 \
    X(Weapon3, 82)                 \
    X(Weapon4, 83)                 \
    X(AllWeapons, 95)              \
    X(Radar, 98)                   \
    X(Misc, 99)                    \
    X(Num, 100)

#define DAMAGEABLE_ENUMERATOR(name, value) name = value,
#define DAMAGEABLE_NAME(name, value) {#name, value},

class Damageable : public engine::Behaviour {
public:
    enum class DamageType : int { DAMAGEABLE_DAMAGE_TYPES(DAMAGEABLE_ENUMERATOR) };
    // The part words (below 100) and the words of what was hit (100 and above). As the environment word,
    // Malfunction and Silent choose the warning of the event; None is the neutral part word. The data
    // files name these three "_malfunction_", "_silent_" and "______" (read as second names).
    enum class DamageMsgParam : int {
        the_landing_gear = 10,
        a_wing = 20,
        an_engine = 25,
        the_back_fuselage = 30,
        the_fuselage = 40,
        the_tail = 50,
        the_body = 55,
        a_door = 60,
        a_wheel = 65,
        a_thing = 95,
        Malfunction = 97,
        Silent = 98,
        None = 99,
        the_runway = 100,
        the_ground = 110,
        the_water = 120,
        an_object = 130,
        blast = 190,
        projectiles = 200,
    };

    static constexpr float TimeEvaluateCollisions = 0.2f;
    static constexpr float TimeRefreshScrapeSound = 0.15f;

    // One way of breaking, as the template lists it.
    struct WreckDetails {
        static constexpr float FlagNoProjectiles = 99.0f;
        static constexpr int ScoreApplyDamage = 10;

        std::string Name;
        Damageable::DamageType DamageType = Damageable::DamageType::None;
        float Damage = 0;                   // health taken; negative: only applied by type, and silently
        float ProjectileDamageCanTake = 0;  // 0 or less: projectiles and blasts cannot break it
        float ImpactMinSpeed = 0;           // m/s
        engine::Vector3 ImpactSafeVector;   // body axes; zero: none
        float ImpactUnsafeSpeed = 0;        // m/s; negative: the reverse test
        float AddedDrag = 0;
        Damageable::DamageMsgParam PartMsgParam = Damageable::DamageMsgParam::None;
        std::vector<engine::Ref<engine::Collider>> ImpactColliders;  // empty: any collider (contacts only)
        std::vector<engine::Ref<engine::Collider>> CollidersDisable;
        std::vector<engine::Ref<engine::Component>> ScriptsDisable;
        std::vector<Damageable::DamageType> CollateralMalfunctions;
        engine::Ref<engine::GameObject> PartParent;
        std::vector<engine::Ref<engine::GameObject>> PartsChild;
        std::vector<engine::Ref<engine::GameObject>> PartsTear;
        std::vector<engine::Ref<engine::GameObject>> PartsShow;
        std::vector<engine::Ref<engine::GameObject>> PartsHide;
        int IdxLastHideAllChildren = -1;
        std::vector<engine::Ref<engine::GameObject>> PartsHideAndReparent;
        engine::Vector3 ExplosionPosLocal;
        float ExplosionForce = 300;
        float ExplosionRadius = 0;  // m; 0: no fall-off
        float ImpartedVelocity = 1;
        float DragFactor = 5;
        float MassTotal = 0, MassBigParts = 0;  // kg
        int NumBigParts = 0;
        std::string DoorsRemovedIndices;  // "1;3"
        std::string CrashSFXParams;
        bool IsAppliedAlready = false;

        template <class V>
        void Fields(V& v) {
            v("Name", Name);
            v("DamageType", DamageType);
            v("Damage", Damage);
            v("ProjectileDamageCanTake", ProjectileDamageCanTake);
            v("ImpactMinSpeed", ImpactMinSpeed);
            v("ImpactSafeVector", ImpactSafeVector);
            v("ImpactUnsafeSpeed", ImpactUnsafeSpeed);
            v("AddedDrag", AddedDrag);
            v("PartMsgParam", PartMsgParam);
            v("ImpactColliders", ImpactColliders);
            v("CollidersDisable", CollidersDisable);
            v("ScriptsDisable", ScriptsDisable);
            v("CollateralMalfunctions", CollateralMalfunctions);
            v("PartParent", PartParent);
            v("PartsChild", PartsChild);
            v("PartsTear", PartsTear);
            v("PartsShow", PartsShow);
            v("PartsHide", PartsHide);
            v("IdxLastHideAllChildren", IdxLastHideAllChildren);
            v("PartsHideAndReparent", PartsHideAndReparent);
            v("ExplosionPosLocal", ExplosionPosLocal);
            v("ExplosionForce", ExplosionForce);
            v("ExplosionRadius", ExplosionRadius);
            v("ImpartedVelocity", ImpartedVelocity);
            v("DragFactor", DragFactor);
            v("MassTotal", MassTotal);
            v("MassBigParts", MassBigParts);
            v("NumBigParts", NumBigParts);
            v("DoorsRemovedIndices", DoorsRemovedIndices);
            v("CrashSFXParams", CrashSFXParams);
            v("IsAppliedAlready", IsAppliedAlready);
        }

        void Init();
        // 0 when applied or never chosen by contacts; 1 for a record of any collider; 2 when it lists this
        // collider.
        int Check(const engine::Collider* ownCollider) const;
        // The contact score: Check (ownCollider), plus ScoreApplyDamage when the impact breaks the record.
        int Check(float impactSpeed, const engine::Vector3& localImpactVelo,
                  const engine::Collider* ownCollider, float unsafeScaling) const;
        // With a collider (a projectile) only records listing it; without (a blast) any record still whole.
        bool CanInflictProjectileDamage(const engine::Collider* ownCollider) const;
        // True while some projectile health is left.
        bool InflictProjectileDamage(float damage);
        // The listed collider closest to the centre inside the radius, with its fraction 1 - d²/R²; null and
        // 0 when none is in range.
        engine::Collider* BlastDamageCheckColliders(const engine::Vector3& center, float radiusSq,
                                                    float radiusSqInv, float& maxBlastFraction) const;
        // True while some projectile health is left (also when nothing was in range).
        bool InflictBlastDamage(const engine::Vector3& center, float radiusSq, float radiusSqInv,
                                float maxDamage, float& maxBlastFraction);
        // The same, with the unit direction from the centre to the hit collider times the fraction.
        bool InflictBlastDamage(const engine::Vector3& center, float radiusSq, float radiusSqInv,
                                float maxDamage, float& maxBlastFraction, engine::Vector3& impulseDir);
        float NormProjectileHealth() const;
        float ImpactMinSpeedSq() const { return ImpactMinSpeed * ImpactMinSpeed; }
        // The door indices that come off; empty when none are listed.
        std::vector<int> GetDoorsRemovedIndices() const;
        // The name of the first list with an empty entry, or empty when all is well.
        std::string EditorCheckPartsNulls() const;

        // ---- Tearing apart.
        void TearApart(Damageable& damageable, const engine::Vector3& inertiaVelo,
                       const engine::Vector3& impulseForce);
        static void AddPartMeshCollider(engine::GameObject* objPart, DamagedPart* damagedPart,
                                        ArrayR<engine::Collider*>& partsColliders);
        void PlayCrashSfx(engine::Transform* ownTransform) const;

        float maxProjectileDamageInv = FlagNoProjectiles;
    };

    // What a damaged body tells its listeners; they use it during the call only.
    class DamageData {
    public:
        Damageable::DamageType DamageType = Damageable::DamageType::None;
        float HPRemaining = 1;  // 0..1
        Damageable::DamageMsgParam PartMsgParam = Damageable::DamageMsgParam::None;
        Damageable::DamageMsgParam EnvMsgParam = Damageable::DamageMsgParam::None;
        Damageable::WreckDetails* Wreck = nullptr;  // the applied record; none for harmless contacts
        engine::Ref<Damageable> Dmgable;
        int WarnType = 0;  // a WarningsDisplay::WarnType number

        DamageData() = default;
        DamageData(Damageable::DamageType damageType, float hpRemaining,
                   Damageable::DamageMsgParam partMsgParam, Damageable::DamageMsgParam envMsgParam,
                   Damageable::WreckDetails* wreck, Damageable* dmgable);
        DamageData(Damageable::DamageType damageType, float hpRemaining,
                   Damageable::DamageMsgParam partMsgParam, Damageable::DamageMsgParam envMsgParam,
                   Damageable* dmgable)
            : DamageData(damageType, hpRemaining, partMsgParam, envMsgParam, nullptr, dmgable) {}

        bool IsNoneOrMinimal() const {
            return DamageType == Damageable::DamageType::None ||
                   DamageType == Damageable::DamageType::OutRunway;
        }
        // Whether this damage also breaks what sits on the other part (a wing its tip, the back its tail).
        bool IsAffectingOther(Damageable::DamageType otherType) const {
            return IsAffectingSecondary(DamageType, otherType);
        }
        static bool IsAffectingSecondary(Damageable::DamageType primary, Damageable::DamageType secondary);
    };

    // ---- Authored.
    float InitialHealth = 100;
    float DamageCanTake = 100;
    engine::Ref<engine::GameObject> Model;
    engine::Ref<engine::GameObject> ParentColliders;
    engine::Ref<engine::GameObject> ParentHideWreckParts;
    float ImpactSpeedAfterDestroyed = 10;  // m/s
    engine::Vector3 ColliderDimAfterDestroyed{4, 1, 6};
    float ColliderYOffsetAfterDestroyed = 1;
    std::vector<UsefulEventReceivers> DamageEventReceivers;
    std::vector<WreckDetails> WreckTypes;
    engine::Ref<engine::Transform> WreckPartCamTrack;
    engine::Ref<engine::AudioClip> ScrapeClip;
    float VolumeScrape = 1, PitchScrape = 1, PitchScrapeMaxSpeed = 1;
    float MinDistVolumeScrape = 20, MaxDistVolumeScrape = 200;
    int MissionObjectUniqueId = 0;

    template <class V>
    void Fields(V& v) {
        v("InitialHealth", InitialHealth);
        v("DamageCanTake", DamageCanTake);
        v("Model", Model);
        v("ParentColliders", ParentColliders);
        v("ParentHideWreckParts", ParentHideWreckParts);
        v("ImpactSpeedAfterDestroyed", ImpactSpeedAfterDestroyed);
        v("ColliderDimAfterDestroyed", ColliderDimAfterDestroyed);
        v("ColliderYOffsetAfterDestroyed", ColliderYOffsetAfterDestroyed);
        v("DamageEventReceivers", DamageEventReceivers);
        v("WreckTypes", WreckTypes);
        v("WreckPartCamTrack", WreckPartCamTrack);
        v("ScrapeClip", ScrapeClip);
        v("VolumeScrape", VolumeScrape);
        v("PitchScrape", PitchScrape);
        v("PitchScrapeMaxSpeed", PitchScrapeMaxSpeed);
        v("MinDistVolumeScrape", MinDistVolumeScrape);
        v("MaxDistVolumeScrape", MaxDistVolumeScrape);
        v("MissionObjectUniqueId", MissionObjectUniqueId);
    }

    // ---- Lifecycle and engine callbacks.
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // ---- State.
    bool IsDestroyed() const { return DamageCanTake <= 0; }
    bool IsFullyDestroyed() const { return isFullyDestroyed; }
    void SetIsFullyDestroyed(bool value) { isFullyDestroyed = isFullyDestroyed || value; }
    static bool IsDamageTypeFullOrDead(DamageType dmgType) {
        return dmgType == DamageType::Full || dmgType == DamageType::PartialButDead;
    }
    float HPRemaining() const;
    engine::Vector3 PrevVelo() const { return prevVelo; }
    // Whether some record of that type was applied.
    bool WasApplied(DamageType type) const;

    // ---- Applying records.
    // The first record of the type; false when there is none or it is applied. With dependOnVelo, only
    // when the body's previous speed is above the record's minimum impact speed.
    bool ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, bool dependOnVelo);
    bool ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, const engine::Vector3& impulseForce);
    bool ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, const engine::Vector3& inertiaVelo,
                     const engine::Vector3& impulseForce);
    void ApplyDamage(WreckDetails& wreckApply, DamageMsgParam envMsgParam, const engine::Vector3& inertiaVelo,
                     const engine::Vector3& impulseForce);
    // Every record of the doors, gear or engines not applied yet, in list order.
    void ApplyDamageCategory(DamageType damageCategory, DamageMsgParam envMsgParam);

    // ---- Contacts, hits and blasts.
    void EvaluateCollision(const engine::Collision& collision, int stay0Enter1);
    void EvaluateCollision(engine::Collider* ownCollider, engine::Collider* otherCollider, int stay0Enter1,
                           const engine::Vector3& relativeVelo, engine::Rigidbody* otherRigid);
    void EvaluateProjectileDamage(engine::Collider* ownCollider, float projectileDamage,
                                  const engine::Vector3& projectileImpulse);
    void EvaluateBlastDamage(const engine::Vector3& blastCenter, float blastRadius, float blastMaxDamage,
                             const engine::Vector3& impartedBlastImpulse);

    // ---- Messages and queries.
    void SendDamageEventMessage(DamageType dmgType, DamageMsgParam partMsgParam, DamageMsgParam envMsgParam,
                                WreckDetails* wreck = nullptr);
    float GetNormProjectileHealth(DamageType damageType) const;
    // The safe touch-down speed with a damaged gear, m/s: the largest unsafe speed of the records that
    // destroy the whole body, at least 0.
    float GetBellyLandingSpeed() const;
    static DamageMsgParam GetMsgParamFromLayer(int layer);

    // ---- After destruction.
    void SetColliderReplacement();
    void SetRemainingCollidersOnWreck();

    engine::Rigidbody* OwnRigid() const;
    engine::AudioSource* ScrapeSoundSource() const;

private:
    // Drops the records that name parts or colliders off the body or carry a non-finite damage.
    void CheckWreckRecords();
    void RefreshScrapeSound(float dt);
    void PlayScrapeSound(const WreckDetails& record, bool firstContact, float impactSpeed);

    engine::Ref<engine::Rigidbody> ownRigid;
    engine::Vector3 prevVelo;
    float timerEvaluateStayCollisions = 0;
    engine::Ref<engine::AudioSource> scrapeSoundSource;
    float timerRefreshScrapeSound = 0;
    bool isFullyDestroyed = false;
};

ENGINE_ENUM(Damageable::DamageType, DAMAGEABLE_DAMAGE_TYPES(DAMAGEABLE_NAME));
ENGINE_ENUM(Damageable::DamageMsgParam, {"the_landing_gear", 10}, {"a_wing", 20}, {"an_engine", 25},
            {"the_back_fuselage", 30}, {"the_fuselage", 40}, {"the_tail", 50}, {"the_body", 55},
            {"a_door", 60}, {"a_wheel", 65}, {"a_thing", 95}, {"Malfunction", 97}, {"_malfunction_", 97},
            {"Silent", 98}, {"_silent_", 98}, {"None", 99}, {"______", 99}, {"the_runway", 100},
            {"the_ground", 110}, {"the_water", 120}, {"an_object", 130}, {"blast", 190},
            {"projectiles", 200});
