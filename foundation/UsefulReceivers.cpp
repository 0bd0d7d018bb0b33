// Event receivers, tags and layers.
#include <initializer_list>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "foundation/Useful.h"

using namespace engine;

// Exact name match; the first of several duplicates wins and -1 means none. An empty search name
// finds the first entry whose callback is empty.
int Useful::FindReceiverByFunctionName(std::span<const EventReceivers> evReceivers,
                                       std::string_view funcNameSearch) {
    for (size_t i = 0; i < evReceivers.size(); ++i)
        if (evReceivers[i].CallbackFunction == funcNameSearch) return static_cast<int>(i);
    return -1;
}

// Rewrites only the first match, in place, and returns its index, or -1 with nothing changed.
// Later duplicates keep the old name, so a repeated call with a different newFunc reaches the next
// one.
int Useful::FindAndSetReceiver(std::span<EventReceivers> evReceivers, std::string_view funcNameSearch,
                               GameObject* newReceiver, std::string_view newFunc) {
    int i = FindReceiverByFunctionName(evReceivers, funcNameSearch);
    if (i >= 0) evReceivers[i].SetObjectAndFunc(newReceiver, std::string(newFunc));
    return i;
}

// The two digits after the prefix are units and tenths of the square root of the mass: 3 and 5
// give 3.5, squared to 12.25. Squaring stretches two digits up to 98.01. -1 means the tag carries
// no mass, while 0 is a valid result.
float Useful::ExtractMassFromTag(std::string_view tag) {
    if (tag.size() != 4 || !tag.starts_with(TagWreckMassColliderPrefix)) return -1;
    // A hand-edited tag with other characters would give a nonsense mass: no mass then.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(tag[2]) || !digit(tag[3])) return -1;
    float x = static_cast<float>(tag[2] - '0') + 0.1f * static_cast<float>(tag[3] - '0');
    return x * x;
}

float Useful::ExtractMassFromCollidersTag(const Component* coll) {
    return coll ? ExtractMassFromTag(coll->tag()) : -1.0f;
}

// Recurses through every level of descendants, not just direct children.
void Useful::SetTagToObjAndAllItsChildren(GameObject* obj, std::string_view tag) {
    if (!obj) return;
    obj->SetTag(std::string(tag));
    for (Transform* child : obj->transform()->children())
        SetTagToObjAndAllItsChildren(child->gameObject(), tag);
}

namespace {

// 0 until resolved, then the layer number or -1.
struct CachedLayer {
    const char* name;
    int layer = 0;
    // A failed lookup is stored as -1 and not retried until ResetLayerCache, whereas a layer
    // numbered 0 is looked up again on each call.
    int Get() {
        if (layer == 0) layer = Layers::NameToLayer(name);
        return layer;
    }
};

// Only the names are set here; the lookup waits for the first Get, so static initialisation does
// not depend on the layer table being ready.
CachedLayer terrains{"Terrains"}, water{"Water"}, runway{"Runway"}, structures{"Structures"},
    aircraft{"Aircraft"}, vehicles{"Vehicles"}, persons{"Persons"}, proxyColliders{"ProxyColliders"},
    proxyCollPersOnly{"ProxyCollPersOnly"}, cargoItems{"CargoItems"}, wrecks{"Wrecks"},
    nearRender{"NearRender"}, farRender{"FarRender"}, ignoreAllOthers{"IgnoreAllOthers"},
    ignoreCtrl{"IgnoreControllables"};

struct CachedMask {
    // Does not own its strings' array. Aggregate initialisation keeps that array alive as long as
    // the object; adding a constructor that copies the list would leave it dangling.
    std::initializer_list<const char*> names;
    int mask = 0;
    int Get() {
        // Zero doubles as "not built yet", so a set that yields no bits is rebuilt on each call.
        if (mask == 0)
            for (const char* n : names) mask |= Useful::LayerMaskOf(Layers::NameToLayer(n));
        return mask;
    }
};

CachedMask maskEnviro{{"Terrains", "Water", "Runway", "Structures"}};
CachedMask maskProxyFullPerson{{"ProxyColliders", "ProxyCollPersOnly"}};
// Contains every name of the two masks above, plus the default, cargo, wreck and
// ignore-controllables layers.
CachedMask maskFullPersonAndCargo{{"Default", "Terrains", "Water", "Runway", "Structures", "ProxyColliders",
                                   "ProxyCollPersOnly", "IgnoreControllables", "CargoItems", "Wrecks"}};

}  // namespace

int Useful::TerrainsLayer() {
    return terrains.Get();
}
int Useful::WaterLayer() {
    return water.Get();
}
int Useful::RunwayLayer() {
    return runway.Get();
}
int Useful::StructuresLayer() {
    return structures.Get();
}
int Useful::AircraftLayer() {
    return aircraft.Get();
}
int Useful::VehiclesLayer() {
    return vehicles.Get();
}
int Useful::PersonsLayer() {
    return persons.Get();
}
int Useful::ProxyCollidersLayer() {
    return proxyColliders.Get();
}
int Useful::ProxyCollPersOnlyLayer() {
    return proxyCollPersOnly.Get();
}
int Useful::CargoItemsLayer() {
    return cargoItems.Get();
}
int Useful::WrecksLayer() {
    return wrecks.Get();
}
int Useful::NearRenderLayer() {
    return nearRender.Get();
}
int Useful::FarRenderLayer() {
    return farRender.Get();
}
int Useful::IgnoreAllOthersLayer() {
    return ignoreAllOthers.Get();
}
int Useful::IgnoreCtrlLayer() {
    return ignoreCtrl.Get();
}
int Useful::MaskEnviro() {
    return maskEnviro.Get();
}
int Useful::MaskProxyFullPerson() {
    return maskProxyFullPerson.Get();
}
int Useful::MaskFullPersonAndCargo() {
    return maskFullPersonAndCargo.Get();
}

// Needed after the layer table changes, since resolved numbers are otherwise kept. A newly added
// cached layer or mask must join these lists or it would keep its stale value.
void Useful::ResetLayerCache() {
    for (CachedLayer* c :
         {&terrains, &water, &runway, &structures, &aircraft, &vehicles, &persons, &proxyColliders,
          &proxyCollPersOnly, &cargoItems, &wrecks, &nearRender, &farRender, &ignoreAllOthers, &ignoreCtrl})
        c->layer = 0;
    for (CachedMask* m : {&maskEnviro, &maskProxyFullPerson, &maskFullPersonAndCargo}) m->mask = 0;
}
