/*
 * Rebuilds a chain of sliding drawers for each set of shelves and sizes its rows and shadow to
 * fit. Step1 tears the old arrangement down, then shows and chains the requested drawers; Step2
 * has to follow it, because that teardown strips the rows of their buttons and receivers. The list
 * of loans links the steps: it records which button sits in which row, so that no button serves
 * two. After that, handle presses move the drawers and the frame pass stretches the shadow over
 * them.
 */
#include "gameui/widgets/MultiDrawerShelves.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "gameui/widgets/DrawerShelf.h"

ENGINE_COMPONENT(MultiDrawerShelves);

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

template <class V>
void MultiDrawerShelves::ShelfData::Fields(V& v) {
    v("TypeShelf", TypeShelf);
    v("Drawer", Drawer);
    v("ContainerBack", ContainerBack);
    v("ContainerFrame", ContainerFrame);
    v("FixedBttns", FixedBttns);
    v("DepthBttnsBack", DepthBttnsBack);
}
template void MultiDrawerShelves::ShelfData::Fields(engine::FieldVisitor&);

template <class V>
void MultiDrawerShelves::Fields(V& v) {
    v("Shelves", Shelves);
    v("GenericBttns", GenericBttns);
    v("SignDeployDirection", SignDeployDirection);
    v("DrawerBttnHalfDim", DrawerBttnHalfDim);
    v("ContainerBackBorder", ContainerBackBorder);
    v("ContainerFrameBorder", ContainerFrameBorder);
    v("GenericBttnHalfDim", GenericBttnHalfDim);
    v("BackShadow", BackShadow);
    v("BackShadowBorder", BackShadowBorder);
}
template void MultiDrawerShelves::Fields(engine::FieldVisitor&);

void MultiDrawerShelves::Messages(engine::MessageTable<MultiDrawerShelves>& m) {
    m.On("OnExtendRetractShelf", &MultiDrawerShelves::OnExtendRetractShelf);
}

namespace {

// Only x changes; the authored y and z stay.
void SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

void SetScaleX(Transform* t, float x) {
    Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}

}  // namespace

// ---- Shelf records.

bool MultiDrawerShelves::ShelfData::IsActive() const {
    DrawerShelf* d = Drawer.get();
    // The drawer's own flag is tested, so a shelf still counts as shown while the whole stack is
    // hidden by a parent.
    return d && d->gameObject()->activeSelf();
}

Transform* MultiDrawerShelves::ShelfData::Trans() const {
    DrawerShelf* d = Drawer.get();
    return d ? d->transform() : nullptr;
}

bool MultiDrawerShelves::ShelfData::IsExtended() const {
    DrawerShelf* d = Drawer.get();
    return d && d->IsExtended();
}

// A shelf without a drawer counts as retracted, and IsExtended is false for it.
bool MultiDrawerShelves::ShelfData::IsRetracted() const {
    DrawerShelf* d = Drawer.get();
    return !d || d->IsRetracted();
}

// The row is moved through the background's parent, so that background and buttons shift together.
// Without a background there is no container, and the buttons keep the parent they have.
Transform* MultiDrawerShelves::ShelfData::BttnsContainer() const {
    engine::UIWidget* back = ContainerBack.get();
    return back ? back->transform()->parent() : nullptr;
}

// ---- The stack.

MultiDrawerShelves::ShelfData* MultiDrawerShelves::FindDrawerShelf(ShelfType shelfType) {
    for (ShelfData& s : Shelves)
        if (s.TypeShelf == shelfType) return &s;
    return nullptr;
}

bool MultiDrawerShelves::IsLent(const ButtonGeneric* button) const {
    return button && std::any_of(lent.begin(), lent.end(),
                                 [button](const Loan& l) { return l.Button.get() == button; });
}

// The button goes under the stack itself, wherever it came from, and loses its receiver, so a
// press no longer reaches the previous module.
void MultiDrawerShelves::Release(ButtonGeneric* button) {
    if (!button) return;
    button->transform()->SetParent(transform(), false);
    button->SetInteraction(nullptr, "", "");
}

void MultiDrawerShelves::ReleaseLoansOf(ShelfType shelf) {
    for (auto it = lent.begin(); it != lent.end();) {
        if (it->Shelf == shelf) {
            Release(it->Button.get());
            // Erasing invalidates the iterator; the one returned already stands at the next loan.
            it = lent.erase(it);
        } else {
            ++it;
        }
    }
}

void MultiDrawerShelves::DeactivateAllShelves() {
    Transform* own = transform();
    // Pool buttons out on loan are released here and again through the loan list; the second pass
    // only repeats the same reset.
    for (auto& b : GenericBttns) Release(b.get());
    // Buttons a module lent from elsewhere are handed back the same way.
    for (Loan& l : lent) Release(l.Button.get());
    lent.clear();
    for (ShelfData& shelf : Shelves) {
        // A fixed row stays laid out as authored; it only stops sending until it is populated again.
        for (auto& b : shelf.FixedBttns)
            if (ButtonGeneric* button = b.get(); button && button->BttnMessage)
                button->BttnMessage->target = nullptr;
        if (DrawerShelf* d = shelf.Drawer.get()) {
            d->gameObject()->SetActive(false);
            // Unchaining matters for drawers that stay hidden: left as a child of another drawer's
            // sliding object, one would be switched on by that drawer's Toggle, which activates
            // every child.
            d->transform()->SetParent(own, false);
        }
    }
    if (engine::UIWidget* shadow = BackShadow.get()) shadow->gameObject()->SetActive(false);
}

void MultiDrawerShelves::Step1ActivateShelves(std::span<const ShelfType> shelvesTypes) {
    DeactivateAllShelves();
    for (ShelfType type : shelvesTypes) {
        ShelfData* shelf = FindDrawerShelf(type);
        if (!shelf || !shelf->Drawer) {
            engine::Log::Debug("MultiDrawerShelves on {}: no shelf of kind {}", name(),
                               static_cast<int>(type));
            continue;
        }
        shelf->Drawer->gameObject()->SetActive(true);
        // Every shelf starts closed, whatever state it was in when last hidden.
        shelf->Drawer->ResetThis(true);
    }
    // Each shown drawer rides on the one before it: a drawer that slides out carries those behind it.
    Transform* previous = transform();
    // With the defaults this is -54, one handle's width toward negative x. Two closed drawers thus
    // stand at -54 and -108 from the stack, since the second offset is measured from the first
    // drawer.
    const float handleStep = SignDeployDirection * 2 * DrawerBttnHalfDim;
    for (ShelfData& shelf : Shelves) {
        // Hidden shelves are skipped and leave no gap: the next shown drawer attaches to the last
        // shown one.
        if (!shelf.IsActive()) continue;
        Transform* t = shelf.Trans();
        t->SetParent(previous, false);
        SetLocalX(t, handleStep);
        previous = t;
    }
    if (!shelvesTypes.empty())
        if (engine::UIWidget* shadow = BackShadow.get()) shadow->gameObject()->SetActive(true);
}

void MultiDrawerShelves::Step2PopulateShelf(ShelfType shelfType, GameObject* eventReceiver,
                                            std::span<ButtonGeneric* const> buttons) {
    ShelfData* shelf = FindDrawerShelf(shelfType);
    if (!shelf) return;
    // Fixed rows are never resized or entered as loans, so their authored layout and tween ends
    // remain.
    if (!shelf->FixedBttns.empty()) {
        for (auto& b : shelf->FixedBttns)
            if (ButtonGeneric* button = b.get()) button->SetInteraction(eventReceiver, "", "");
        return;
    }
    // Releasing first lets the caller pass the same buttons again; otherwise they would be refused
    // as lent.
    ReleaseLoansOf(shelfType);
    std::vector<ButtonGeneric*> free;
    for (ButtonGeneric* b : buttons) {
        if (!b) continue;
        // The second test catches a button listed twice in this call, as loans are recorded only
        // later, in PopulateRow.
        if (IsLent(b) || std::find(free.begin(), free.end(), b) != free.end()) {
            engine::Log::Debug(
                "MultiDrawerShelves on {}: button {} is lent already; shelf {} goes without it", name(),
                b->name(), static_cast<int>(shelfType));
            continue;
        }
        free.push_back(b);
    }
    PopulateRow(*shelf, eventReceiver, free);
}

void MultiDrawerShelves::Step2PopulateShelf(ShelfType shelfType, GameObject* eventReceiver,
                                            int numPoolButtons) {
    // The shelf's own buttons must be back before the count, or refilling a row could find the
    // pool short.
    ReleaseLoansOf(shelfType);
    std::vector<ButtonGeneric*> take;
    for (auto& b : GenericBttns) {
        // A count of zero or less takes nothing, and the row is laid out empty.
        if (static_cast<int>(take.size()) >= numPoolButtons) break;
        if (ButtonGeneric* button = b.get(); button && !IsLent(button)) take.push_back(button);
    }
    if (static_cast<int>(take.size()) < numPoolButtons)
        engine::Log::Debug("MultiDrawerShelves on {}: shelf {} asks for {} buttons, the pool has {} free",
                           name(), static_cast<int>(shelfType), numPoolButtons, take.size());
    Step2PopulateShelf(shelfType, eventReceiver, take);
}

// Sizes everything from the number of buttons. With the defaults and three buttons, width is 13 +
// 2 * 55 * 3 = 343, the container's x is 171.5 + 27 = 198.5, and the frame's width is 343 - 13 + 3
// = 333. An empty row keeps just the border, 13.
void MultiDrawerShelves::PopulateRow(ShelfData& shelf, GameObject* eventReceiver,
                                     std::span<ButtonGeneric* const> buttons) {
    const float n = static_cast<float>(buttons.size());
    const float width = ContainerBackBorder + 2 * GenericBttnHalfDim * n;
    Transform* container = shelf.BttnsContainer();
    if (container) SetLocalX(container, -SignDeployDirection * (width / 2 + DrawerBttnHalfDim));
    if (engine::UIWidget* back = shelf.ContainerBack.get()) SetScaleX(back->transform(), width);
    if (engine::UIWidget* frame = shelf.ContainerFrame.get())
        SetScaleX(frame->transform(), width - ContainerBackBorder + ContainerFrameBorder);
    for (size_t i = 0; i < buttons.size(); ++i) {
        ButtonGeneric* b = buttons[i];
        if (container) b->transform()->SetParent(container, false);
        // Centres the row on the container: three buttons stand at -110, 0 and 110, one button at
        // 0.
        float x = GenericBttnHalfDim * (1 - n) + 2 * GenericBttnHalfDim * static_cast<float>(i);
        b->SetNewPosAndHeight(x, 0, -1);
        b->SetInteraction(eventReceiver, "", "");
        b->SetDepths(shelf.DepthBttnsBack);
        lent.push_back({b, shelf.TypeShelf});
    }
    // The closed end equals the handle step set in Step1, so the drawer starts where it was
    // chained. The open end lies one row width further: for a width of 343 the drawer slides from
    // -54 to -397.
    if (DrawerShelf* d = shelf.Drawer.get())
        if (engine::TweenPosition* tween = d->Tweener.get()) {
            tween->from.x = SignDeployDirection * 2 * DrawerBttnHalfDim;
            tween->to.x = SignDeployDirection * (width + 2 * DrawerBttnHalfDim);
        }
}

// A handle must be a direct child of its drawer, since the drawer is found by comparing transforms
// with the sender's parent. That parent is not null, so a match also proves the shelf has a
// drawer.
void MultiDrawerShelves::OnExtendRetractShelf(GameObject* sender) {
    Transform* parent = sender ? sender->transform()->parent() : nullptr;
    if (!parent) return;
    ShelfData* pressed = nullptr;
    for (ShelfData& s : Shelves)
        if (s.Trans() == parent) pressed = &s;
    if (!pressed) return;
    pressed->Drawer->OnExtendRetract();
    for (ShelfData& s : Shelves)
        if (&s != pressed && s.IsActive() && s.IsExtended()) s.Drawer->ExtendRetract(false, false);
}

void MultiDrawerShelves::LateUpdate() {
    engine::UIWidget* shadow = BackShadow.get();
    if (!shadow || !shadow->gameObject()->activeInHierarchy()) return;
    Transform* last = nullptr;
    // The last match wins: it is the far end of the chain, and its position includes the slide of
    // every drawer before it.
    for (ShelfData& s : Shelves)
        if (s.IsActive()) last = s.Trans();
    Vector3 p = last ? transform()->InverseTransformPoint(last->position())
                     : transform()->InverseTransformPoint(Vector3::zero);
    const float d = SignDeployDirection * p.x;
    // The shadow spans from the near edge of the first handle to the far edge of the last, plus a
    // border at each end. With two closed drawers d is 108, so the centre is -81 and the width
    // 122, covering -20 to -142 around handles that reach from -27 to -135.
    SetLocalX(shadow->transform(), SignDeployDirection * (d + 2 * DrawerBttnHalfDim) / 2);
    SetScaleX(shadow->transform(), d + 2 * BackShadowBorder);
}
