// A stack of drawers at the screen's edge, one per kind of content. The modules show only the shelves the
// controlled body needs: the shown drawers are chained one behind the other in the order of Shelves, the
// rows without fixed buttons are filled with generic buttons, one drawer is open at a time, and a shadow
// stretches behind the shown handles.
#pragma once
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {
class Transform;
class UIWidget;
}  // namespace engine
class ButtonGeneric;
class DrawerShelf;

class MultiDrawerShelves : public engine::Behaviour {
public:
    enum class ShelfType : int {
        Cargo = 1,
        Devices = 2,
        Modes = 3,
        Hook = 4,
        Jato = 5,
        Decoys = 6,
        Skyhook = 7,
        ForwardGuns = 10,
        Remote = 20
    };

    struct ShelfData {
        ShelfType TypeShelf = ShelfType::Cargo;
        engine::Ref<DrawerShelf> Drawer;
        engine::Ref<engine::UIWidget> ContainerBack;  // the row's background; its parent holds the row
        engine::Ref<engine::UIWidget> ContainerFrame;
        std::vector<engine::Ref<ButtonGeneric>> FixedBttns;  // empty: the row is filled with lent buttons
        int DepthBttnsBack = 0;                              // where the lent buttons' depths start

        // Named in MultiDrawerShelves.cpp, where the referenced types are complete.
        template <class V>
        void Fields(V& v);

        bool IsActive() const;
        engine::Transform* Trans() const;
        bool IsExtended() const;
        bool IsRetracted() const;
        engine::Transform* BttnsContainer() const;
    };

    std::vector<ShelfData> Shelves;                        // in screen order
    std::vector<engine::Ref<ButtonGeneric>> GenericBttns;  // the pool
    float SignDeployDirection = -1;                        // drawers slide out toward negative x
    float DrawerBttnHalfDim = 27;                          // half a handle's width
    float ContainerBackBorder = 13;                        // the row's background beyond its buttons
    float ContainerFrameBorder = 3;  // the frame beyond the background, less the background's border
    float GenericBttnHalfDim = 55;   // half a lent button's width
    engine::Ref<engine::UIWidget> BackShadow;  // behind the shown handles
    float BackShadowBorder = 7;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<MultiDrawerShelves>& m);

    // Exactly these kinds show, chained in the order of Shelves whatever the order of the list.
    void Step1ActivateShelves(std::span<const ShelfType> shelvesTypes);
    // A shelf with fixed buttons only re-targets them. Otherwise the given buttons fill its row, bound to
    // eventReceiver with their own functions and titles; a button already lent to another shelf is not
    // lent again.
    void Step2PopulateShelf(ShelfType shelfType, engine::GameObject* eventReceiver,
                            std::span<ButtonGeneric* const> buttons);
    // The row takes that many buttons of the pool not lent yet; fewer when the pool runs short.
    void Step2PopulateShelf(ShelfType shelfType, engine::GameObject* eventReceiver, int numPoolButtons);
    void DeactivateAllShelves();
    // The first shelf of that kind; none without one.
    ShelfData* FindDrawerShelf(ShelfType shelfType);
    // The message of every handle: that drawer turns, any other open one closes silently.
    void OnExtendRetractShelf(engine::GameObject* sender);

    // The shadow follows the last shown drawer as it slides.
    void LateUpdate() override;

    bool IsLent(const ButtonGeneric* button) const;

private:
    struct Loan {
        engine::Ref<ButtonGeneric> Button;
        ShelfType Shelf;
    };

    void PopulateRow(ShelfData& shelf, engine::GameObject* eventReceiver,
                     std::span<ButtonGeneric* const> buttons);
    void Release(ButtonGeneric* button);
    // A shelf populated again hands back what it had first.
    void ReleaseLoansOf(ShelfType shelf);

    std::vector<Loan> lent;  // every button in a row now, pool or given
};

ENGINE_ENUM(MultiDrawerShelves::ShelfType, {"Cargo", 1}, {"Devices", 2}, {"Modes", 3}, {"Hook", 4},
            {"Jato", 5}, {"Decoys", 6}, {"Skyhook", 7}, {"ForwardGuns", 10}, {"Remote", 20});
