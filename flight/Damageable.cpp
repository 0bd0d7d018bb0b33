// The damage model's component: health, the contacts, hits, blasts and falls that select a record, the
// application of a record and the message to the listeners.
#include "flight/Damageable.h"

#include <algorithm>
#include <cmath>

#include "displays/WarningsDisplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "flight/DamagedPartsManager.h"
#include "foundation/Useful.h"

using namespace engine;

ENGINE_COMPONENT(Damageable);

namespace {

using DamageType = Damageable::DamageType;
using DamageMsgParam = Damageable::DamageMsgParam;

// The gear family keeps its contact thresholds once the body is destroyed: a wreck still rolls.
bool IsLandingGearType(DamageType t) {
    // Nose, left and right gear are 32 to 34 and the category value 39 counts too; the wheels,
    // from 40 up, fall outside.
    int v = static_cast<int>(t);
    return v >= static_cast<int>(DamageType::NoseGear) && v <= static_cast<int>(DamageType::AllLandingGear);
}

// Above this first-contact speed a scrape starts loud.
constexpr float kHardScrapeSpeed = 3;
// A first contact at 4 m/s against an unsafe speed of 40 would give a factor of only 0.1; this
// floor lifts it to 0.4 of VolumeScrape.
constexpr float kHardScrapeMinVolume = 0.4f;
// Fading by 0.7 at each refresh takes a volume of 1 to about 0.04 after nine refreshes; the next
// one finds it below this limit and stops the source, roughly 1.5 s after the hold ends.
constexpr float kScrapeStopVolume = 0.05f;
constexpr float kScrapeFade = 0.7f;
constexpr float kScrapeHold = 1;  // s a scrape keeps its volume after the contact that set it

// The mass a collider's tag gives, else its body's.
float ContactMass(const Collider* c, const Rigidbody* body) {
    // A tag without a positive mass falls back to the body. The result can still be 0 when there
    // is no body, so callers must not divide by a sum of these unchecked.
    float m = Useful::ExtractMassFromCollidersTag(c);
    if (m <= 0) m = body ? body->mass : 0.0f;
    return m;
}

}  // namespace

// ---- The event record.

Damageable::DamageData::DamageData(Damageable::DamageType damageType, float hpRemaining,
                                   Damageable::DamageMsgParam partMsgParam,
                                   Damageable::DamageMsgParam envMsgParam, Damageable::WreckDetails* wreck,
                                   Damageable* dmgable)
    : DamageType(damageType),
      HPRemaining(Mathf::Clamp01(hpRemaining)),
      PartMsgParam(partMsgParam),
      EnvMsgParam(envMsgParam),
      Wreck(wreck),
      Dmgable(dmgable) {
    using W = WarningsDisplay::WarnType;
    // The environment word alone picks the warning, whatever the part word or the damage type
    // says. Only Silent gives none; even the neutral None ends as SystemsDamaged.
    W w = envMsgParam == Damageable::DamageMsgParam::Silent        ? W::None
          : envMsgParam == Damageable::DamageMsgParam::Malfunction ? W::Malfunction
                                                                   : W::SystemsDamaged;
    WarnType = static_cast<int>(w);
}

bool Damageable::DamageData::IsAffectingSecondary(Damageable::DamageType primary,
                                                  Damageable::DamageType secondary) {
    using T = Damageable::DamageType;
    // The relation runs one way: a lost wing takes its tip, but a lost tip leaves the wing. Full
    // affects every type.
    return primary == T::Full || primary == secondary ||
           (primary == T::LeftWing && secondary == T::LeftWingTip) ||
           (primary == T::RightWing && secondary == T::RightWingTip) ||
           (primary == T::Back && secondary == T::Tail);
}

// ---- Lifecycle.

void Damageable::Awake() {
    ownRigid = GetComponent<Rigidbody>();
    if (!Model) Log::Debug("No Model on Damageable for {}", gameObject()->name());
    // Records are dropped before Init so that only those that stay are prepared. It also has to
    // happen before any event goes out, because DamageData carries raw pointers into this vector
    // and erasing moves its elements.
    CheckWreckRecords();
    for (WreckDetails& w : WreckTypes) w.Init();
    if (ScrapeClip) {
        scrapeSoundSource =
            Useful::AddSoundEffect(gameObject(), ScrapeClip.get(), true, 0, PitchScrape, false,
                                   Useful::Not2DSound, 0, MinDistVolumeScrape, MaxDistVolumeScrape);
    }
}

void Damageable::OnDestroy() {
    if (AudioSource* src = scrapeSoundSource.get()) Useful::RemoveSoundSource(src, ScrapeClip.get());
}

void Damageable::CheckWreckRecords() {
    const Transform* self = transform();
    // A null reference is not off the body: empty list entries are found by EditorCheckPartsNulls,
    // and a missing PartParent is allowed.
    auto offBody = [&](const Object* o) -> bool {
        if (!o) return false;
        if (auto* go = dynamic_cast<const GameObject*>(o)) return !go->transform()->IsChildOf(self);
        if (auto* c = dynamic_cast<const Component*>(o)) return !c->transform()->IsChildOf(self);
        return false;
    };
    auto offBodyList = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return offBody(r.get()); });
    };
    for (size_t i = 0; i < WreckTypes.size();) {
        WreckDetails& w = WreckTypes[i];
        // The first reason found wins and is the one logged. The damage is tested because an
        // infinite value would leave DamageCanTake at minus infinity after one application.
        const char* why = nullptr;
        std::string emptyList = w.EditorCheckPartsNulls();
        if (!std::isfinite(w.Damage))
            why = "a damage that is not a number";
        else if (!emptyList.empty())
            why = "an empty or missing entry";
        else if (offBodyList(w.ImpactColliders) || offBodyList(w.CollidersDisable) ||
                 offBodyList(w.ScriptsDisable) || offBody(w.PartParent.get()) || offBodyList(w.PartsChild) ||
                 offBodyList(w.PartsTear) || offBodyList(w.PartsShow) || offBodyList(w.PartsHide) ||
                 offBodyList(w.PartsHideAndReparent))
            why = "a part or collider that is not on the body";
        if (why) {
            Log::Debug("Damageable {}: wreck record '{}' names {}{}{}: skipped", gameObject()->name(), w.Name,
                       why, emptyList.empty() ? "" : " in ", emptyList);
            // The next record slides into slot i, so the index stays put. The log line comes first
            // because w no longer names the dropped record after this.
            WreckTypes.erase(WreckTypes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

Rigidbody* Damageable::OwnRigid() const {
    return ownRigid.get();
}

AudioSource* Damageable::ScrapeSoundSource() const {
    return scrapeSoundSource.get();
}

float Damageable::HPRemaining() const {
    // Written as a negation so that a NaN initial health lands here too. Without a usable maximum
    // the answer is all or nothing; otherwise 25 left of 100 gives 0.25, and a remainder below
    // zero is clamped to 0.
    if (!(InitialHealth > 0)) return DamageCanTake > 0 ? 1.0f : 0.0f;
    return Mathf::Clamp01(DamageCanTake / InitialHealth);
}

bool Damageable::WasApplied(DamageType type) const {
    return std::any_of(WreckTypes.begin(), WreckTypes.end(),
                       [&](const WreckDetails& w) { return w.DamageType == type && w.IsAppliedAlready; });
}

// ---- The fixed step.

void Damageable::FixedUpdate() {
    Rigidbody* rb = ownRigid.get();
    // This stands for the motion before a blow. EvaluateCollision weighs it against the contact's
    // velocity and gives it back to the body after a break, and the other ways of applying a
    // record use it as the parts' inertia.
    prevVelo = rb ? rb->velocity() : Vector3::zero;
    const float dt = Time::fixedDeltaTime();
    // One timer serves two jobs: it spaces out the stay contacts, and the test for a fall below
    // the map runs only in steps where it has already run out. A body in steady contact therefore
    // has that test delayed, not lost.
    if (timerEvaluateStayCollisions > 0)
        timerEvaluateStayCollisions -= dt;
    else if (!isFullyDestroyed && transform()->position().y < DamagedPartsManager::YBelowTheMap())
        ApplyDamage(DamageType::Full, DamageMsgParam::the_ground, false);
    RefreshScrapeSound(dt);
}

void Damageable::RefreshScrapeSound(float dt) {
    // The countdown and the refresh can fall in the same step, as the timer is tested again right
    // after the subtraction.
    if (timerRefreshScrapeSound > 0) timerRefreshScrapeSound -= dt;
    if (timerRefreshScrapeSound > 0) return;
    if (AudioSource* src = scrapeSoundSource.get(); src && src->isPlaying()) {
        float v = Useful::GetSoundSourceVolumeSelf(src);
        if (v < kScrapeStopVolume)
            src->Stop();
        else
            Useful::ChangeSoundSourceVolumeSelf(src, v * kScrapeFade);
    }
    timerRefreshScrapeSound = TimeRefreshScrapeSound;
}

void Damageable::PlayScrapeSound(const WreckDetails& record, bool firstContact, float impactSpeed) {
    AudioSource* src = scrapeSoundSource.get();
    if (!src) return;
    bool wheelPart = record.PartMsgParam == DamageMsgParam::a_wheel ||
                     record.PartMsgParam == DamageMsgParam::the_landing_gear;
    // A hard scrape needs a fresh contact above 3 m/s and a part that is not gear or wheel.
    // Everything else is soft, and only the records for the back or the whole body sound then.
    bool hard = firstContact && impactSpeed > kHardScrapeSpeed && !wheelPart;
    bool soft = !hard && (record.DamageType == DamageType::Back || record.DamageType == DamageType::Full);
    if (!hard && !soft) return;
    // The speed as a share of the record's unsafe speed drives both pitch and volume. At 5 m/s
    // with an unsafe speed of 20 it is 0.25: a soft scrape plays at 0.25 of VolumeScrape, a hard
    // one at the 0.4 floor.
    float f = Mathf::InverseLerp(0, record.ImpactUnsafeSpeed, impactSpeed);
    src->pitch = Mathf::Lerp(PitchScrape, PitchScrapeMaxSpeed, f);
    Useful::ChangeSoundSourceVolumeSelf(src, VolumeScrape * (hard ? std::max(f, kHardScrapeMinVolume) : f));
    if (!src->isPlaying()) src->Play();
    // The hold outlasts the 0.2 s between stay evaluations, so a continuing scrape renews it
    // before any fading starts.
    timerRefreshScrapeSound = kScrapeHold;
}

// ---- Contacts.

void Damageable::OnCollisionEnter(const Collision& collision) {
    // The 1 marks a first contact. It matters only to the scrape sound; the damage is judged the
    // same way for both kinds.
    EvaluateCollision(collision, 1);
}

void Damageable::OnCollisionStay(const Collision& collision) {
    // The timer belongs to the whole body, so one evaluated contact silences the stay contacts of
    // all its colliders for 0.2 s. Once health is used up only new contacts are judged.
    if (timerEvaluateStayCollisions > 0 || DamageCanTake <= 0) return;
    timerEvaluateStayCollisions = TimeEvaluateCollisions;
    EvaluateCollision(collision, 0);
}

void Damageable::EvaluateCollision(const Collision& collision, int stay0Enter1) {
    // The engine reports one pair of colliders per collision, from this body's side: the points share
    // their colliders, so the pair is judged once.
    if (collision.contacts.empty()) return;
    const ContactPoint& p = collision.contacts.front();
    Collider* own = p.thisCollider;
    Collider* other = p.otherCollider ? p.otherCollider : collision.collider;
    if (!own) return;
    // The sign is turned so that the velocity is this body's motion relative to the other. The
    // momentum formula below depends on it, as it recovers the other body's velocity as prevVelo
    // minus relativeVelo.
    EvaluateCollision(own, other, stay0Enter1, -collision.relativeVelocity, collision.rigidbody);
}

void Damageable::EvaluateCollision(Collider* ownCollider, Collider* otherCollider, int stay0Enter1,
                                   const Vector3& relativeVelo, Rigidbody* otherRigid) {
    if (!ownCollider || !ownCollider->enabled()) return;
    // Both conditions are needed: a piece on the wrecks layer without the tag, on itself or its
    // body, still does damage.
    if (otherCollider && otherCollider->gameObject()->layer() == Useful::WrecksLayer() &&
        (otherCollider->CompareTag(Useful::TagWreckNoDamageableCollisions) ||
         (otherRigid && otherRigid->CompareTag(Useful::TagWreckNoDamageableCollisions))))
        return;

    // Against the ground or a kinematic body the harder of the two motions counts; between two free
    // bodies the lighter one takes the larger share of the blow.
    Vector3 impactVelo, inertiaVelo;
    float impactSpeed, unsafeScaling;
    if (!otherRigid || otherRigid->isKinematic) {
        // Taking the larger keeps a blow from being underrated when the contact reports less speed
        // than the body had at the start of the step.
        impactVelo = relativeVelo.sqrMagnitude() >= prevVelo.sqrMagnitude() ? relativeVelo : prevVelo;
        impactSpeed = impactVelo.magnitude();
        inertiaVelo = prevVelo;
        unsafeScaling = 0;
    } else {
        float m = ContactMass(ownCollider, ownRigid.get());
        float M = ContactMass(otherCollider, otherRigid);
        float s = relativeVelo.magnitude();
        // With no mass known on either side the blow is split evenly, which also avoids dividing
        // zero by zero.
        float share = m + M > 0 ? m / (m + M) : 0.5f;
        // At 10 m/s the exponent is 3. A 1000 kg body hitting one of 3000 kg has share 0.25, so k
        // is 0.984 and it feels 9.7 m/s; the heavy one has share 0.75, k 0.578 and feels 3.3 m/s.
        // The exponent grows with speed, so in a fast crash the heavy side is hit nearly in full
        // as well.
        float k = 1 - std::pow(share, 0.1f * s + 2);
        impactVelo = relativeVelo * (k * k);
        impactSpeed = s * k * k;
        // This is the common velocity the two would have if they stuck together: 1000 kg at 10 m/s
        // into 3000 kg at rest gives 2.5 m/s. Torn parts start from it.
        inertiaVelo = m + M > 0 ? (prevVelo * m + (prevVelo - relativeVelo) * M) / (m + M) : prevVelo;
        // Maps k from 0..1 to -1..1, so the lighter body gets a value near 1; in the example above
        // the two sides get 0.97 and 0.16.
        unsafeScaling = 2 * k - 1;
    }
    // The records give their safe vector in body axes, so the impact has to be turned into the
    // same axes before Check compares them.
    const Vector3 localVelo = transform()->InverseTransformDirection(impactVelo);

    WreckDetails* best = nullptr;
    int bestScore = 0;
    for (WreckDetails& w : WreckTypes) {
        int score = w.Check(impactSpeed, localVelo, ownCollider, unsafeScaling);
        // A score of exactly 2 means the record lists this collider but the impact does not break
        // it, which is what scraping is. This can sound even when another record breaks in the
        // same contact.
        if (score == 2) PlayScrapeSound(w, stay0Enter1 == 1, impactSpeed);
        // The highest score wins, so a breaking record beats any that holds, and one listing the
        // collider beats one for any collider. Equal scores go to the larger Damage, and equal
        // damage to the earlier record. Only this one record is applied per contact.
        if (score > bestScore || (best && score == bestScore && score > 0 && w.Damage > best->Damage)) {
            best = &w;
            bestScore = score;
        }
    }
    if (!best) return;

    const DamageMsgParam env =
        GetMsgParamFromLayer(otherCollider ? otherCollider->gameObject()->layer() : -1);
    // Unbroken records score 1 or 2 and broken ones 11 or 12, so 10 separates them. Harmless
    // contacts are still reported without a record: a wheel off the runway as OutRunway, other
    // colliders as None. A wheel on the runway sends nothing.
    if (bestScore <= WreckDetails::ScoreApplyDamage) {
        if (!dynamic_cast<WheelCollider*>(ownCollider))
            SendDamageEventMessage(DamageType::None, best->PartMsgParam, env);
        else if (env != DamageMsgParam::the_runway)
            SendDamageEventMessage(DamageType::OutRunway, DamageMsgParam::the_landing_gear, env);
        return;
    }
    ApplyDamage(*best, env, inertiaVelo, Vector3::zero);
    // The blow is taken by the parts that came off: the rest goes on as it went.
    if (Rigidbody* rb = ownRigid.get(); rb && rb->velocity().sqrMagnitude() < prevVelo.sqrMagnitude())
        rb->SetVelocity(prevVelo);
}

// ---- Applying records.

bool Damageable::ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, bool dependOnVelo) {
    auto it = std::find_if(WreckTypes.begin(), WreckTypes.end(),
                           [&](const WreckDetails& w) { return w.DamageType == damageType; });
    if (it == WreckTypes.end() || it->IsAppliedAlready) return false;
    // Squares are compared to save a root. A speed equal to the minimum is not enough, and a NaN
    // speed is refused by the negated form.
    if (dependOnVelo && !(prevVelo.sqrMagnitude() > it->ImpactMinSpeedSq())) return false;
    ApplyDamage(*it, envMsgParam, prevVelo, Vector3::zero);
    return true;
}

bool Damageable::ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, const Vector3& impulseForce) {
    return ApplyDamage(damageType, envMsgParam, prevVelo, impulseForce);
}

bool Damageable::ApplyDamage(DamageType damageType, DamageMsgParam envMsgParam, const Vector3& inertiaVelo,
                             const Vector3& impulseForce) {
    auto it = std::find_if(WreckTypes.begin(), WreckTypes.end(),
                           [&](const WreckDetails& w) { return w.DamageType == damageType; });
    if (it == WreckTypes.end() || it->IsAppliedAlready) return false;
    ApplyDamage(*it, envMsgParam, inertiaVelo, impulseForce);
    return true;
}

void Damageable::ApplyDamage(WreckDetails& w, DamageMsgParam envMsgParam, const Vector3& inertiaVelo,
                             const Vector3& impulseForce) {
    // Health is taken only while some is left, so the step from alive to dead is made once here.
    // The value may end below zero: 30 taken from 20 leaves -10.
    if (w.Damage > 0 && DamageCanTake > 0) {
        DamageCanTake -= w.Damage;
        // A dead body breaks up at any knock from now on; its gear still rolls as it did.
        if (DamageCanTake <= 0 && IsDamageTypeFullOrDead(w.DamageType) && ImpactSpeedAfterDestroyed > 0)
            for (WreckDetails& r : WreckTypes) {
                if (IsLandingGearType(r.DamageType)) continue;
                // Thresholds are only ever lowered: with a limit of 10 a record at 25 drops to 10,
                // while one at 6 keeps 6. Clearing the safe vector removes the protected
                // direction.
                r.ImpactMinSpeed = std::min(r.ImpactMinSpeed, ImpactSpeedAfterDestroyed);
                r.ImpactSafeVector = Vector3::zero;
            }
    }
    // Parts are torn off whatever the sign of Damage, and before the collider changes below, so
    // those act on what is left of the body.
    w.TearApart(*this, inertiaVelo, impulseForce);
    if (w.DamageType == DamageType::PartialButDead) {
        SetRemainingCollidersOnWreck();
    } else if (w.DamageType == DamageType::Full) {
        // From here on blasts and the fall test leave the body alone.
        isFullyDestroyed = true;
        SetColliderReplacement();
    }
    // Listeners are told last, so the health and the destroyed flag they read already include this
    // damage. A negative Damage stays silent, while zero is still reported.
    if (w.Damage >= 0) SendDamageEventMessage(w.DamageType, w.PartMsgParam, envMsgParam, &w);
}

void Damageable::ApplyDamageCategory(DamageType damageCategory, DamageMsgParam envMsgParam) {
    // Records from this first member up to, but not including, the category's own number are
    // applied: AllEngines covers 14 to 21 and AllLandingGear 32 to 38, which leaves the wheels
    // out. Categories without a case here do nothing.
    DamageType first;
    switch (damageCategory) {
        case DamageType::AllDoors:
            first = DamageType::Door1;
            break;
        case DamageType::AllLandingGear:
            first = DamageType::NoseGear;
            break;
        case DamageType::AllEngines:
            first = DamageType::Engine1;
            break;
        default:
            return;
    }
    for (WreckDetails& w : WreckTypes) {
        int v = static_cast<int>(w.DamageType);
        if (v >= static_cast<int>(first) && v < static_cast<int>(damageCategory) && !w.IsAppliedAlready)
            ApplyDamage(w, envMsgParam, prevVelo, Vector3::zero);
    }
}

// ---- Projectiles and blasts.

void Damageable::EvaluateProjectileDamage(Collider* ownCollider, float projectileDamage,
                                          const Vector3& projectileImpulse) {
    for (WreckDetails& w : WreckTypes) {
        if (!w.CanInflictProjectileDamage(ownCollider)) continue;
        // Each record listing the collider loses projectile health in list order until one breaks.
        // The loop then ends, so one hit breaks at most one record and those after it keep their
        // health.
        if (!w.InflictProjectileDamage(projectileDamage)) {
            ApplyDamage(w, DamageMsgParam::projectiles, prevVelo, projectileImpulse);
            break;
        }
    }
    // The body is pushed by the hit whether or not anything broke.
    if (Rigidbody* rb = ownRigid.get(); rb && projectileImpulse != Vector3::zero)
        rb->AddForce(projectileImpulse, ForceMode::Impulse);
}

void Damageable::EvaluateBlastDamage(const Vector3& blastCenter, float blastRadius, float blastMaxDamage,
                                     const Vector3& impartedBlastImpulse) {
    // The negated test turns away zero, negative and NaN radii before the division below. Unlike
    // blasts, projectiles are still judged after full destruction.
    if (isFullyDestroyed || !(blastRadius > 0)) return;
    const float radiusSq = blastRadius * blastRadius;
    const float radiusSqInv = 1 / radiusSq;
    for (WreckDetails& w : WreckTypes) {
        // No collider is given because a blast strikes no particular one; each record finds its
        // own nearest collider in range.
        if (!w.CanInflictProjectileDamage(nullptr)) continue;
        float fraction = 0;
        // There is no break from the loop, so one blast can break several records. Each gets the
        // impulse scaled by its own fraction: a collider 5 m from the centre of a 10 m blast has 1
        // - 25/100, so 0.75. The body itself is not pushed here.
        if (!w.InflictBlastDamage(blastCenter, radiusSq, radiusSqInv, blastMaxDamage, fraction))
            ApplyDamage(w, DamageMsgParam::blast, prevVelo, impartedBlastImpulse * fraction);
    }
}

// ---- Messages and queries.

void Damageable::SendDamageEventMessage(DamageType dmgType, DamageMsgParam partMsgParam,
                                        DamageMsgParam envMsgParam, WreckDetails* wreck) {
    // Built once, so every listener gets the same health figure even if an earlier one causes more
    // damage during its call.
    DamageData data(dmgType, HPRemaining(), partMsgParam, envMsgParam, wreck, this);
    // A listener may add entries (a mission linking to the body): those added now wait for the next event.
    for (size_t i = 0, n = DamageEventReceivers.size(); i < n && i < DamageEventReceivers.size(); ++i) {
        // A copy, because an entry added during the call can reallocate the vector under the
        // receiver in use. The second size test in the loop covers a list that shrinks.
        const UsefulEventReceivers r = DamageEventReceivers[i];
        r.SendMessage(data, gameObject());
    }
}

float Damageable::GetNormProjectileHealth(DamageType damageType) const {
    float health = 1;
    int matches = 0;
    // The search runs from the end of the list. For Full the last two records count and the lower
    // health is returned; for other types only the last one does. With no match the result is 1,
    // as if unharmed.
    const int stopAfter = damageType == DamageType::Full ? 2 : 1;
    for (auto it = WreckTypes.rbegin(); it != WreckTypes.rend(); ++it) {
        if (it->DamageType != damageType) continue;
        health = std::min(health, it->NormProjectileHealth());
        if (++matches >= stopAfter) break;
    }
    return health;
}

float Damageable::GetBellyLandingSpeed() const {
    float speed = 0;
    for (const WreckDetails& w : WreckTypes)
        if (w.DamageType == DamageType::Full) speed = std::max(speed, w.ImpactUnsafeSpeed);
    return speed;
}

Damageable::DamageMsgParam Damageable::GetMsgParamFromLayer(int layer) {
    // EvaluateCollision passes -1 when there is no other collider.
    if (layer < 0) return DamageMsgParam::an_object;
    if (layer == Useful::TerrainsLayer()) return DamageMsgParam::the_ground;
    if (layer == Useful::WaterLayer()) return DamageMsgParam::the_water;
    // Runways are structures too: a wheel on one is where it belongs.
    if (layer == Useful::StructuresLayer() || layer == Useful::RunwayLayer())
        return DamageMsgParam::the_runway;
    return DamageMsgParam::an_object;
}

// ---- After destruction.

void Damageable::SetColliderReplacement() {
    // A zero size means no box, either because the data asks for none or because one was already
    // made.
    if (ColliderDimAfterDestroyed == Vector3::zero) return;
    GameObject* box = world().Create("AfterDestroyedBox", transform());
    box->SetLayer(Useful::IgnoreCtrlLayer());
    box->transform()->SetLocalPositionAndRotation({0, ColliderYOffsetAfterDestroyed, 0},
                                                  Quaternion::identity);
    box->AddComponent<BoxCollider>()->SetSize(ColliderDimAfterDestroyed);
    // Clearing the size keeps a second record of type Full from adding another box.
    ColliderDimAfterDestroyed = Vector3::zero;
    // Continuous detection is set only together with the new box, so a body without one keeps its
    // mode.
    if (Rigidbody* rb = ownRigid.get()) rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
}

void Damageable::SetRemainingCollidersOnWreck() {
    GameObject* parent = ParentColliders.get();
    if (!parent) return;
    const int wrecks = Useful::WrecksLayer();
    // Colliders already disabled keep their layer. The layer belongs to the whole object, so
    // anything else on it moves to the wrecks layer too.
    for (Collider* c : parent->GetComponentsInChildren<Collider>())
        if (c->enabled()) c->gameObject()->SetLayer(wrecks);
}
