#include "engine/physics/WheelModel.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    if (s < extremumSlip) return extremumValue * s / extremumSlip;
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
}

namespace wheel {

namespace {
// The bodies of the small public functions, inlined into the per-wheel paths below.
[[gnu::always_inline]] inline float RestCompressionOf(const WheelSpring& spring, float travel) {
    return std::clamp(1.0f - spring.targetPosition, 0.0f, 1.0f) * travel;
}
[[gnu::always_inline]] inline float SuspensionForceOf(const WheelSpring& spring, const SuspensionState& s) {
    float c = std::clamp(s.compression, 0.0f, s.travel);
    float damper = spring.damper;
    if (s.dt > 0) damper = std::min(damper, s.sprungMass / s.dt);
    float f = s.sprungMass * s.gravity + spring.spring * (c - RestCompressionOf(spring, s.travel)) +
              damper * s.compressionRate;
    return std::max(0.0f, f);
}
[[gnu::always_inline]] inline float IntegrateFreeSpinOf(float omega, float inertia, float motorTorque,
                                                        float brakeTorque, float dampingRate, float dt) {
    // Implicit damping: a large rate settles instead of flipping the spin.
    float w = (omega + dt * motorTorque / inertia) / (1.0f + std::max(0.0f, dampingRate) * dt / inertia);
    float stop = std::max(0.0f, brakeTorque) * dt / inertia;
    if (std::fabs(w) <= stop) return 0.0f;
    return w - std::copysign(stop, w);
}
[[gnu::always_inline]] inline float LongitudinalSlipOf(float omega, float radius, float vx) {
    return (omega * radius - vx) / std::max(std::fabs(vx), 1.0f);
}
[[gnu::always_inline]] inline float GripLimitOf(const WheelFrictionCurve& curve, float slip, float load) {
    float s = std::fabs(slip);
    float value = s <= curve.extremumSlip ? curve.extremumValue : curve.Evaluate(s);
    return std::max(0.0f, value * curve.stiffness * load);
}
}  // namespace

float LongitudinalSlip(float omega, float radius, float vx) {
    return LongitudinalSlipOf(omega, radius, vx);
}

float LateralSlip(float vx, float vy) {
    return std::atan2(vy, std::max(std::fabs(vx), 1.0f));
}

float GripLimit(const WheelFrictionCurve& curve, float slip, float load) {
    return GripLimitOf(curve, slip, load);
}

float RestCompression(const WheelSpring& spring, float travel) {
    return RestCompressionOf(spring, travel);
}

float SuspensionForce(const WheelSpring& spring, const SuspensionState& s) {
    return SuspensionForceOf(spring, s);
}

float IntegrateFreeSpin(float omega, float inertia, float motorTorque, float brakeTorque, float dampingRate,
                        float dt) {
    return IntegrateFreeSpinOf(omega, inertia, motorTorque, brakeTorque, dampingRate, dt);
}

void SplitSprungMass(std::span<const Vector2> positions, Vector2 centre, float mass, std::span<float> out) {
    size_t n = std::min(positions.size(), out.size());
    if (n == 0) return;
    float even = mass / static_cast<float>(n);
    Vector2 mean;
    for (size_t i = 0; i < n; ++i) mean = mean + positions[i];
    mean = mean / static_cast<float>(n);
    // Least change from the even split that moves the centroid onto the centre: shares = even + λ·(p - mean).
    float sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 q = positions[i] - mean;
        sxx += q.x * q.x, sxy += q.x * q.y, syy += q.y * q.y;
    }
    Vector2 target = (centre - mean) * mass;
    Vector2 lambda;
    float det = sxx * syy - sxy * sxy;
    float scale = sxx + syy;
    if (scale <= 1e-8f) {
        lambda = Vector2(0, 0);
    } else if (det > 1e-6f * scale * scale) {
        lambda = Vector2((syy * target.x - sxy * target.y) / det, (sxx * target.y - sxy * target.x) / det);
    } else {
        // In a line: keep only the position along it.
        float angle = 0.5f * std::atan2(2.0f * sxy, sxx - syy);
        Vector2 axis(std::cos(angle), std::sin(angle));
        float spread = 0;
        for (size_t i = 0; i < n; ++i) {
            float s = Vector2::Dot(positions[i] - mean, axis);
            spread += s * s;
        }
        lambda = spread > 1e-8f ? axis * (Vector2::Dot(target, axis) / spread) : Vector2(0, 0);
    }
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = std::max(0.0f, even + Vector2::Dot(lambda, positions[i] - mean));
        sum += out[i];
    }
    if (sum <= 0) {
        for (size_t i = 0; i < n; ++i) out[i] = even;
        return;
    }
    for (size_t i = 0; i < n; ++i) out[i] *= mass / sum;
}

Vector3 WheelBody::PointVelocity(const Vector3& point) const {
    return velocity + Vector3::Cross(angularVelocity, point - centerOfMass);
}

Vector3 WheelBody::ApplyInverseInertia(const Vector3& torque) const {
    Vector3 local = Quaternion::Inverse(inertiaRotation) * torque;
    local.x = inertiaTensor.x > 0 ? local.x / inertiaTensor.x : 0.0f;
    local.y = inertiaTensor.y > 0 ? local.y / inertiaTensor.y : 0.0f;
    local.z = inertiaTensor.z > 0 ? local.z / inertiaTensor.z : 0.0f;
    return inertiaRotation * local;
}

namespace {
// x, y, z and a spare lane that stays 0: the solve's vector arithmetic one instruction where Vector3 takes
// three, each lane doing the very float operation Vector3 does, so the results are the same to the bit.
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

// x and y in one 8-byte move and z in another, each clearing the lanes above it: three instructions where
// filling lane by lane takes five, and nothing read or written beyond the vector.
Lanes ToLanes(const Vector3& v) {
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x)));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
Lanes YZX(Lanes a) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3);
}
Lanes ZXY(Lanes a) {
    return __builtin_shufflevector(a, a, 2, 0, 1, 3);
}
// As Vector3::Cross.
Lanes Cross(Lanes a, Lanes b) {
    return YZX(a) * ZXY(b) - ZXY(a) * YZX(b);
}
// (x + y) + z, as Vector3::Dot adds.
float Sum3(Lanes p) {
    return p[0] + p[1] + p[2];
}

Vector3 ToVector(Lanes l) {
    Vector3 v;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&v.x), _mm_castps_si128(l));
    _mm_store_ss(&v.z, _mm_movehl_ps(l, l));
    return v;
}
// As Vector3::normalized.
Lanes Normalized(Lanes v) {
    float m = std::sqrt(Sum3(v * v));
    return m > 1e-5f ? v / m : Lanes{};
}
// As Vector3::ProjectOnPlane.
Lanes ProjectOnPlane(Lanes v, Lanes n) {
    float sqr = Sum3(n * n);
    if (sqr < Mathf::Epsilon) return v;
    return v - n * (Sum3(v * n) / sqr);
}
// As Matrix4x4::MultiplyPoint3x4 (the spare lane gets the bottom row's value).
Lanes MultiplyPoint(const Matrix4x4& m, Lanes p) {
    Lanes c0, c1, c2, c3;
    std::memcpy(&c0, m.m, sizeof c0);
    std::memcpy(&c1, m.m + 4, sizeof c1);
    std::memcpy(&c2, m.m + 8, sizeof c2);
    std::memcpy(&c3, m.m + 12, sizeof c3);
    return c0 * p[0] + c1 * p[1] + c2 * p[2] + c3;
}

// A rotation applied as Quaternion * Vector3 does it.
struct LaneRotation {
    Lanes u;
    float w;
    explicit LaneRotation(const Quaternion& q) : u{q.x, q.y, q.z, 0.0f}, w(q.w) {}
    LaneRotation(Lanes u_, float w_) : u(u_), w(w_) {}
    Lanes operator*(Lanes v) const {
        Lanes t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
};

bool FiniteNonZero(float f) {
    return std::fabs(f) > 0.0f && std::fabs(f) < std::numeric_limits<float>::infinity();
}

// SteeredForward in lanes. Unsteered, the turn AngleAxis gives is (axis × sin 0, cos 0) = (axis × h, 1) for
// the half angle h of ±0: built here as it builds it, without the sine and cosine.
[[gnu::always_inline]] inline Lanes SteeredForwardLanes(const WheelMount& mount) {
    const Lanes forward = ToLanes(mount.forward);
    const float h = mount.steerAngle * Mathf::Deg2Rad * 0.5f;
    if (h != 0.0f) return LaneRotation(Quaternion::AngleAxis(mount.steerAngle, mount.up)) * forward;
    const Lanes axis = ToLanes(mount.up);
    const float axisSqr = Sum3(axis * axis);
    if (axisSqr >= 1e-9f && axisSqr < std::numeric_limits<float>::infinity()) {
        // The turn's terms are signed zeros, which leave a finite part other than ±0 as it is.
        if (FiniteNonZero(forward[0]) && FiniteNonZero(forward[1]) && FiniteNonZero(forward[2]))
            return forward;
        // The axis normalised has the axis's signs, all that its product with ±0 keeps of it.
        return LaneRotation(axis * h, 1.0f) * forward;
    }
    const Lanes a = axisSqr == 1.0f ? axis : Normalized(axis);
    if (Sum3(a * a) == 0.0f) return LaneRotation(Quaternion::identity) * forward;
    return LaneRotation(a * h, 1.0f) * forward;
}
}  // namespace

Vector3 SteeredForward(const WheelMount& mount) {
    return ToVector(SteeredForwardLanes(mount));
}

WheelPlacement PlaceWheel(const Matrix4x4& nodeToWorld, const Quaternion& rotation, const Vector3& center,
                          const Matrix4x4& worldToBody) {
    const Lanes origin = MultiplyPoint(nodeToWorld, ToLanes(center));
    const LaneRotation turn(rotation);
    return {ToVector(origin), ToVector(MultiplyPoint(worldToBody, origin)),
            ToVector(turn * Lanes{0, 1, 0, 0}), ToVector(turn * Lanes{0, 0, 1, 0})};
}

WheelFrame FrameUnder(const Matrix4x4& parentToWorld, const Quaternion& parentRotation,
                      const Quaternion& localRotation, const Matrix4x4& localRotationScale) {
    Lanes a0, a1, a2, a3;
    std::memcpy(&a0, parentToWorld.m, sizeof a0);
    std::memcpy(&a1, parentToWorld.m + 4, sizeof a1);
    std::memcpy(&a2, parentToWorld.m + 8, sizeof a2);
    std::memcpy(&a3, parentToWorld.m + 12, sizeof a3);
    const float* rs = localRotationScale.m;
    // As Matrix4x4::TimesTRS: the bottom row's zero term stays in the sums.
    const Lanes zero = a3 * 0.0f;
    const Lanes c0 = a0 * rs[0] + a1 * rs[1] + a2 * rs[2] + zero;
    const Lanes c1 = a0 * rs[4] + a1 * rs[5] + a2 * rs[6] + zero;
    const Lanes c2 = a0 * rs[8] + a1 * rs[9] + a2 * rs[10] + zero;
    WheelFrame frame;
    std::memcpy(frame.columns, &c0, sizeof c0);
    std::memcpy(frame.columns + 4, &c1, sizeof c1);
    std::memcpy(frame.columns + 8, &c2, sizeof c2);
    const LaneRotation turn(parentRotation * localRotation);
    frame.up = ToVector(turn * Lanes{0, 1, 0, 0});
    frame.forward = ToVector(turn * Lanes{0, 0, 1, 0});
    return frame;
}

WheelPlacement PlaceWheelInFrame(const WheelFrame& frame, const Matrix4x4& parentToWorld,
                                 const Vector3& localPosition, const Vector3& center,
                                 const Matrix4x4& worldToBody) {
    Lanes a0, a1, a2, a3, c0, c1, c2;
    std::memcpy(&a0, parentToWorld.m, sizeof a0);
    std::memcpy(&a1, parentToWorld.m + 4, sizeof a1);
    std::memcpy(&a2, parentToWorld.m + 8, sizeof a2);
    std::memcpy(&a3, parentToWorld.m + 12, sizeof a3);
    std::memcpy(&c0, frame.columns, sizeof c0);
    std::memcpy(&c1, frame.columns + 4, sizeof c1);
    std::memcpy(&c2, frame.columns + 8, sizeof c2);
    const Lanes c3 = a0 * localPosition.x + a1 * localPosition.y + a2 * localPosition.z + a3;
    const Lanes origin = c0 * center.x + c1 * center.y + c2 * center.z + c3;
    return {ToVector(origin), ToVector(MultiplyPoint(worldToBody, origin)), frame.up, frame.forward};
}

WheelPlacement PlaceWheelUnder(const Matrix4x4& parentToWorld, const Quaternion& parentRotation,
                               const Vector3& localPosition, const Quaternion& localRotation,
                               const Matrix4x4& localRotationScale, const Vector3& center,
                               const Matrix4x4& worldToBody) {
    return PlaceWheelInFrame(FrameUnder(parentToWorld, parentRotation, localRotation, localRotationScale),
                             parentToWorld, localPosition, center, worldToBody);
}

// The same steps as the Vector3 forms they name, in lanes.
float BuildContact(const WheelMount& mount, const WheelGround& ground, const WheelBody& body, float dt,
                   WheelContact& contact) {
    float reach = mount.travel + mount.radius - ground.distance;
    float compression = std::clamp(reach, 0.0f, mount.travel);
    const Lanes up = ToLanes(mount.up), point = ToLanes(ground.point), normal = ToLanes(ground.normal);
    // As WheelBody::PointVelocity.
    const Lanes pointVelocity =
        ToLanes(body.velocity) + Cross(ToLanes(body.angularVelocity), point - ToLanes(body.centerOfMass));
    const Lanes rel = pointVelocity - ToLanes(ground.groundVelocity);
    SuspensionState s;
    s.compression = compression;
    s.compressionRate = -Sum3(rel * up);
    s.travel = mount.travel;
    s.sprungMass = mount.sprungMass;
    s.gravity = body.gravity.magnitude();
    s.dt = dt;
    contact.load = SuspensionForceOf(mount.spring, s);
    contact.bottomedOut = reach >= mount.travel;
    contact.point = ToVector(point + up * mount.forceAppPointDistance);
    contact.up = mount.up;
    Lanes forward = ProjectOnPlane(SteeredForwardLanes(mount), normal);
    if (Sum3(forward * forward) < 1e-8f) forward = ProjectOnPlane(up, normal);
    forward = Normalized(forward);
    contact.forward = ToVector(forward);
    contact.sideways = ToVector(Normalized(Cross(normal, forward)));
    contact.groundVelocity = ground.groundVelocity;
    contact.radius = mount.radius;
    return compression;
}

bool PrepareWheel(const WheelMount& mount, WheelTyre& tyre, const WheelGround* ground, const WheelBody& body,
                  float dt, WheelContact& contact, float& compression) {
    float inertia = WheelInertia(tyre.mass, mount.radius);
    if (!ground) {
        compression = 0;
        tyre.omega = IntegrateFreeSpinOf(tyre.omega, inertia, tyre.motorTorque, tyre.brakeTorque,
                                         tyre.dampingRate, dt);
        return false;
    }
    compression = BuildContact(mount, *ground, body, dt, contact);
    FillTyre(contact, inertia, tyre.omega, tyre.motorTorque, tyre.brakeTorque, tyre.dampingRate,
             tyre.forwardFriction, tyre.sidewaysFriction);
    return true;
}

namespace {
// Up to four vectors by component, one vector a lane: the same operations on each lane's vector as Lanes
// does on one, so for each vector the results are the same to the bit.
struct Planes {
    Lanes x, y, z;
};
Lanes Splat(float f) {
    return Lanes{f, f, f, f};
}
// As Cross, for each lane's pair.
Planes Cross(const Planes& a, const Planes& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// As LaneRotation, one rotation for every lane's vector.
struct PlaneRotation {
    Planes u;
    Lanes w;
    explicit PlaneRotation(const LaneRotation& r)
        : u{Splat(r.u[0]), Splat(r.u[1]), Splat(r.u[2])}, w(Splat(r.w)) {}
    Planes operator*(const Planes& v) const {
        Planes t = Cross(u, v);
        t = {t.x * 2.0f, t.y * 2.0f, t.z * 2.0f};
        Planes c = Cross(u, t);
        return {v.x + t.x * w + c.x, v.y + t.y * w + c.y, v.z + t.z * w + c.z};
    }
};

// The body's inverse inertia with its frame's inverse taken once, as ApplyInverseInertia does it.
struct InverseInertia {
    LaneRotation rotation, inverse;
    Lanes divisor;      // the principal moments, 1 where a moment is not positive (its part is dropped)
    LaneMask positive;  // all bits set where the moment is positive
    // The same by planes.
    PlaneRotation planeRotation, planeInverse;
    Planes planeDivisor;
    LaneMask positiveX, positiveY, positiveZ;
    explicit InverseInertia(const WheelBody& body)
        : rotation(body.inertiaRotation),
          inverse(Quaternion::Inverse(body.inertiaRotation)),
          planeRotation(rotation),
          planeInverse(inverse) {
        Lanes tensor = ToLanes(body.inertiaTensor);
        positive = tensor > Lanes{};
        divisor = tensor;
        for (int i = 0; i < 3; ++i)
            if (!positive[i]) divisor[i] = 1.0f;
        planeDivisor = {Splat(divisor[0]), Splat(divisor[1]), Splat(divisor[2])};
        positiveX = LaneMask{} + positive[0], positiveY = LaneMask{} + positive[1];
        positiveZ = LaneMask{} + positive[2];
    }
    Lanes Apply(Lanes torque) const {
        Lanes local = inverse * torque;
        local = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(local / divisor) & positive);
        return rotation * local;
    }
    Planes Apply(const Planes& torque) const {
        Planes local = planeInverse * torque;
        local.x = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(local.x / planeDivisor.x) & positiveX);
        local.y = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(local.y / planeDivisor.y) & positiveY);
        local.z = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(local.z / planeDivisor.z) & positiveZ);
        return planeRotation * local;
    }
};

// One contact's rows, with what does not change over the sweeps worked out once.
struct Row {
    Lanes armZXY, armYZX;  // the arm's lanes turned for Cross(w, arm)
    Lanes up, forward, sideways, groundVelocity;
    Lanes spinX, spinY, spinN;  // angular velocity per unit impulse along forward, sideways, up
    float kx, ky, kn;           // inverse effective masses of the body at the contact
    float limX, limY, limBrake, negLimBrake;
    float radius, inertia;
    float omega0;     // spin after motor and damping, before brake and tyre
    float spin0;      // omega0 · inertia
    float slipDenom;  // kx + r² / inertia: the tyre and the free wheel together
    // (omega0 + brake / inertia) · r with the brake slipping at +limBrake and at -limBrake: worked out before
    // the sweeps, they leave the sweeps' chain of divisions.
    float brakedPlus, brakedMinus;
    bool bottomedOut;
    float accN;
    // The tyre's pair, forward and sideways in lanes 0 and 1, nothing in the others.
    Lanes acc;
    Lanes k2;        // kx, ky; 1 in the spare lanes
    Lanes limits;    // limX, limY where positive, else 1 (their part is dropped)
    LaneMask kept;   // all bits where the limit is not at or below 0: the force keeps its part
    LaneMask grips;  // all bits where the limit is positive: the part counts in the ellipse

    // v + w × arm - ground velocity: the contact's velocity relative to the ground.
    // Unless carried, the ground's velocity is +0 in every lane, and taking +0 away changes no float.
    template <bool Carried = true>
    Lanes Relative(Lanes v, Lanes w) const {
        const Lanes moving = v + (YZX(w) * armZXY - ZXY(w) * armYZX);
        if constexpr (Carried) return moving - groundVelocity;
        return moving;
    }
    // Both dot products at once, each added (x + y) + z: along forward in lane 0, sideways in lane 1.
    Lanes Tyre(Lanes rel) const {
        Lanes pf = rel * forward, ps = rel * sideways;
        Lanes xy = __builtin_shufflevector(pf, ps, 0, 4, 1, 5);
        return xy + __builtin_shufflevector(xy, xy, 2, 3, 2, 3) + __builtin_shufflevector(pf, ps, 2, 6, 3, 7);
    }
};

// The inverse effective masses along forward, sideways and up at the arm (invMass + ((a × d) I⁻¹ × a)·d),
// and the turns unit impulses along them give: the three worked out together, one a lane.
// The first three lanes of a, b and c turned into three vectors of (a, b, c, 0), one per lane: planes to
// vectors and back.
Planes Transposed(Lanes a, Lanes b, Lanes c) {
    const Lanes ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5),
                c01 = __builtin_shufflevector(c, Lanes{}, 0, 4, 1, 5);
    const Lanes ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7),
                c23 = __builtin_shufflevector(c, Lanes{}, 2, 6, 3, 7);
    return {__builtin_shufflevector(ab01, c01, 0, 1, 4, 5), __builtin_shufflevector(ab01, c01, 2, 3, 6, 7),
            __builtin_shufflevector(ab23, c23, 0, 1, 4, 5)};
}

// The row's forward, sideways and up must be set.
void InverseMassesAlong(const InverseInertia& inertia, float invMass, const Vector3& arm, Row& r) {
    const Planes a{Splat(arm.x), Splat(arm.y), Splat(arm.z)};
    const Planes d = Transposed(r.forward, r.sideways, r.up);
    const Planes spin = inertia.Apply(Cross(a, d));
    const Planes turn = Cross(spin, a);
    // (x + y) + z, as Sum3 adds.
    const Lanes k = Splat(invMass) + (turn.x * d.x + turn.y * d.y + turn.z * d.z);
    r.kx = k[0], r.ky = k[1], r.kn = k[2];
    const Planes byImpulse = Transposed(spin.x, spin.y, spin.z);
    r.spinX = byImpulse.x, r.spinY = byImpulse.y, r.spinN = byImpulse.z;
}

// The spin that goes with a tyre impulse x: held at 0 while the brake can, else braked at full torque.
float SpinAfter(const Row& r, float x) {
    float brake = std::clamp(x * r.radius - r.spin0, -r.limBrake, r.limBrake);
    bool locked = std::fabs(x * r.radius - r.spin0) <= r.limBrake;
    return locked ? 0.0f : r.omega0 + (brake - x * r.radius) / r.inertia;
}
// The sweeps over the rows, made for whether some ground moves and some wheel is at full compression: the
// rows' own tests of both leave the innermost loop when none does.
template <bool Carried, bool Bottoming>
void Sweep(std::vector<Row>& rows, Lanes& v, Lanes& w, float invMass, int iterations) {
    for (int it = 0; it < iterations; ++it) {
        // A sweep that changes no impulse leaves every later sweep the same: the solve has settled.
        bool changed = false;
        // Lanes 0 and 1: the bits of every row's forward and sideways change, or'd. A change is not zero when
        // some bit but the sign's is set (a NaN too): one or where comparing takes three.
        LaneMask tyreChanged{};
        for (Row& r : rows) {
            if (Bottoming && r.bottomedOut) {
                float vn = Sum3(r.template Relative<Carried>(v, w) * r.up);
                float next = std::max(0.0f, r.accN - vn / r.kn);
                changed |= next != r.accN;
                v += r.up * ((next - r.accN) * invMass);
                w += r.spinN * (next - r.accN);
                r.accN = next;
            }
            // The wheel's spin and brake are solved with its tyre: locked when the brake can hold the tyre's
            // torque, else the brake slips at full torque. Solving them apart crawls (the wheel is light).
            Lanes vxy = r.Tyre(r.template Relative<Carried>(v, w));
            Lanes next = r.acc - vxy / r.k2;
            float rad = r.radius;
            float free = next[0] * rad - r.spin0;
            if (!(std::fabs(free) <= r.limBrake)) {
                // The brake at its limit either way, as std::clamp picks it; a NaN goes the long way.
                float braked;
                if (free > r.limBrake)
                    braked = r.brakedPlus;
                else if (free < r.negLimBrake)
                    braked = r.brakedMinus;
                else
                    braked = (r.omega0 + std::clamp(free, -r.limBrake, r.limBrake) / r.inertia) * rad;
                next[0] = (r.kx * r.acc[0] - vxy[0] + braked) / r.slipDenom;
            }
            // Onto the friction ellipse, as ClampToFrictionEllipse does it.
            next = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(next) & r.kept);
            Lanes ratio = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(next / r.limits) & r.grips);
            ratio *= ratio;
            float e = ratio[0] + ratio[1];
            if (!(e <= 1.0f)) next *= 1.0f / std::sqrt(e);
            Lanes d = next - r.acc;
            tyreChanged |= reinterpret_cast<LaneMask>(d);
            float dx = d[0], dy = d[1];
            v += (r.forward * dx + r.sideways * dy) * invMass;
            w += r.spinX * dx + r.spinY * dy;
            r.acc = next;
        }
        if (!changed && !((tyreChanged[0] | tyreChanged[1]) & 0x7fffffff)) break;
    }
}
}  // namespace

void SolveWheelContacts(const WheelBody& body, std::span<WheelContact> contacts, float dt, int iterations) {
    if (contacts.empty() || dt <= 0 || body.mass <= 0) return;
    float invMass = 1.0f / body.mass;
    const InverseInertia inertia(body);

    size_t count = contacts.size();
    // Kept between calls: every body's wheels are solved each step.
    thread_local std::vector<Row> rows;
    rows.resize(count);
    // Where the body would be heading at the end of the step without tyre forces.
    Lanes force = ToLanes(body.externalForce + body.gravity * body.mass);
    Lanes torque = ToLanes(body.externalTorque);
    const Lanes v0 = ToLanes(body.velocity), w0 = ToLanes(body.angularVelocity);
    for (size_t i = 0; i < count; ++i) {
        WheelContact& c = contacts[i];
        Row& r = rows[i];
        const Vector3 armV = c.point - body.centerOfMass;
        Lanes arm = ToLanes(armV);
        r.up = ToLanes(c.up), r.forward = ToLanes(c.forward), r.sideways = ToLanes(c.sideways);
        Lanes f = r.up * c.load;
        force += f;
        torque += Cross(arm, f);
        r.armZXY = ZXY(arm);
        r.armYZX = YZX(arm);
        r.groundVelocity = ToLanes(c.groundVelocity);
        Lanes start = r.Tyre(r.Relative(v0, w0));
        float vx = start[0], vy = start[1];
        c.forwardSlip = LongitudinalSlipOf(c.omega, c.radius, vx);
        c.sidewaysSlip = LateralSlip(vx, vy);
        r.omega0 = IntegrateFreeSpinOf(c.omega, c.inertia, c.motorTorque, 0.0f, c.dampingRate, dt);
        c.omega = r.omega0;
        InverseMassesAlong(inertia, invMass, armV, r);
        r.limX = GripLimitOf(c.forwardFriction, c.forwardSlip, c.load) * dt;
        r.limY = GripLimitOf(c.sidewaysFriction, c.sidewaysSlip, c.load) * dt;
        r.limBrake = std::max(0.0f, c.brakeTorque) * dt;
        r.negLimBrake = -r.limBrake;
        r.radius = c.radius, r.inertia = c.inertia;
        r.spin0 = r.omega0 * c.inertia;
        r.slipDenom = r.kx + c.radius * c.radius / c.inertia;
        r.brakedPlus = (r.omega0 + r.limBrake / r.inertia) * r.radius;
        r.brakedMinus = (r.omega0 + -r.limBrake / r.inertia) * r.radius;
        r.bottomedOut = c.bottomedOut;
        r.accN = 0;
        r.acc = Lanes{};
        r.k2 = Lanes{r.kx, r.ky, 1.0f, 1.0f};
        // As ClampToFrictionEllipse takes its half-axes.
        Lanes limits{r.limX, r.limY, 0.0f, 0.0f};
        r.kept = ~(limits <= Lanes{});
        r.grips = limits > Lanes{};
        r.limits = reinterpret_cast<Lanes>((reinterpret_cast<LaneMask>(limits) & r.grips) |
                                           (reinterpret_cast<LaneMask>(Lanes{1, 1, 1, 1}) & ~r.grips));
        c.forwardForce = c.sidewaysForce = c.stopForce = 0;
    }
    Lanes v = v0 + force * (invMass * dt);
    Lanes w = w0 + inertia.Apply(torque) * dt;

    const bool carried = std::any_of(rows.begin(), rows.end(), [](const Row& r) {
        return reinterpret_cast<LaneMask>(r.groundVelocity)[0] |
               reinterpret_cast<LaneMask>(r.groundVelocity)[1] |
               reinterpret_cast<LaneMask>(r.groundVelocity)[2];
    });
    const bool bottoming = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.bottomedOut; });
    if (carried)
        bottoming ? Sweep<true, true>(rows, v, w, invMass, iterations)
                  : Sweep<true, false>(rows, v, w, invMass, iterations);
    else
        bottoming ? Sweep<false, true>(rows, v, w, invMass, iterations)
                  : Sweep<false, false>(rows, v, w, invMass, iterations);
    for (size_t i = 0; i < count; ++i) {
        // The spin follows the last sweep's impulse; without a sweep it stays free.
        if (iterations > 0) contacts[i].omega = SpinAfter(rows[i], rows[i].acc[0]);
        contacts[i].forwardForce = rows[i].acc[0] / dt;
        contacts[i].sidewaysForce = rows[i].acc[1] / dt;
        contacts[i].stopForce = rows[i].accN / dt;
    }
}

}  // namespace wheel
}  // namespace engine
