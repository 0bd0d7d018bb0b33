// One world object tied to one marker sprite on a map: placed north-up by the world map, heading-up
// relative to an aircraft by the cockpit's moving map. A placement answers false once the object is
// gone, and the owner then drops the item.
#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
class UISprite;
}  // namespace engine

class MapItem {
public:
    // What an item list leaves out when it is filled.
    enum class ProcessMapItemMode : int { None = 0, EnemiesExclude = 1 };
    using Items = std::vector<std::unique_ptr<MapItem>>;

    // A reference heading of this value turns nothing.
    static constexpr float NoHeading = std::numeric_limits<float>::lowest();

    engine::Ref<engine::Transform> TargetTrans;
    engine::Ref<engine::Transform> MarkerTrans;  // none once destroyed
    engine::Ref<engine::UISprite> Marker;

    // The marker made from the template under parent, at its origin with the template's own scale.
    MapItem(engine::Transform* target, const engine::GameObject* prefab, engine::Transform* parent);
    virtual ~MapItem() = default;
    MapItem(const MapItem&) = delete;
    MapItem& operator=(const MapItem&) = delete;

    // The item for this kind of target: a checkpoint (alpha param; none when silent), a traffic body, a
    // runway (scale param), exactly a path point, or anything else. None when the template has no sprite.
    static std::unique_ptr<MapItem> Create(engine::Component* target, const engine::GameObject* prefab,
                                           engine::Transform* parent, float param);

    virtual bool UpdatePos(float scaleFactor, float zoomFactorInv, const engine::Vector3& worldOrigin);
    virtual bool UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                                   const engine::Vector3& refFlatRight, float refHeading, float scaleFactor,
                                   float offsetY);
    void SetPosOnly(const engine::Vector3& posWS, float scaleFactor, const engine::Vector3& worldOrigin);
    void DestroyMarker();
    bool IsDestroyed() const;
    // Drops item i by moving the last into its place, its marker destroyed.
    static void RemoveAt(Items& items, size_t i);

protected:
    bool TargetGone() const;
};
