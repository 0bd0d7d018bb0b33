// The developer's object panel: steps through the current mission's object records and shows the selected
// object's position, rotation, body state and, for a missile, its flight.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/UILabel.h"
#include "missions/Mission.h"

class DebugInGame : public engine::Behaviour {
public:
    // The missile rows use the labels 1 to this.
    static constexpr int NumMissileFields = 7;

    engine::Ref<engine::UILabel> IdxUIdValLabel, NameValLabel, ContPosValLabel, RotValLabel;
    std::vector<engine::Ref<engine::UILabel>> FieldDescrLabels, FieldValLabels;

    template <class V>
    void Fields(V& v) {
        v("IdxUIdValLabel", IdxUIdValLabel);
        v("NameValLabel", NameValLabel);
        v("ContPosValLabel", ContPosValLabel);
        v("RotValLabel", RotValLabel);
        v("FieldDescrLabels", FieldDescrLabels);
        v("FieldValLabels", FieldValLabels);
    }
    static void Messages(engine::MessageTable<DebugInGame>& m);

    void Start() override;
    void Update() override;

    void ClearFields();
    // The selected object's position in the world container's coordinates.
    engine::Vector3 GetLocationCont() const;
    void RefreshFields(bool onItemChanged);
    // False for an object without a missile.
    bool RefreshFieldsMissile(bool onItemChanged);
    void PopulateFields(const Mission::MsObj* msObj);
    void OnDebugPrevItem();
    void OnDebugNextItem();
    void OnDebugApplyBackDamage();
    void OnCloseDebug();

    int CrtIdx() const { return crtIdx; }
    engine::GameObject* CrtGameObject() const { return crtGameObject.get(); }

private:
    void SetField(const std::vector<engine::Ref<engine::UILabel>>& labels, int idx, std::string text);
    static Mission* CrtMission();

    int crtIdx = -1;
    engine::Ref<engine::GameObject> crtGameObject;
    engine::Vector3 localVariable1;  // a missile's start position, container coordinates
};
