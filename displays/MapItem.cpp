/*
 * Makes the map's markers and places them. Create picks the item class from the target's type, and
 * the constructor instantiates the prefab under the parent. After that the item is moved either on
 * the north-up map, with UpdatePos or SetPosOnly, or around a reference body, with
 * UpdatePosRelative. The two update methods return false once the target or the marker is gone,
 * which tells the caller that the item is of no more use.
 */
#include "displays/MapItem.h"

#include <typeinfo>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/MapItemCheckpoint.h"
#include "displays/MapItemPathPoint.h"
#include "displays/MapItemRunway.h"
#include "displays/MapItemTrafficItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISprite.h"
#include "missions/checkpoints/Checkpoint.h"
#include "world/Runway.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

using engine::Transform;
using engine::Vector3;

// Without a prefab both marker references stay null, and Create then rejects the item for having
// no sprite.
MapItem::MapItem(Transform* target, const engine::GameObject* prefab, Transform* parent)
    : TargetTrans(target) {
    if (!prefab) return;
    engine::GameObject* inst = engine::World::Current().Instantiate(*prefab, parent);
    Transform* t = inst->transform();
    t->SetLocalPositionAndRotation(Vector3::zero, engine::Quaternion::identity);
    t->SetLocalScale(prefab->transform()->localScale());
    MarkerTrans = t;
    Marker = inst->GetComponentInChildren<engine::UISprite>(true);
    if (parent) {
        inst->SetLayer(parent->gameObject()->layer());
        if (Marker) Marker->gameObject()->SetLayer(parent->gameObject()->layer());
    }
}

// The first matching type wins, and a target of no special type gets a plain item. Null comes back
// for a null target, a silent checkpoint or a prefab without a sprite, so callers must check. Only
// checkpoints and runways receive param.
std::unique_ptr<MapItem> MapItem::Create(engine::Component* target, const engine::GameObject* prefab,
                                         Transform* parent, float param) {
    if (!target) return nullptr;
    std::unique_ptr<MapItem> item;
    if (auto* cp = dynamic_cast<::Checkpoint*>(target)) {
        if (cp->IsSilent()) return nullptr;
        item = std::make_unique<MapItemCheckpoint>(cp, prefab, parent, param);
    } else if (auto* traffic = dynamic_cast<MovableBaseTrafficItem*>(target)) {
        item = std::make_unique<MapItemTrafficItem>(traffic, prefab, parent);
    } else if (auto* runway = dynamic_cast<::Runway*>(target)) {
        item = std::make_unique<MapItemRunway>(runway, prefab, parent, param);
    } else if (typeid(*target) == typeid(PathPoint)) {
        // Exactly the path-point class: its subclasses are other things on the map.
        item = std::make_unique<MapItemPathPoint>(static_cast<PathPoint*>(target), prefab, parent);
    } else {
        item = std::make_unique<MapItem>(target->transform(), prefab, parent);
    }
    // Every placement writes into the sprite: a template without one makes no item.
    if (!item->Marker) {
        engine::Log::Once("map-item-no-sprite", engine::LogLevel::Debug,
                          "Map marker template {0} has no sprite: no item made",
                          prefab ? prefab->name() : "none");
        // The instance is already in the world by now, so it has to be destroyed along with the
        // item. Without a prefab there is none.
        if (Transform* t = item->MarkerTrans.get())
            engine::World::Current().DestroyImmediate(t->gameObject());
        return nullptr;
    }
    return item;
}

// Also true when only the marker is missing, so the update methods can use all three references
// after this test.
bool MapItem::TargetGone() const {
    return !TargetTrans || !MarkerTrans || !Marker;
}

bool MapItem::UpdatePos(float scaleFactor, float zoomFactorInv, const Vector3& worldOrigin) {
    if (TargetGone()) return false;
    const Vector3 d = TargetTrans->position() - worldOrigin;
    Vector3 p = MarkerTrans->localPosition();
    // World x and z become map x and y, and height is ignored; the marker's own z is kept. At
    // 0.0205 units per metre, a target 1000 m east and 2000 m north of the origin lands at (20.5,
    // 41).
    p.x = d.x * scaleFactor;
    p.y = d.z * scaleFactor;
    MarkerTrans->SetLocalPosition(p);
    // Markers keep their size on screen whatever the zoom.
    MarkerTrans->SetLocalScale({zoomFactorInv, zoomFactorInv, zoomFactorInv});
    return true;
}

bool MapItem::UpdatePosRelative(const Vector3& refPos, const Vector3& refFlatFwd, const Vector3& refFlatRight,
                                float refHeading, float scaleFactor, float offsetY) {
    if (TargetGone()) return false;
    const Vector3 d = TargetTrans->position() - refPos;
    // The reference body's forward is up on the screen.
    MarkerTrans->SetLocalPosition({Vector3::Dot(d, refFlatRight) * scaleFactor,
                                   Vector3::Dot(d, refFlatFwd) * scaleFactor + offsetY, 0});
    if (refHeading != NoHeading) {
        // The turn is the wrapped difference: a target yaw of 10 against a heading of 350 gives
        // -20, which is 20 degrees clockwise on the screen.
        const float yaw = TargetTrans->eulerAngles().y;
        MarkerTrans->SetLocalEulerAngles({0, 0, engine::Mathf::DeltaAngle(yaw, refHeading)});
    }
    return true;
}

// Needs no target, so it can place a marker at a point that no object stands on. The scale is left
// alone.
void MapItem::SetPosOnly(const Vector3& posWS, float scaleFactor, const Vector3& worldOrigin) {
    if (!MarkerTrans) return;
    const Vector3 d = posWS - worldOrigin;
    Vector3 p = MarkerTrans->localPosition();
    p.x = d.x * scaleFactor;
    p.y = d.z * scaleFactor;
    MarkerTrans->SetLocalPosition(p);
}

// Clearing MarkerTrans makes TargetGone true at once and a second call harmless. Marker is not
// cleared here, and that is the reference IsDestroyed tests.
void MapItem::DestroyMarker() {
    if (Transform* t = MarkerTrans.get()) engine::World::Current().Destroy(t->gameObject());
    MarkerTrans = nullptr;
}

bool MapItem::IsDestroyed() const {
    return !Marker;
}

// The last item fills the gap, so order is not kept: removing index 1 from A, B, C, D leaves A, D,
// C. A forward loop must look at index i again. The test avoids moving the last item onto itself;
// i must be in range.
void MapItem::RemoveAt(Items& items, size_t i) {
    items[i]->DestroyMarker();
    if (i + 1 < items.size()) items[i] = std::move(items.back());
    items.pop_back();
}
