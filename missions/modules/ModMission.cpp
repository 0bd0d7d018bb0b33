/*
 * Turns a record's module data into numbers and places a module's display in the game panel. Both
 * readers find the data through ModData and switch the module off when there is none. The base
 * preparation should run before ModDataLines, whose warnings name the stored mission.
 */
#include "missions/modules/ModMission.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Parse.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"

ENGINE_COMPONENT(ModMission);

using MsParam = Mission::MsParam;

const MsParam* ModMission::ModData(const Mission::MsObj& record) {
    int i = record.FindParamIdx(Mission::MsTypeParam::ModMissionData);
    return i < 0 ? nullptr : &record.Params[static_cast<size_t>(i)];
}

std::vector<int> ModMission::ModDataInts(const Mission::MsObj& record, size_t needed) {
    const MsParam* data = ModData(record);
    std::vector<int> ints = data ? data->ParseMultipleIntValues() : std::vector<int>{};
    // The second test matters when `needed` is 0. A longer list is returned whole, so a caller can
    // read optional values after the required ones.
    if (ints.size() < needed || ints.empty()) {
        SwitchOff();
        ints.clear();
    }
    return ints;
}

// An empty result does not prove that the module is off: data whose lines all fail to parse leaves
// it on, so a caller that needs a line has to test for it.
std::vector<std::vector<float>> ModMission::ModDataLines(const Mission::MsObj& record) {
    std::vector<std::vector<float>> lines;
    const MsParam* data = ModData(record);
    if (!data) {
        SwitchOff();
        return lines;
    }
    const std::vector<std::string> texts = data->SplitMultilineValues();
    const Mission* mission = OwnMission();
    for (size_t n = 0; n < texts.size(); ++n) {
        std::vector<float> values;
        bool ok = true;
        for (const std::string& v : MsParam::SplitValues(texts[n])) {
            float f = 0;
            if (!engine::TryParseFloat(v, f)) {
                ok = false;
                break;
            }
            values.push_back(f);
        }
        if (!ok) {
            engine::Log::Warning("Mission '{}', module '{}': data line {} \"{}\" does not parse; skipped",
                                 mission ? mission->MissionCode : std::string(), name(), n + 1, texts[n]);
            continue;
        }
        if (!values.empty()) lines.push_back(std::move(values));
    }
    return lines;
}

engine::Transform* ModMission::CreateCustomMissionUI(const engine::GameObject* prefabUI,
                                                     PanelGame* gamePanel) {
    if (!prefabUI) return nullptr;
    if (!gamePanel) gamePanel = Useful::UseGamePanel.get();
    // A panel authored without a play view still shows the display, in the panel itself.
    engine::Transform* parent = nullptr;
    if (gamePanel) parent = gamePanel->SubPanel ? gamePanel->SubPanel->transform() : gamePanel->transform();
    engine::GameObject* ui = world().Instantiate(*prefabUI, parent);
    engine::Transform* t = ui->transform();
    t->SetLocalPosition(engine::Vector3::zero);
    t->SetLocalScale(engine::Vector3::one);
    return t;
}
