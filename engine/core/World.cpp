/*
 * Owns the game objects and drives them: creation and copying, activation, callback lists,
 * destruction and coroutines. Frame advances the clocks, runs the fixed steps that are due, then
 * pending starts, updates, routines, animation, late updates, particles, rendering and audio.
 * Being active and enabled decides which behaviours sit in the callback lists. Callbacks may
 * create, disable or destroy objects while a loop is running, so list entries are nulled before
 * they are compacted, and destroyed objects wait in graveyards until Reclaim frees them.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/LargeBlocks.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Prefetch.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Waits given in float seconds land on frame times summed in double: compare with a microsecond of slack.
constexpr double kTimeSlack = 1e-6;

struct FieldCollector final : FieldVisitor {
    std::vector<FieldRef> fields;
    void Visit(const char*, const FieldRef& f) override { fields.push_back(f); }
};

// Points references into the copied tree at the copies; references outside stay.
struct RefRemapper final : FieldVisitor {
    const std::unordered_map<const Object*, Object*>& map;
    explicit RefRemapper(const std::unordered_map<const Object*, Object*>& m) : map(m) {}
    void Visit(const char*, const FieldRef& f) override { Remap(f); }
    void Remap(const FieldRef& f) {
        switch (f.kind) {
            case FieldKind::Ref: {
                // A null reference, or one to something outside the copied tree, has no entry in
                // the map and is left as copied.
                auto it = map.find(f.getRef(f.ptr));
                if (it != map.end()) f.trySetRef(f.ptr, it->second);
                break;
            }
            case FieldKind::Record:
                f.visitRecord(f.ptr, *this);
                break;
            case FieldKind::List:
                for (size_t i = 0, n = f.listSize(f.ptr); i < n; ++i) Remap(f.listElement(f.ptr, i));
                break;
            default:
                break;
        }
    }
};

// Visits the same type on both components and pairs the fields by position, so Fields must list
// them in the same order for each instance. Fields without an assign function are skipped.
// OnFieldsWritten comes last, when all values are in place.
void CopyFields(Component& dst, const Component& src) {
    const TypeInfo& type = src.type();
    if (!type.visitFields) return;
    FieldCollector from, to;
    type.visitFields(const_cast<Component&>(src), from);
    type.visitFields(dst, to);
    for (size_t i = 0; i < from.fields.size() && i < to.fields.size(); ++i)
        if (from.fields[i].assign && from.fields[i].type == to.fields[i].type)
            from.fields[i].assign(to.fields[i].ptr, from.fields[i].ptr);
    dst.OnFieldsWritten();
}

void CollectPreOrder(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform()->children()) CollectPreOrder(*c->gameObject(), out);
}
}  // namespace

World::World() : previousCurrent_(g_current) {
    g_current = this;
}

World::~World() {
    // Must come before the systems are cleared, as Shutdown still calls into each of them.
    Shutdown();
    systems_.clear();
    systemsByIndex_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World& World::Current() {
    ENGINE_ASSERT(g_current, "no current world: create an engine::World before using Time, Physics or Input");
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// ---- objects ----

GameObject* World::NewObject(std::string name, Transform* parent, bool asset) {
    std::unique_ptr<GameObject> go(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    // slot_ is the object's index in objects_. DestroyNow finds the owning pointer through it, and
    // Reclaim renumbers it when it closes holes.
    raw->slot_ = objects_.size();
    raw->scene_ = currentScene_;
    raw->asset_ = asset || (parent && parent->gameObject()->asset_);
    objects_.push_back(std::move(go));
    ++liveObjects_;
    if (parent) raw->transform_.Attach(parent, -1);
    return raw;
}

GameObject* World::Create(std::string name, Transform* parent) {
    GameObject* go = NewObject(std::move(name), parent, false);
    // Activates the new object if its parent is active or it has none. CreateAsset leaves this
    // step out, so a template stays dormant.
    UpdateHierarchyState(*go);
    return go;
}

GameObject* World::CreateAsset(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

// Only builds and links the component. Awake and OnEnable are left to the activation code, which
// lets CopyTree set the enabled flag and the fields before any callback runs.
Component* World::AttachComponent(GameObject& go, const TypeInfo& type) {
    if (!type.create) {
        Log::Debug("AddComponent: type '{}' cannot be created", type.name);
        return nullptr;
    }
    std::unique_ptr<Component> c(type.create());
    c->gameObject_ = &go;
    c->type_ = &type;
    Component* raw = c.get();
    go.components_.push_back(std::move(c));
    ++go.componentsVersion_;
    return raw;
}

// Copies one node, then its children, and notes each original with its copy in the map for the
// later remapping. Nothing is activated here: callers do that once references are remapped and the
// root is in place, so Awake sees finished data.
GameObject* World::CopyTree(const GameObject& original, Transform* parent,
                            std::unordered_map<const Object*, Object*>& map, bool asset) {
    GameObject* go = NewObject(original.name_, parent, asset);
    go->tag_ = original.tag_;
    go->layer_ = original.layer_;
    go->activeSelf_ = original.activeSelf_;
    // Written straight into the fields, with one MarkDirty for all three instead of a stamp for
    // each setter.
    go->transform_.localPosition_ = original.transform_.localPosition_;
    go->transform_.localRotation_ = original.transform_.localRotation_;
    go->transform_.localScale_ = original.transform_.localScale_;
    go->transform_.MarkDirty();
    map[&original] = go;
    map[&original.transform_] = &go->transform_;
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        Component* copy = AttachComponent(*go, *c->type_);
        if (!copy) continue;
        copy->enabled_ = c->enabled_;
        CopyFields(*copy, *c);
        map[c.get()] = copy;
    }
    for (Transform* child : original.transform_.children_)
        CopyTree(*child->gameObject(), &go->transform_, map, asset);
    return go;
}

GameObject* World::CopyAndRemap(const GameObject& original, bool asset) {
    std::unordered_map<const Object*, Object*> map;
    // The copy is made without a parent even if one was asked for: were it attached first to a
    // node inside the original, the walk over the original's children would meet the copy itself.
    GameObject* root = CopyTree(original, nullptr, map, asset);
    RefRemapper remap(map);
    // A second pass, because a field may refer to a component or child that is copied later than
    // the field's own component.
    for (auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to); c && c->type_->visitFields)
            c->type_->visitFields(*c, remap);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    GameObject* root = CopyAndRemap(original);
    if (parent) {
        if (worldPositionStays) {
            // Taken from the original, since the copy has no parent yet and holds only local
            // values. An original at local x = 1 under an unrotated, unscaled parent at x = 10
            // gives 11, and the copy is placed there under its new parent. Scale is not converted.
            Vector3 p = original.transform_.position();
            Quaternion q = original.transform_.rotation();
            root->transform_.Attach(parent, -1);
            root->transform_.SetPositionAndRotation(p, q);
        } else {
            root->transform_.Attach(parent, -1);
            root->transform_.MarkDirty();
        }
    }
    UpdateHierarchyState(*root);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    GameObject* root = CopyAndRemap(original);
    if (parent) root->transform_.Attach(parent, -1);
    // Position and rotation are in world space, so the parent must be attached first for the
    // setter to convert them.
    root->transform_.SetPositionAndRotation(position, rotation);
    UpdateHierarchyState(*root);
    return root;
}

GameObject* World::InstantiateAsset(const GameObject& original, Transform* parent) {
    GameObject* root = CopyAndRemap(original, true);
    if (parent) root->transform_.Attach(parent, -1);
    root->transform_.MarkDirty();
    return root;
}

GameObject* World::InstantiateInactive(const GameObject& original, Transform* parent) {
    GameObject* root = CopyAndRemap(original);
    // Cleared before UpdateHierarchyState, so the copy gets no Awake or OnEnable until something
    // activates it.
    root->activeSelf_ = false;
    if (parent) root->transform_.Attach(parent, -1);
    root->transform_.MarkDirty();
    UpdateHierarchyState(*root);
    return root;
}

// Copies the whole game object with its children, then returns the component at the original's
// index, or null if that index does not exist in the copy.
Component* World::InstantiateComponent(const Component& original, Transform* parent) {
    GameObject* copy = Instantiate(*original.gameObject_, parent);
    int index = -1;
    const GameObject& from = *original.gameObject_;
    for (int i = 0; i < from.componentCount(); ++i)
        if (from.componentAt(i) == &original) index = i;
    return index >= 0 && index < copy->componentCount() ? copy->componentAt(index) : nullptr;
}

GameObject* World::Find(std::string_view name) const {
    // For "Base/Tower/Gun" an active root named "Base" is sought and "Tower/Gun" is resolved below
    // it. If that fails or ends at an inactive object, the next root of the same name is tried.
    // Without a slash, the first active object of that name at any depth is returned.
    if (name.find('/') != std::string_view::npos) {
        std::string_view first = name.substr(0, name.find('/'));
        std::string_view rest = name.substr(name.find('/') + 1);
        for (const auto& go : objects_)
            if (go && !go->asset_ && go->activeInHierarchy_ && !go->transform_.parent_ && go->name_ == first)
                if (Transform* t = go->transform_.Find(rest); t && t->gameObject()->activeInHierarchy_)
                    return t->gameObject();
        return nullptr;
    }
    for (const auto& go : objects_)
        if (go && go->activeInHierarchy_ && go->name_ == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && !go->asset_ && !go->transform_.parent_) out.push_back(go.get());
    return out;
}

// ---- activation ----

void World::UpdateHierarchyState(GameObject& go) {
    if (go.asset_) return;
    Transform* p = go.transform_.parent_;
    // An object is active when its own flag is set and its parent is active. Acting only when this
    // differs from the present state makes repeated calls harmless: one switched on under an
    // inactive parent stays inactive and gets no callbacks.
    bool should = go.activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (should && !go.activeInHierarchy_)
        ActivateTree(go);
    else if (!should && go.activeInHierarchy_)
        DeactivateTree(go);
}

void World::ActivateTree(GameObject& go) {
    go.activeInHierarchy_ = true;
    go.everActive_ = true;
    // A copy, because Awake and OnEnable may add or remove components. The pointers stay valid, as
    // a destroyed component is kept in the graveyard until Reclaim.
    std::vector<Component*> comps;
    comps.reserve(go.components_.size());
    for (auto& c : go.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // A callback may have switched the object off again; the remaining components then get no
        // Awake now.
        if (!go.activeInHierarchy_) return;
        if (c->destroyed_) continue;
        // Awake runs once in a component's life, while OnEnable follows each activation. Both run
        // for one component before the next one is touched.
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && go.activeInHierarchy_ && !c->destroyed_) EnableComponent(*c);
    }
    std::vector<Transform*> kids = go.transform_.children_;
    for (Transform* k : kids) {
        if (!go.activeInHierarchy_) return;
        GameObject& child = *k->gameObject();
        // An earlier callback may have moved the child elsewhere, switched it off or activated it
        // already.
        if (child.transform_.parent_ == &go.transform_ && child.activeSelf_ && !child.activeInHierarchy_)
            ActivateTree(child);
    }
}

void World::DeactivateTree(GameObject& go) {
    go.activeInHierarchy_ = false;
    std::vector<Component*> comps;
    for (auto& c : go.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        DisableComponent(*c);
        // Only deactivating the object stops routines; disabling a single component through
        // SetComponentEnabled leaves them running.
        if (c->type_->isBehaviour && static_cast<Behaviour*>(c)->routineCount_ > 0)
            StopAllRoutines(*static_cast<Behaviour*>(c));
    }
    std::vector<Transform*> kids = go.transform_.children_;
    for (Transform* k : kids)
        if (k->gameObject()->activeInHierarchy_) DeactivateTree(*k->gameObject());
}

void World::EnableComponent(Component& c) {
    if (c.enabledAndActive_) return;
    c.enabledAndActive_ = true;
    c.OnEnable();
    // OnEnable may have disabled or destroyed its own component, which must then neither be queued
    // for Start nor join the lists.
    if (!c.type_->isBehaviour || !c.enabledAndActive_ || c.destroyed_) return;
    auto& b = static_cast<Behaviour&>(c);
    if (!b.started_ && !b.startPending_) {
        b.startPending_ = true;
        pendingStarts_.push_back(&b);
    }
    // It joins the lists at once, but RunList passes over it until started_ is set.
    AddToLists(b);
}

void World::DisableComponent(Component& c) {
    if (!c.enabledAndActive_) return;
    c.enabledAndActive_ = false;
    if (c.type_->isBehaviour) {
        auto& b = static_cast<Behaviour&>(c);
        RemoveFromLists(b);
        // startPending_ is set exactly while the behaviour is in pendingStarts_, which is what
        // lets this erase rely on finding it.
        if (b.startPending_) {
            b.startPending_ = false;
            pendingStarts_.erase(std::find(pendingStarts_.begin(), pendingStarts_.end(), &b));
        }
    }
    c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || &c == &c.gameObject_->transform_) return;
    c.enabled_ = enabled;
    // On an inactive object only the flag is stored; ActivateTree reads it when the object becomes
    // active.
    if (!c.gameObject_->activeInHierarchy_ || c.destroyed_) return;
    if (enabled)
        EnableComponent(c);
    else
        DisableComponent(c);
}

void World::NotifyLayerChanged(GameObject& go) {
    ForEachSystem([&](WorldSystem& sys) { sys.OnLayerChanged(go); });
}

void World::NotifyOriginShift(const Vector3& delta) {
    ForEachSystem([&](WorldSystem& sys) { sys.OnOriginShift(delta); });
}

void World::Reparent(Transform& t, Transform* parent, bool worldPositionStays) {
    if (t.parent_ == parent) return;
    // IsChildOf also answers true for the node itself, so this refuses a node as its own parent as
    // well as a cycle through a descendant.
    if (parent && parent->IsChildOf(&t)) {
        Log::Debug("SetParent: '{}' cannot go under its own descendant '{}'", t.name(), parent->name());
        return;
    }
    // Read before Detach: the world pose depends on the old chain of parents.
    Vector3 wp = t.position();
    Quaternion wr = t.rotation();
    Vector3 ws = t.lossyScale();
    t.Detach();
    t.Attach(parent, -1);
    if (worldPositionStays) {
        if (parent) {
            t.localPosition_ = parent->InverseTransformPoint(wp);
            t.localRotation_ = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
            Vector3 ps = parent->lossyScale();
            // Undoes the parent's scale by component: a world scale of 2 under a parent of 4 gives
            // 0.5. A parent scale of practically zero cannot be undone, so the world value is kept
            // as the local one.
            auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
            t.localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
        } else {
            t.localPosition_ = wp;
            t.localRotation_ = wr;
            t.localScale_ = ws;
        }
    }
    // Needed even when the local values stay the same, since a new parent means a new world pose.
    t.MarkDirty();
    ForEachSystem([&](WorldSystem& sys) { sys.OnParentChanged(t); });
    UpdateHierarchyState(*t.gameObject());
}

// ---- callback lists ----

void World::AddToLists(Behaviour& b) {
    // The order must match the values of List, because lists_ and slots_ are indexed here by
    // position and in RunList by that enum.
    static constexpr uint32_t bits[3] = {kCallFixedUpdate, kCallUpdate, kCallLateUpdate};
    for (int i = 0; i < 3; ++i)
        if ((b.type_->callbacks & bits[i]) && b.slots_[i] < 0) {
            b.slots_[i] = static_cast<int>(lists_[i].size());
            lists_[i].push_back(&b);
        }
}

void World::RemoveFromLists(Behaviour& b) {
    for (int i = 0; i < 3; ++i)
        if (b.slots_[i] >= 0) {
            // Nulled, not erased: RunList may be in the middle of this list, and erasing would
            // shift the behaviours behind it and make their slots wrong.
            lists_[i][b.slots_[i]] = nullptr;
            b.slots_[i] = -1;
            listHoles_[i] = true;
        }
}

void World::RunList(List list) {
    int i = static_cast<int>(list);
    auto& v = lists_[i];
    // Behaviours that join during the run lie beyond n and wait for the next one. Access is by
    // index because joining may reallocate the vector.
    const size_t n = v.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + kPrefetchAhead < n) Prefetch(v[k + kPrefetchAhead], 128);
        Behaviour* b = v[k];
        if (!b || !b->started_) continue;
        switch (list) {
            case List::Fixed:
                b->FixedUpdate();
                break;
            case List::Update:
                b->Update();
                break;
            case List::Late:
                b->LateUpdate();
                break;
        }
    }
    if (listHoles_[i]) CompactList(list);
}

void World::CompactList(List list) {
    int i = static_cast<int>(list);
    auto& v = lists_[i];
    size_t out = 0;
    // Keeps the order and corrects the slots: A, null, C becomes A, C, and the slot of C goes from
    // 2 to 1.
    for (size_t k = 0; k < v.size(); ++k)
        if (v[k]) {
            v[k]->slots_[i] = static_cast<int>(out);
            v[out++] = v[k];
        }
    v.resize(out);
    listHoles_[i] = false;
}

void World::RunPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Behaviour*> starts;
    // Whatever a Start enables goes into the emptied list and waits for the next call.
    starts.swap(pendingStarts_);
    // Cleared before any Start runs: the behaviours are no longer in pendingStarts_, so
    // DisableComponent must not look for them there.
    for (Behaviour* b : starts) b->startPending_ = false;
    for (size_t k = 0; k < starts.size(); ++k) {
        Behaviour* b = starts[k];
        // A behaviour disabled and enabled again by an earlier Start is both here and in the new
        // queue; started_ keeps the second pass from calling Start twice.
        if (b->destroyed_ || b->started_ || !b->enabledAndActive_) continue;
        // Set even for a type without a Start of its own, since RunList demands it.
        b->started_ = true;
        if (b->type_->callbacks & kCallStart) b->Start();
    }
}

// ---- destroy ----

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    auto* c = dynamic_cast<Component*>(object);
    if (c && c == c->gameObject_->transform()) {
        Log::Debug("Destroy: a transform cannot be destroyed alone ('{}')", c->name());
        return;
    }
    if (delay <= 0) object->destroyPending_ = true;
    // Holds a handle, so an object that goes earlier by another way is simply dropped. The flag
    // for the fixed step is kept so that the due time is later compared with the clock of the
    // stage that asked.
    pendingDestroys_.push_back(
        {Ref<Object>(object), clock_.stageTime() + std::max(0.0f, delay), c != nullptr, clock_.inFixedStep});
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go, true);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c == c->gameObject_->transform())
            DestroyNow(*c->gameObject_, true);
        else
            DestroyComponentNow(*c);
    } else {
        object->DetachAnchor();  // an asset: handles read null, its owner frees it
    }
}

void World::FlushDestroys() {
    // The size is read anew each time round, so what an OnDestroy queues without delay is
    // destroyed in this same flush.
    for (size_t k = 0; k < pendingDestroys_.size();) {
        PendingDestroy& p = pendingDestroys_[k];
        Object* target = p.target.object();
        double now = p.fixedClock ? clock_.fixedTime : clock_.time;
        // The slack matters for float delays: 0.1f is about 0.1000000015 as a double, so a delay
        // of 0.1f counted from zero would miss a frame at time 0.1 and fire one frame late.
        if (target && p.due > now + kTimeSlack) {
            ++k;
            continue;
        }
        // Copied out because the erase below ends the life of the entry p refers to.
        bool component = p.component;
        pendingDestroys_.erase(pendingDestroys_.begin() + k);
        if (!target) continue;
        if (component)
            DestroyComponentNow(*static_cast<Component*>(target));
        else if (auto* go = dynamic_cast<GameObject*>(target))
            DestroyNow(*go, true);
        else
            target->DetachAnchor();
    }
    Reclaim();
}

// Works in three passes over the subtree: disable everything and stop routines, then call
// OnDestroy, then cut the handles and move the objects to the graveyard. Handles within the tree
// therefore still resolve during OnDisable and OnDestroy. Pass detach as false only for a root, as
// a parent would otherwise keep a pointer to the dead child.
void World::DestroyNow(GameObject& root, bool detach) {
    if (!root.anchor_) return;  // already gone
    std::vector<GameObject*> nodes;
    CollectPreOrder(root, nodes);
    if (detach) root.transform_.Detach();
    for (GameObject* go : nodes) {
        if (go->activeInHierarchy_) {
            go->activeInHierarchy_ = false;
            for (auto& c : go->components_) DisableComponent(*c);
        }
        for (auto& c : go->components_)
            if (c->type_->isBehaviour && static_cast<Behaviour*>(c.get())->routineCount_ > 0)
                StopAllRoutines(*static_cast<Behaviour*>(c.get()));
    }
    for (GameObject* go : nodes)
        for (auto& c : go->components_)
            if (!c->destroyed_) {
                c->destroyed_ = true;
                // A component that was never awoken gets no OnDestroy.
                if (c->awoken_) c->OnDestroy();
            }
    for (GameObject* go : nodes) {
        for (auto& c : go->components_) c->DetachAnchor();
        go->transform_.DetachAnchor();
        go->DetachAnchor();
        if (go->slot_ < objects_.size() && objects_[go->slot_].get() == go) {
            graveyard_.push_back(std::move(objects_[go->slot_]));
            --liveObjects_;
        }
    }
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    DisableComponent(c);
    if (c.type_->isBehaviour) StopAllRoutines(static_cast<Behaviour&>(c));
    c.destroyed_ = true;
    ++c.gameObject_->componentsVersion_;
    if (c.awoken_) c.OnDestroy();
    c.DetachAnchor();
    auto& comps = c.gameObject_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            // Kept alive until Reclaim, as the component may be destroying itself from one of its
            // own callbacks.
            componentGraveyard_.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
}

// Frees the destroyed objects for good, so it must not run while a loop or callback still uses raw
// pointers to them.
void World::Reclaim() {
    componentGraveyard_.clear();
    graveyard_.clear();
    size_t holes = objects_.size() - liveObjects_;
    // Compacts only when holes outnumber live objects and exceed 64. With 100 live objects, 150
    // slots are left alone (50 holes), while 300 slots (200 holes) shrink to 100.
    if (holes > 64 && holes > liveObjects_) {
        size_t out = 0;
        for (auto& go : objects_)
            if (go) {
                go->slot_ = out;
                // Before the first hole this moves a pointer onto itself, which unique_ptr
                // survives unchanged.
                objects_[out++] = std::move(go);
            }
        objects_.resize(out);
    }
}

void World::UnloadScene(int scene) {
    // By index, since callbacks may add objects and reallocate the vector. Only roots are compared
    // with the scene; their children go with them.
    for (size_t k = 0; k < objects_.size(); ++k) {
        GameObject* go = objects_[k].get();
        // Resource templates outlive the scene that was current when they loaded.
        if (go && !go->asset_ && go->scene_ == scene && !go->transform_.parent_) DestroyNow(*go, false);
    }
    Reclaim();
}

// ---- the frame ----

void World::Frame(double realDt) {
    g_current = this;
    AdvanceClocks(realDt);
    Clock& c = clock_;
    RunStage([&] {
        MainThread::Drain();
        ForEachSystem([&](WorldSystem& sys) { sys.BeginFrame(); });
    });
    // Runs as many steps as fit into the time gained: with a step of 0.02 and 0.05 outstanding,
    // two run and 0.01 is left for the next frame. The cap on steps bounds one frame's work, and
    // what it leaves over is also carried on. The tiny slack absorbs rounding in the summed times.
    RunStage([&] {
        // Each fixed step flushes its own stages; interpolated poses come once they all ran.
        for (int steps = 0;
             c.fixedTime + c.fixedDeltaTime <= c.time + 1e-9 && steps < c.maxFixedStepsPerFrame; ++steps)
            FixedStepOnce();
        ForEachSystem([&](WorldSystem& sys) { sys.AfterFixedSteps(); });
    });
    // Objects made by the fixed steps or late in the previous frame get their Start here, ahead of
    // their first Update.
    RunStage([&] { RunPendingStarts(); });
    RunStage([&] { RunList(List::Update); });
    RunStage([&] { RunRoutines(RoutineStage::Frame); });
    RunStage([&] { ForEachSystem([&](WorldSystem& sys) { sys.Animate(static_cast<float>(c.deltaTime)); }); });
    RunStage([&] { RunList(List::Late); });
    RunStage(
        [&] { ForEachSystem([&](WorldSystem& sys) { sys.Particles(static_cast<float>(c.deltaTime)); }); });
    RunStage([&] { ForEachSystem([&](WorldSystem& sys) { sys.Render(); }); });
    RunStage([&] {
        // Given unscaled time, so audio goes on while timeScale is zero.
        ForEachSystem([&](WorldSystem& sys) { sys.Audio(static_cast<float>(c.unscaledDeltaTime)); });
    });
    RunStage([&] { RunRoutines(RoutineStage::EndOfFrame); });
    ForEachSystem([&](WorldSystem& sys) { sys.EndFrame(); });
    // What the frame built (a load, a fleet) lies on large pages before the next one reads it.
    AdviseHeapLargePages();
}

void World::AdvanceClocks(double realDt) {
    Clock& c = clock_;
    realDt = std::max(0.0, realDt);
    ++c.frameCount;
    c.unscaledDeltaTime = realDt;
    c.unscaledTime += realDt;
    c.realtimeSinceStartup += realDt;
    // Capped first, then scaled: a real 0.5 s with a maximum of 0.1 and a timeScale of 0.5
    // advances game time by 0.05. The unscaled values above take the full 0.5.
    c.deltaTime = std::min(realDt, c.maximumDeltaTime) * std::max(0.0, c.timeScale);
    c.time += c.deltaTime;
}

void World::FixedStepOnce() {
    Clock& c = clock_;
    const float dt = static_cast<float>(c.fixedDeltaTime);
    c.inFixedStep = true;
    // Advanced before the callbacks, so they see the time at the end of their step.
    c.fixedTime += c.fixedDeltaTime;
    RunStage([&] { RunPendingStarts(); });
    RunStage([&] { RunList(List::Fixed); });
    RunStage([&] {
        // Forces that read the step's poses (wheels) are queued before any service steps the simulation.
        ForEachSystem([&](WorldSystem& sys) { sys.BeforeFixedStep(dt); });
        ForEachSystem([&](WorldSystem& sys) { sys.FixedStep(dt); });
    });
    ++c.fixedStepCount;
    // After the simulation, so routines waiting for a fixed step see its results.
    RunStage([&] { RunRoutines(RoutineStage::Fixed); });
    c.inFixedStep = false;
}

void World::Shutdown() {
    // The destructor calls this too, so a world already shut down by hand must pass through
    // unharmed.
    if (shutDown_) return;
    shutDown_ = true;
    quitting_ = true;
    g_current = this;
    for (auto& go : objects_) {
        if (!go || !go->activeInHierarchy_) continue;
        std::vector<Behaviour*> quitters;
        // The cast below is sound because MakeTypeInfo fills in callbacks for behaviours only.
        for (auto& comp : go->components_)
            if (comp->type_->callbacks & kCallQuit) quitters.push_back(static_cast<Behaviour*>(comp.get()));
        for (Behaviour* b : quitters) b->OnApplicationQuit();
    }
    ForEachSystem([&](WorldSystem& sys) { sys.Shutdown(); });
    for (size_t k = 0; k < objects_.size(); ++k)
        if (objects_[k] && !objects_[k]->transform_.parent_) DestroyNow(*objects_[k], false);
    pendingDestroys_.clear();
    Reclaim();
    // Coroutine handles do not free their frames themselves, so those still suspended are
    // destroyed by hand.
    for (auto& s : routines_)
        if (s->handle) s->handle.destroy();
    routines_.clear();
    objects_.clear();
}

// ---- routines ----

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!owner.gameObject()->activeInHierarchy_ || owner.destroyed_) {
        Log::Warning("StartRoutine: '{}' is inactive; the routine does not start", owner.name());
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Allocated on its own, so the promise's pointer to it holds while routines_ grows.
    auto state = std::make_unique<RoutineState>();
    state->handle = h;
    state->owner = &owner;
    state->id = nextRoutineId_++;
    state->world = this;
    h.promise().state = state.get();
    ++owner.routineCount_;
    RoutineState* s = state.get();
    routines_.push_back(std::move(state));
    RoutineHandle id{s->id};
    // The routine runs up to its first wait before StartRoutine returns, and may even finish in
    // this call.
    ResumeRoutine(*s);
    return id;
}

RoutineState* World::StartChildRoutine(RoutineState& parent, Routine child) {
    Behaviour* owner = parent.owner.get();
    if (!owner) return nullptr;
    RoutineHandle id = StartRoutine(*owner, std::move(child));
    // Null tells the caller there is nothing to wait for: the child did not start, or finished
    // within its first run.
    for (auto& s : routines_)
        if (s->id == id.id && !s->finished) return s.get();
    return nullptr;
}

void World::ResumeRoutine(RoutineState& s) {
    if (s.finished || !s.handle) return;
    s.handle.promise().wait = RoutineWait{};
    // While this is set KillRoutine only marks the routine finished, since the frame of an
    // executing coroutine must not be destroyed. The check after resume then frees it.
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.finished) {  // stopped while it ran
        s.handle.destroy();
        s.handle = {};
        return;
    }
    if (s.handle.done()) {
        RoutineState* parent = s.waitingParent;
        KillRoutine(s);
        s.waitingParent = nullptr;
        // The parent goes on at once, within the same stage, and if it finishes too, its own
        // parent follows by the same path.
        if (parent && !parent->finished && parent->handle &&
            parent->handle.promise().wait.kind == RoutineWait::Kind::Child)
            ResumeRoutine(*parent);
    }
}

bool World::WaitSatisfied(const RoutineState& s, RoutineStage stage) const {
    const RoutineWait& w = s.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::Frames:
            return stage == RoutineStage::Frame && clock_.frameCount >= w.frame;
        case RoutineWait::Kind::GameTime:
            return stage == RoutineStage::Frame && clock_.time + kTimeSlack >= w.until;
        case RoutineWait::Kind::RealTime:
            return stage == RoutineStage::Frame && clock_.realtimeSinceStartup + kTimeSlack >= w.until;
        case RoutineWait::Kind::FixedStep:
            return stage == RoutineStage::Fixed;
        case RoutineWait::Kind::EndOfFrame:
            return stage == RoutineStage::EndOfFrame;
        case RoutineWait::Kind::Condition:
            return stage == RoutineStage::Frame && w.condition() != w.negate;
        // A routine awaiting a child ends up here in each stage; it is ResumeRoutine that wakes it
        // when the child ends.
        default:
            return false;
    }
}

void World::RunRoutines(RoutineStage stage) {
    if (routines_.empty()) return;
    // Routines started during the loop have already run to their first wait and are not visited
    // again in this stage. Finished ones are removed only after the loop, so the indices hold.
    const size_t n = routines_.size();
    for (size_t k = 0; k < n; ++k) {
        RoutineState& s = *routines_[k];
        if (s.finished || s.running) continue;
        Behaviour* owner = s.owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy_) {
            KillRoutine(s);
            continue;
        }
        if (WaitSatisfied(s, stage)) ResumeRoutine(s);
    }
    CompactRoutines();
}

// Marks the routine finished and frees its frame, but leaves the state in routines_ for
// CompactRoutines, since callers may be looping over it. Killing a parent does not stop the child
// it awaits: that one loses its link and runs on alone.
void World::KillRoutine(RoutineState& s) {
    if (s.finished) return;
    s.finished = true;
    // Parent and child point at each other while one awaits the other: unlink before either is freed.
    if (s.waitingParent && s.waitingParent->handle) s.waitingParent->handle.promise().wait.child = nullptr;
    if (s.handle && s.handle.promise().wait.kind == RoutineWait::Kind::Child) {
        if (RoutineState* child = s.handle.promise().wait.child) child->waitingParent = nullptr;
        s.handle.promise().wait.child = nullptr;
    }
    if (Behaviour* owner = s.owner.get()) --owner->routineCount_;
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
}

void World::CompactRoutines() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineState>& s) {
        return s->finished && !s->running;
    });
    routines_.erase(it, routines_.end());
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& s : routines_)
        if (s->id == handle.id) KillRoutine(*s);
}

// Finds the routines through their owner handles, so it must run before the owner's anchor is
// detached, as both destroy paths do.
void World::StopAllRoutines(Behaviour& owner) {
    for (auto& s : routines_)
        if (!s->finished && s->owner.get() == &owner) KillRoutine(*s);
    owner.routineCount_ = 0;
}

}  // namespace engine
