/*
 * Runs a cargo operation as a state machine over Phase, built from the mission's data lines.
 * PrepareBeforeMission turns the lines into vehicles and a queue of item transfers, and the start
 * checkpoint's notification takes the aircraft's controls and leaves NotStarted. From then on
 * Update hands each frame to UpdateAI or UpdateUser, which share the transfer code but differ in
 * what moves the phases on. The front of itemTransfers is the batch being worked on, and finished
 * batches are erased from it. phaseAnim is a countdown, a timer or a record of the last prompt,
 * depending on the mode and phase, so a phase change must leave it with a value the next phase
 * understands.
 */
#include "missions/modules/ModCargoDirector.h"

#include <algorithm>
#include <cctype>

#include "ai/VehicleAIInput.h"
#include "cargo/CargoBay.h"
#include "cargo/CargoItem.h"
#include "displays/CamViews.h"
#include "displays/FollowCams.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/Parse.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/Controllable.h"
#include "foundation/Useful.h"
#include "gameui/MessageDisplay.h"
#include "gameui/PanelGame.h"
#include "ground/Interior.h"
#include "ground/TrailerPhysics.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathsManager.h"

ENGINE_COMPONENT(ModCargoDirector);

using engine::Log;
using engine::Quaternion;
using engine::Vector3;
using DoorState = Interior::DoorState;
using MsParam = Mission::MsParam;

namespace {
// A vehicle's id is added to these bases, so loader 12 has approach path 6012 and departure path
// 8012. The two ranges stay apart while vehicle ids are below 2000.
constexpr int kSpiderPathIdBase = 6000;
constexpr int kLeavePathIdBase = 8000;
constexpr float kMessageTime = 100;
constexpr float kCompletedMessageTime = 5;
// Seconds between the AI loader's arrival and the first item's move.
constexpr float kArriveToTransferTime = 2;
constexpr float kAlignDeviation = 1;
constexpr float kAlignSeparation = 0.2f;
// Works out to 160 - 120 = 40, the highest item index that still fits in the transfer phases.
constexpr int kMaxPhaseIndex = static_cast<int>(ModCargoDirector::Phase::TransferItemN) -
                               static_cast<int>(ModCargoDirector::Phase::TransferItem0);

// Compares keywords without regard to case. The casts matter because tolower is undefined for a
// negative char.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A value that is absent or does not parse gives the fallback, which is how the optional values at
// the end of a data line get their defaults.
float Number(const std::vector<std::string>& v, size_t i, float fallback) {
    float f = 0;
    return i < v.size() && engine::TryParseFloat(v[i], f) ? f : fallback;
}

// Goes through float, so a fraction is cut toward zero (12.7 gives 12) and ids are exact only up
// to 16,777,216.
int Integer(const std::vector<std::string>& v, size_t i, int fallback) {
    return static_cast<int>(Number(v, i, static_cast<float>(fallback)));
}

CargoBay* BayOf(Mission& mission, int id) {
    engine::GameObject* go = mission.GetMissionGameObject(id);
    return go ? go->GetComponentInChildren<CargoBay>(true) : nullptr;
}

// Each vehicle constructor calls this for its bay, so that this module decides when items move. A
// vehicle without a bay is accepted.
void LeaveTransfersToDirector(CargoBay* bay) {
    if (bay) bay->HandleTransfer = CargoBay::TransferMode::CargoDirector;
}

// Phase values between TransferItem0 and TransferItemN, such as 121 for the second item, are not
// in the enum's name table and get the general name.
const char* PhaseName(ModCargoDirector::Phase p) {
    const engine::EnumInfo* info = engine::EnumNames<ModCargoDirector::Phase>::Get();
    const char* name = info ? info->NameOf(static_cast<long long>(p)) : nullptr;
    return name ? name : "TransferItem";
}
}  // namespace

// ---- vehicles ----

ModCargoDirector::CargoVehicleUser::CargoVehicleUser(Mission& mission, int id) {
    Id = id;
    CargoBay = BayOf(mission, id);
    engine::GameObject* go = mission.GetMissionGameObject(id);
    userInput = go ? go->GetComponent<Controllable>() : nullptr;
    LeaveTransfersToDirector(CargoBay.get());
}

Controllable* ModCargoDirector::CargoVehicleUser::UserInput() const {
    return userInput.get();
}

// The controllable's transform comes first and the bay's is the substitute. For a trailer this
// gives the tractor's transform, because its userInput is the tractor's.
engine::Transform* ModCargoDirector::CargoVehicleUser::Trans() const {
    if (Controllable* c = userInput.get()) return c->transform();
    return CargoBay ? CargoBay->transform() : nullptr;
}

ModCargoDirector::CargoVehicleTrailer::CargoVehicleTrailer(Mission& mission, int trailerId, int tractorId) {
    Id = trailerId;
    CargoBay = BayOf(mission, trailerId);
    engine::GameObject* tractor = mission.GetMissionGameObject(tractorId);
    // The controls come from the tractor while the bay and the coupling come from the trailer, so
    // UpdateUser can treat the pair as one vehicle that the player drives.
    userInput = tractor ? tractor->GetComponent<Controllable>() : nullptr;
    engine::GameObject* go = mission.GetMissionGameObject(trailerId);
    trailer = go ? go->GetComponent<TrailerPhysics>() : nullptr;
    LeaveTransfersToDirector(CargoBay.get());
}

TrailerPhysics* ModCargoDirector::CargoVehicleTrailer::Trailer() const {
    return trailer.get();
}

ModCargoDirector::CargoVehicleAI::CargoVehicleAI(Mission& mission, int id) {
    Id = id;
    CargoBay = BayOf(mission, id);
    // The AI input is looked up from the bay, not from the mission object, so a loader without a
    // bay has no AI input either.
    aiInput = CargoBay ? CargoBay->GetComponent<VehicleAIInput>() : nullptr;
    LeaveTransfersToDirector(CargoBay.get());
}

VehicleAIInput* ModCargoDirector::CargoVehicleAI::AIInput() const {
    return aiInput.get();
}

engine::Transform* ModCargoDirector::CargoVehicleAI::Trans() const {
    if (VehicleAIInput* ai = aiInput.get()) return ai->transform();
    return CargoBay ? CargoBay->transform() : nullptr;
}

// ---- one item ----

bool ModCargoDirector::CargoTransfer::ExecuteTransfer(float maxDistDelta) {
    ::CargoItem* item = CargoItem.get();
    ::CargoBay* from = StartVehicle ? StartVehicle->CargoBay.get() : nullptr;
    ::CargoBay* to = DestVehicle ? DestVehicle->CargoBay.get() : nullptr;
    // Answering true makes a transfer with no item or no destination bay count as finished, so the
    // batch goes on to its next item instead of waiting forever.
    if (!item || !to) return true;  // nothing left to move
    // The exact comparison is sound because callers pass this same constant, while ordinary steps
    // are TransferSpeed * dt and do not reach -1000.
    if (maxDistDelta == StartTransferFlag) {
        // The item leaves its start bay here and is added to the destination only when
        // UpdateTransfer reports the end of the move.
        if (from) from->RemoveCargoItem(item);
        item->StartTransfer(to->GetInsideBayPositionWS(DestLongitude, DestLatitude),
                            to->GetInsideBayDirection(*item));
        return false;
    }
    if (!item->UpdateTransfer(maxDistDelta)) return false;
    // The -1 is the same direction value that an Item line gets when it leaves the direction out.
    to->AddCargoItem(item, DestLongitude, DestLatitude, -1);
    return true;
}

// ---- data ----

ModCargoDirector::ModCargoDirector() = default;
ModCargoDirector::~ModCargoDirector() = default;

// Knows only the vehicles read so far, and gives null for any other id. The pointer stays owned by
// main or loaders.
ModCargoDirector::CargoVehicle* ModCargoDirector::FindVehicle(int id) const {
    if (main && main->Id == id) return main.get();
    for (const auto& l : loaders)
        if (l->Id == id) return l.get();
    return nullptr;
}

// The order of lines matters. Player must precede Loader, since it selects the kind of vehicle
// made, and Main, Loader and Trailer must precede the Item lines that name them. Items keep plain
// pointers to those vehicles, and a vehicle line replaces the earlier ones, so none may follow an
// Item. The caller guarantees that v holds at least the keyword.
void ModCargoDirector::ReadLine(const std::vector<std::string>& v) {
    Mission& mission = *OwnMission();
    const std::string& key = v[0];
    const size_t n = v.size() - 1;  // values after the keyword
    if (SameWord(key, "Final")) {
        isFinal = true;
    } else if (SameWord(key, "Player")) {
        isHandledByUser = true;
    } else if (n == 0) {
        return;  // every other line carries values
    } else if (SameWord(key, "Loader")) {
        // Loader and Trailer lines each replace the whole list, so several trucks have to be named
        // on a single Loader line.
        loaders.clear();
        for (size_t i = 1; i < v.size(); ++i) {
            const int id = Integer(v, i, -1);
            if (isHandledByUser)
                loaders.push_back(std::make_unique<CargoVehicleUser>(mission, id));
            else
                loaders.push_back(std::make_unique<CargoVehicleAI>(mission, id));
        }
    } else if (SameWord(key, "Trailer")) {
        if (n != 2) {
            Log::Debug("Invalid platform prms ModCargoDir {}", RecordUniqueId());
            return;
        }
        loaders.clear();
        loaders.push_back(
            std::make_unique<CargoVehicleTrailer>(mission, Integer(v, 1, -1), Integer(v, 2, -1)));
    } else if (SameWord(key, "Leave")) {
        if (n != 3) {
            Log::Debug("Invalid leave dest prms ModCargoDir {}", RecordUniqueId());
            return;
        }
        // Stored as written in the data. UpdateAI converts it to world space at the moment the
        // loader leaves.
        leaveDestination = Vector3(Number(v, 1, 0), Number(v, 2, 0), Number(v, 3, 0));
    } else if (SameWord(key, "Main")) {
        main = std::make_unique<CargoVehicleUser>(mission, Integer(v, 1, -1));
    } else if (SameWord(key, "Trigger")) {
        // With "Trigger 5 7 8", collecting checkpoint 5 starts the operation, and 7 and 8 are the
        // triggers it settles, in that order when the player does the work.
        triggerStartCargoId = Integer(v, 1, -1);
        triggerOperationIds.clear();
        for (size_t i = 2; i < v.size(); ++i) triggerOperationIds.push_back(Integer(v, i, -1));
    } else if (SameWord(key, "Item")) {
        if (n < 3) {
            Log::Debug("Invalid item prms ModCargoDir {}", RecordUniqueId());
            return;
        }
        // The values are item, start vehicle, destination vehicle, start longitude, start
        // latitude, direction, destination longitude and destination latitude. Only the first
        // three are required; the places default to 0 and the direction to -1.
        const int itemId = Integer(v, 1, -1);
        CargoTransfer t;
        t.CargoItem = mission.GetComponentOfMissionObject<CargoItem>(itemId);
        t.StartVehicle = FindVehicle(Integer(v, 2, -1));
        t.DestVehicle = FindVehicle(Integer(v, 3, -1));
        const float startLong = Number(v, 4, 0), startLat = Number(v, 5, 0);
        const int direction = Integer(v, 6, -1);
        t.DestLongitude = Number(v, 7, 0);
        t.DestLatitude = Number(v, 8, 0);
        if (!t.StartVehicle || !t.DestVehicle) {
            // Its vehicles would be read later: the transfer is left out.
            Log::Debug("Invalid item {} prms ModCargoDir", itemId);
            return;
        }
        // Either start coordinate at 999 or more keeps the item out of the start bay: "Item 30 1
        // 12 999" reads longitude 999, fails the first test and leaves item 30 where it is.
        if (startLong < DontAddCargoParam && startLat < DontAddCargoParam && t.StartVehicle->CargoBay)
            t.StartVehicle->CargoBay->AddCargoItem(t.CargoItem.get(), startLong, startLat, direction);
        // When neither end is the aircraft, the start vehicle counts as the moving one.
        t.MovingVehicle = t.StartVehicle == main.get() ? t.DestVehicle : t.StartVehicle;
        itemTransfers.push_back(t);
    }
}

void ModCargoDirector::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const MsParam* data = ModData(record);
    // Without data there is nothing to direct, so the module switches off before it subscribes to
    // checkpoints.
    if (!data || !mission) {
        SwitchOff();
        return;
    }
    for (const std::string& line : data->SplitMultilineValues()) {
        const std::vector<std::string> values = MsParam::SplitValues(line);
        if (!values.empty()) ReadLine(values);
    }
    gamePanel = Useful::UseGamePanel.get();
    mission->AddCheckpointListener(this, &ModCargoDirector::ChangedChekpointNotification);
    // Tells OnDestroy that there is a listener to remove.
    listening = true;
}

// ---- messages and sounds ----

void ModCargoDirector::ShowMessage(const char* title, const std::string& msg, float time) {
    // Uses the panel kept at preparation and looks up the current one if that is null.
    PanelGame* panel = gamePanel ? gamePanel.get() : Useful::UseGamePanel.get();
    MessageDisplay* box = nullptr;
    if (panel) box = panel->MsgDisplay ? panel->MsgDisplay.get() : panel->GetComponent<MessageDisplay>();
    // Recorded before the box is checked, so LastTitle and LastMessage follow the operation even
    // when no box exists. A null title clears both.
    lastTitle = title ? title : "";
    lastMessage = title ? msg : "";
    if (!box) return;
    if (!title)
        box->HideMessage(true);
    else
        box->ShowMessage(title, msg, time);
}

void ModCargoDirector::PlaySuccessSound() {
    Useful::UseWarningMessage(static_cast<int>(WarningsDisplay::WarnType::Success));
}

void ModCargoDirector::SetPhase(Phase p) {
    // Setting the current phase again does nothing, so the log shows changes only. phaseAnim is
    // left alone here and callers set it where the next phase needs it.
    if (p == phase) return;
    phase = p;
    Log::Info("ModCargoDir {}: phase {} ({})", RecordUniqueId(), static_cast<int>(p), PhaseName(p));
}

// ---- start and controls ----

void ModCargoDirector::PlaceAndRegisterPath(Path* path, int pathId, const Quaternion& rotation) {
    // Without a path or an aircraft transform nothing changes, and the path keeps its old id.
    if (!path || !main || !main->Trans()) return;
    // The id and pose are set before activation and registration, so the path is complete when
    // PathsManager receives it.
    path->PathId = pathId;
    path->transform()->SetPositionAndRotation(main->Trans()->position(), rotation);
    path->gameObject()->SetActive(true);
    if (PathsManager* paths = Useful::UsePathsManager.get()) paths->RegisterUnregisterPrefabPath(path, true);
}

void ModCargoDirector::ChangedChekpointNotification(Checkpoint* cp) {
    // Notifications come for other checkpoints and other states too, so only the start checkpoint
    // in its collected state passes. The phase test below makes a second notification harmless
    // once the operation has begun.
    if (!cp || cp->Id != triggerStartCargoId || cp->IsCollected() != Checkpoint::Collected::Yes) return;
    if (phase != Phase::NotStarted || !main) return;
    if (isHandledByUser) {
        SetPhase(Phase::WaitOpen);
        // Zero tells UpdateUser that the door prompt has not been shown yet.
        phaseAnim = 0;
    } else {
        // The path must have its id before the phase becomes SendLoader, because UpdateAI copies
        // that id into the loader's route points.
        if (!loaders.empty() && main->Trans())
            PlaceAndRegisterPath(SpiderPath.get(), loaders[0]->Id + kSpiderPathIdBase,
                                 main->Trans()->rotation());
        SetPhase(Phase::SendLoader);
    }
    EnableDisableAircraftControls(false, false);
}

// Takes the aircraft from the player (enable false) or gives it back. During destruction the stop
// command and the camera changes are skipped, and only the control and panel states are restored.
void ModCargoDirector::EnableDisableAircraftControls(bool enable, bool onDestroy) {
    if (!main) return;
    Controllable* ctrl = main->UserInput();
    if (!onDestroy)
        if (auto* user = dynamic_cast<AircraftUserInput*>(ctrl)) user->FullStop(!enable);
    ControlStatusUI stateUI = ControlStatusUI::Full;
    if (!enable)
        stateUI = isHandledByUser ? ControlStatusUI::CargoPlayerCinematic : ControlStatusUI::CargoCinematic;
    PanelGame* panel = gamePanel.get();
    // Cameras change only when the AI does the work. A player who drives the trucks keeps the
    // usual views.
    if (!isHandledByUser && !onDestroy) {
        FollowCams* cams = Useful::UseFollowCams.get();
        if (enable) {
            if (panel) panel->ResetCamViews(ctrl, CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
        } else if (cams) {
            CamViews* views = main->GetComponent<CamViews>();
            CamPivot* pivot = views ? views->FindCamPivotByFlavour(CamPivot::Flavour::Cargo_Load) : nullptr;
            CargoVehicle* moving = itemTransfers.empty() ? nullptr : itemTransfers[0].MovingVehicle;
            // Attaching the pivot to the loader makes the cargo view travel with it.
            if (pivot && moving && moving->Trans()) pivot->transform()->SetParent(moving->Trans(), false);
            cams->ResetCamViews(views, CamPivot::Flavour::Cargo_Load, CamPivot::Grouping::AirCargoTransfer);
            cams->SetTrackOther(main->Trans(), 0, true);
        }
    }
    if (ctrl) ctrl->SetStateUI(stateUI);
    if (panel) panel->EnableDisableAircraftUI(stateUI);
    // OnDestroy reads this to decide whether there is anything to give back.
    controlsTaken = !enable;
}

// ---- batches ----

void ModCargoDirector::BeginBatchItemsTransfer() {
    // Starts only the first item of the front batch. CompleteBatchItemsTransfer starts each later
    // one when the item before it is in place.
    crtTransferIdx = 0;
    if (!itemTransfers.empty()) itemTransfers[0].ExecuteTransfer(StartTransferFlag);
}

// Advances the running item and answers null until the whole batch is done, then returns the
// vehicle that served it. With A and B going to truck 1 and C to truck 2, A's end starts B in
// phase 121. B's end finds a different pair of vehicles, erases A and B, leaves C at the front and
// returns truck 1.
ModCargoDirector::CargoVehicle* ModCargoDirector::CompleteBatchItemsTransfer(float dt) {
    if (crtTransferIdx >= itemTransfers.size()) return nullptr;
    if (!itemTransfers[crtTransferIdx].ExecuteTransfer(TransferSpeed * dt)) return nullptr;
    const size_t next = crtTransferIdx + 1;
    if (next < itemTransfers.size() && itemTransfers[next].SameBatch(itemTransfers[crtTransferIdx])) {
        // The index counts on without limit while the phase stops at 160, so item index 45 still
        // reads as a transfer phase and not as LeaveLoader.
        crtTransferIdx = next;
        SetPhase(static_cast<Phase>(static_cast<int>(Phase::TransferItem0) +
                                    std::min(static_cast<int>(next), kMaxPhaseIndex)));
        itemTransfers[next].ExecuteTransfer(StartTransferFlag);
        return nullptr;
    }
    // Read before the erase, which destroys the transfer but not the vehicle, since vehicles
    // belong to main and loaders.
    CargoVehicle* moving = itemTransfers[0].MovingVehicle;
    itemTransfers.erase(itemTransfers.begin(), itemTransfers.begin() + static_cast<std::ptrdiff_t>(next));
    crtTransferIdx = 0;
    return moving;
}

void ModCargoDirector::NextTriggerInHandledUpdate() {
    if (triggerOperationIds.empty()) return;
    Mission* mission = OwnMission();
    auto* trigger = dynamic_cast<CheckpointTrigger*>(
        mission ? mission->GetCheckpoint(triggerOperationIds.front()) : nullptr);
    if (trigger)
        trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
    else
        Log::Debug("Invalid operation cargo trigger.");
    // The id is used up even when it names no valid trigger, so the later steps still get the
    // triggers meant for them.
    triggerOperationIds.erase(triggerOperationIds.begin());
}

// ---- the frame ----

void ModCargoDirector::OnLoaderStopWait() {
    // UpdateAI has no branch for WaitArrive. This message and OnLoaderArrived are what move the
    // operation out of it.
    SetPhase(Phase::WaitOpen);
}

void ModCargoDirector::OnLoaderArrived() {
    SetPhase(Phase::TransferItem0);
    // A positive phaseAnim makes UpdateAI count down first, so the first item starts about two
    // seconds after arrival.
    phaseAnim = kArriveToTransferTime;
}

void ModCargoDirector::Update() {
    if (phase == Phase::NotStarted || phase == Phase::Ended || !main) return;
    const float dt = engine::Time::deltaTime();
    if (isHandledByUser)
        UpdateUser(dt);
    else
        UpdateAI(dt);
}

void ModCargoDirector::UpdateAI(float dt) {
    // The usual course is SendLoader, WaitArrive, WaitOpen once the loader stops to wait,
    // WaitArrive again when the door is open, the transfer phases after its arrival, LeaveLoader
    // and Ended.
    CargoBay* bay = main->CargoBay.get();
    Interior::DoorOperation* door = bay ? bay->GetFlatDoorStatus() : nullptr;
    CargoVehicle* loader = itemTransfers.empty() ? nullptr : itemTransfers[0].MovingVehicle;
    VehicleAIInput* ai = loader ? loader->AIInput() : nullptr;
    if (phase == Phase::SendLoader) {
        if (ai) {
            ai->Route.clear();
            const int pathId = SpiderPath ? SpiderPath->PathId : -1;
            // Each point is copied so that the authored LoaderPoints stay unchanged while the
            // route gets the path id made at the start.
            for (ChasePoint::RoutePoint p : LoaderPoints) {
                p.PathId = pathId;
                ai->Route.push_back(std::move(p));
            }
            // Directs the route's events to this object, where OnLoaderStopWait and
            // OnLoaderArrived are registered as message handlers.
            ai->SetRouteEventsReceiver(gameObject());
            ai->ResetRouteAndPath();
        }
        ShowMessage("OPEN CARGO DOOR", "Open the airplane's cargo door\nin the FLAT position.", kMessageTime);
        SetPhase(Phase::WaitArrive);
    } else if (phase == Phase::WaitOpen) {
        // A missing door status keeps the loader waiting, as a closed door does.
        if (door && door->crtDoorState == DoorState::Open) {
            door->crtDoorState = DoorState::JammedOpen;  // it stays open through the operation
            ShowMessage("WAIT", "Wait until the cargo operation is completed.", kMessageTime);
            PlaySuccessSound();
            if (ai) ai->ResumeAfterWait();
            SetPhase(Phase::WaitArrive);
        }
    } else if (InTransferPhase()) {
        if (phaseAnim > 0) {
            phaseAnim -= dt;
            // The batch starts in the frame the countdown runs out and advances from the next
            // frame on. phaseAnim is then zero or less, so this block is passed over.
            if (phaseAnim <= 0) BeginBatchItemsTransfer();
            return;
        }
        CargoVehicle* done = CompleteBatchItemsTransfer(dt);
        if (!done) return;
        // A negative id marks a departure path that has not been placed. Placing it gives it an id
        // from 8000 up, so it is laid out once.
        if (Path* leave = LeavePath.get(); leave && leave->PathId < 0) {
            const WorldContainer* container = Useful::UseWorldContainer.get();
            const Vector3 dest =
                container ? container->ConvertToWorldSpace(leaveDestination) : leaveDestination;
            Vector3 dir = dest - main->Trans()->position();
            // Only the heading counts. If the destination is within 0.01 units horizontally there
            // is no usable direction, and the aircraft's own rotation is taken instead.
            dir.y = 0;
            const Quaternion rot =
                dir.sqrMagnitude() > 1e-4f ? Quaternion::LookRotation(dir) : main->Trans()->rotation();
            PlaceAndRegisterPath(leave, done->Id + kLeavePathIdBase, rot);
        }
        if (VehicleAIInput* leaving = done->AIInput()) {
            leaving->Route.clear();
            leaving->OnForwardReverse(1);
            leaving->SetNewPath(LeavePath.get());
        }
        if (isFinal) {
            ShowMessage("CARGO OPERATION COMPLETED", "", kMessageTime);
        } else {
            // Releases the door from JammedOpen so that it can be closed as the message asks.
            // After a final operation it stays jammed.
            if (door) door->crtDoorState = DoorState::Open;
            ShowMessage("CARGO OPERATION COMPLETED", "Close the cargo door.", kMessageTime);
        }
        PlaySuccessSound();
        SetPhase(Phase::LeaveLoader);
        phaseAnim = 0;
    } else if (phase == Phase::LeaveLoader) {
        // Here phaseAnim counts up from zero, and the controls come back once it passes
        // LeaveTimeFollow.
        phaseAnim += dt;
        if (phaseAnim <= LeaveTimeFollow) return;
        ShowMessage(nullptr, "", 0);
        EnableDisableAircraftControls(true, false);
        Mission* mission = OwnMission();
        // The AI operation settles all its triggers together at the end, whereas UpdateUser
        // settles one per completed step.
        for (int id : triggerOperationIds) {
            if (auto* trigger =
                    dynamic_cast<CheckpointTrigger*>(mission ? mission->GetCheckpoint(id) : nullptr))
                trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
            else
                Log::Debug("Invalid end cargo trigger.");
        }
        triggerOperationIds.clear();
        SetPhase(Phase::Ended);
    }
}

void ModCargoDirector::UpdateUser(float dt) {
    CargoBay* bay = main->CargoBay.get();
    Interior::DoorOperation* door = bay ? bay->GetFlatDoorStatus() : nullptr;
    Mission* mission = OwnMission();
    Controllable* crt = mission ? mission->CrtControllable() : nullptr;
    if (phase == Phase::WaitOpen) {
        if (!door || door->crtDoorState != DoorState::Open) {
            if (phaseAnim == 0) {
                const Interior::DoorOperation* ramp = bay ? bay->GetRampDoorStatus() : nullptr;
                // A ramp that is opening counts as down too, and the player is then told to set
                // the door flat instead of to open it.
                const bool rampDown = ramp && ramp->crtDoorState != DoorState::Closed &&
                                      ramp->crtDoorState != DoorState::Closing;
                if (rampDown)
                    ShowMessage("SET CARGO DOOR", "Set the airplane's cargo door\nin the FLAT position.",
                                kMessageTime);
                else
                    ShowMessage("OPEN CARGO DOOR", "Open the airplane's cargo door\nin the FLAT position.",
                                kMessageTime);
                // From 0 to 1, so the prompt is shown once and not every frame.
                phaseAnim = 1;
            }
            return;
        }
        door->crtDoorState = DoorState::JammedOpen;
        // If the door was already open, no prompt was shown, phaseAnim is still 0 and the step
        // passes silently.
        if (phaseAnim == 1) PlaySuccessSound();
        NextTriggerInHandledUpdate();
        SetPhase(Phase::WaitArrive);
        phaseAnim = 0;
        return;
    }
    // Past this point the front transfer exists, which the branches below rely on.
    if (itemTransfers.empty()) {
        SetPhase(Phase::Ended);
        return;
    }
    CargoVehicle* vehicle = itemTransfers[0].MovingVehicle;
    Controllable* driven = vehicle ? vehicle->UserInput() : nullptr;
    if (phase == Phase::WaitArrive) {
        if (!driven || crt != driven) {
            // Told to board once per request: 0 start, 3 asked to couple, 5 asked to position.
            if (phaseAnim == 0 || phaseAnim == 3 || phaseAnim == 5) {
                ShowMessage("DRIVE THE TRUCK", "Board and drive the truck.", kMessageTime);
                // Moves 0, 3 or 5 to 1, 4 or 6, values that do not prompt again. They also keep
                // the progress: back on board from 4 or 6, the player sees the pending instruction
                // again without using another trigger.
                phaseAnim += 1;
            }
            return;
        }
        TrailerPhysics* trailer = vehicle->Trailer();
        // Once positioning has been asked for (5 or more), an uncoupled trailer no longer brings
        // the coupling step back.
        if (trailer && !trailer->IsCoupled() && phaseAnim < 5) {
            if (phaseAnim == 3) return;
            // Below 3 the coupling is being asked for the first time, so boarding is settled.
            // Coming back from 4 repeats the text only.
            if (phaseAnim < 3) NextTriggerInHandledUpdate();
            ShowMessage("COUPLE WITH THE TRAILER",
                        "Align the truck's coupling plate with\nthe trailer's pin and couple them.",
                        kMessageTime);
            phaseAnim = 3;
            return;
        }
        if (phaseAnim != 5) {
            // Settles boarding for a plain truck, or coupling for a trailer. Coming back from 6 is
            // past this step and settles nothing.
            if (phaseAnim < 5) NextTriggerInHandledUpdate();
            if (trailer)
                ShowMessage("POSITION THE TRAILER",
                            "Align the back of the trailer with\nthe airplane's cargo bay door.",
                            kMessageTime);
            else
                ShowMessage("POSITION THE TRUCK",
                            "Align the back of the truck with\nthe airplane's cargo bay door.", kMessageTime);
            phaseAnim = 5;
        }
        if (vehicle->CargoBay && bay &&
            vehicle->CargoBay->CheckAlignedWith(*bay, kAlignDeviation, kAlignSeparation)) {
            ShowMessage("TRANSFER CARGO", "Start transfering the cargo.", kMessageTime);
            PlaySuccessSound();
            // Holds the truck in its aligned place while items move. The matching release comes
            // when its batch is complete.
            driven->ChangeLimitedFlags(LimitedControl::ForceStopByCargo, true);
            NextTriggerInHandledUpdate();
            SetPhase(Phase::WaitStartTransfer);
        }
    } else if (phase == Phase::WaitStartTransfer) {
        if (vehicle->CargoBay && vehicle->CargoBay->IsTransferOrdered()) {
            ShowMessage("WAIT", "Wait until the cargo operation is completed.", kMessageTime);
            SetPhase(Phase::TransferItem0);
            // Starts at once, without the AI loader's delay. The value left in phaseAnim does not
            // matter, since the transfer branch here does not read it.
            BeginBatchItemsTransfer();
        }
    } else if (InTransferPhase()) {
        CargoVehicle* done = CompleteBatchItemsTransfer(dt);
        if (!done) return;
        PlaySuccessSound();
        if (Controllable* c = done->UserInput())
            c->ChangeLimitedFlags(LimitedControl::ForceStopByCargo, false);
        // The finished batch has been erased, so an empty list means the whole operation is done.
        // Otherwise the door stays jammed open for the next truck.
        if (itemTransfers.empty()) {
            NextTriggerInHandledUpdate();
            ShowMessage("CARGO OPERATION COMPLETED", "", kCompletedMessageTime);
            EnableDisableAircraftControls(true, false);
            if (door) door->crtDoorState = DoorState::Open;
            SetPhase(Phase::Ended);
        } else {
            ShowMessage(
                "REPEAT",
                "Drive the truck away from the cargo door\nand repeat the operation with the other truck.",
                kMessageTime);
            SetPhase(Phase::LeaveLoader);
        }
    } else if (phase == Phase::LeaveLoader) {
        // The player being on foot is taken as having left the truck. The next round starts at
        // WaitArrive, as the door is still open, and the zero below brings the boarding prompt
        // back for the next vehicle.
        if (crt && crt->PhysType() == PhysTypeSystem::Person) {
            NextTriggerInHandledUpdate();
            SetPhase(Phase::WaitArrive);
            phaseAnim = 0;
        }
    }
}

void ModCargoDirector::OnDestroy() {
    // When the whole application is closing, nothing is given back or unregistered.
    if (Useful::IsApplicationQuitting()) return;
    // Only what the operation took is given back: a module that never started leaves the panel alone.
    if (controlsTaken) EnableDisableAircraftControls(true, true);
    if (listening)
        if (Mission* mission = OwnMission())
            mission->RemoveCheckpointListener(this, &ModCargoDirector::ChangedChekpointNotification);
    if (PathsManager* paths = Useful::UsePathsManager.get()) {
        // Undoes the registration made by PlaceAndRegisterPath, so the manager does not keep paths
        // of a destroyed module.
        if (SpiderPath) paths->RegisterUnregisterPrefabPath(SpiderPath.get(), false);
        if (LeavePath) paths->RegisterUnregisterPrefabPath(LeavePath.get(), false);
    }
}
