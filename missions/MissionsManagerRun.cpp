// The missions manager while a mission runs: so far the progress texts of the mission screen.

#include "engine/text/Format.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"

const std::array<std::string, 3>& MissionsManager::GetMissionProgressInfo(int textType) {
    std::array<std::string, 3>& s = ProgressInfoStrings;
    if (textType <= 2) {
        s = {"LEVEL TIME", "CHECKPOINTS REACHED", "CHECKPOINTS MISSED"};
        return s;
    }
    Mission* mission = CrtMission.get();
    s = {Useful::TimeStringSec(TimerMission),
         engine::Format("{0} / {1}", NumCheckpointsReached, mission ? mission->NumCheckpoints : 0),
         engine::Format("{0}", NumCheckpointsMissed)};
    return s;
}
