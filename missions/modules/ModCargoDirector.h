// The directed cargo operation: items move one after another between the aircraft's bay and the bays of
// trucks or a trailer at its rear door. An AI loader drives up along a path laid behind the aircraft while
// the player opens the door and watches, or the player does the ground work truck by truck. The module
// shows its own instructions and settles the mission's triggers as the steps are done.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ai/ChasePoint.h"
#include "engine/core/Fields.h"
#include "engine/core/Messages.h"
#include "missions/modules/ModMission.h"

class CargoBay;
class CargoItem;
class Checkpoint;
class Controllable;
class PanelGame;
class Path;
class TrailerPhysics;
class VehicleAIInput;

class ModCargoDirector : public ModMission {
public:
    enum class Phase : int {
        NotStarted = 0,
        SendLoader = 10,
        WaitArrive = 40,
        WaitOpen = 80,
        WaitStartTransfer = 110,
        TransferItem0 = 120,  // + the running transfer's index, up to TransferItemN
        TransferItemN = 160,
        LeaveLoader = 200,
        Ended = 250,
    };

    static constexpr float DontAddCargoParam = 999;  // a start place this far out: the item stays put
    static constexpr float StartTransferFlag = -1000;
    static constexpr float TransferSpeed = 3;  // units a second along the straight line between bays

    // A vehicle of the operation, by its mission object id.
    class CargoVehicle {
    public:
        virtual ~CargoVehicle() = default;
        int Id = -1;
        engine::Ref<::CargoBay> CargoBay;

        virtual Controllable* UserInput() const { return nullptr; }
        virtual TrailerPhysics* Trailer() const { return nullptr; }
        virtual VehicleAIInput* AIInput() const { return nullptr; }
        virtual engine::Transform* Trans() const = 0;
        template <class T>
        T* GetComponent() const {
            engine::Transform* t = Trans();
            return t ? t->GetComponent<T>() : nullptr;
        }
    };
    // The aircraft, or a truck the player drives.
    class CargoVehicleUser : public CargoVehicle {
    public:
        CargoVehicleUser(Mission& mission, int id);
        Controllable* UserInput() const override;
        engine::Transform* Trans() const override;

    protected:
        CargoVehicleUser() = default;
        engine::Ref<Controllable> userInput;
    };
    // A trailer pulled by the truck the player drives.
    class CargoVehicleTrailer : public CargoVehicleUser {
    public:
        CargoVehicleTrailer(Mission& mission, int trailerId, int tractorId);
        TrailerPhysics* Trailer() const override;

    private:
        engine::Ref<TrailerPhysics> trailer;
    };
    // A loader the AI drives.
    class CargoVehicleAI : public CargoVehicle {
    public:
        CargoVehicleAI(Mission& mission, int id);
        VehicleAIInput* AIInput() const override;
        engine::Transform* Trans() const override;

    private:
        engine::Ref<VehicleAIInput> aiInput;
    };

    struct CargoTransfer {
        engine::Ref<::CargoItem> CargoItem;
        CargoVehicle* StartVehicle = nullptr;
        CargoVehicle* DestVehicle = nullptr;
        CargoVehicle* MovingVehicle = nullptr;  // the one of the two that is not the aircraft
        float DestLongitude = 0;
        float DestLatitude = 0;

        // StartTransferFlag starts the move and answers false; otherwise advances it, true once in place.
        bool ExecuteTransfer(float maxDistDelta);
        bool SameBatch(const CargoTransfer& o) const {
            return StartVehicle == o.StartVehicle && DestVehicle == o.DestVehicle;
        }
    };

    // Authored: the loader's approach path laid out behind the aircraft and its route along it; the
    // departure path, placed when the loader leaves; how long the camera follows it.
    engine::Ref<Path> SpiderPath;
    std::vector<ChasePoint::RoutePoint> LoaderPoints;
    engine::Ref<Path> LeavePath;
    float LeaveTimeFollow = 5;

    template <class V>
    void Fields(V& v) {
        v("SpiderPath", SpiderPath);
        v("LoaderPoints", LoaderPoints);
        v("LeavePath", LeavePath);
        v("LeaveTimeFollow", LeaveTimeFollow);
    }

    ModCargoDirector();
    ~ModCargoDirector() override;

    // Data: keyword lines ("Final", "Player", "Loader", "Trailer", "Leave", "Main", "Trigger", "Item").
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;
    void ChangedChekpointNotification(Checkpoint* cp);

    static void Messages(engine::MessageTable<ModCargoDirector>& m) {
        m.On("OnLoaderStopWait", &ModCargoDirector::OnLoaderStopWait);
        m.On("OnLoaderArrived", &ModCargoDirector::OnLoaderArrived);
    }
    void OnLoaderStopWait();
    void OnLoaderArrived();

    // Title and text in the game panel's message box for `time` seconds; no title hides the box.
    void ShowMessage(const char* title, const std::string& msg, float time);
    void PlaySuccessSound();

    const std::string& LastTitle() const { return lastTitle; }
    const std::string& LastMessage() const { return lastMessage; }
    Phase CrtPhase() const { return phase; }
    float PhaseAnim() const { return phaseAnim; }
    bool IsFinal() const { return isFinal; }
    bool IsHandledByUser() const { return isHandledByUser; }
    const CargoVehicle* Main() const { return main.get(); }
    const std::vector<std::unique_ptr<CargoVehicle>>& Loaders() const { return loaders; }
    const std::vector<CargoTransfer>& ItemTransfers() const { return itemTransfers; }
    int TriggerStartCargoId() const { return triggerStartCargoId; }
    const std::vector<int>& TriggerOperationIds() const { return triggerOperationIds; }
    const engine::Vector3& LeaveDestination() const { return leaveDestination; }

private:
    void ReadLine(const std::vector<std::string>& v);
    CargoVehicle* FindVehicle(int id) const;
    void EnableDisableAircraftControls(bool enable, bool onDestroy);
    void BeginBatchItemsTransfer();
    CargoVehicle* CompleteBatchItemsTransfer(float dt);
    void NextTriggerInHandledUpdate();
    void SetPhase(Phase p);
    bool InTransferPhase() const { return phase >= Phase::TransferItem0 && phase <= Phase::TransferItemN; }
    void PlaceAndRegisterPath(Path* path, int pathId, const engine::Quaternion& rotation);
    void UpdateAI(float dt);
    void UpdateUser(float dt);

    std::unique_ptr<CargoVehicle> main;
    std::vector<std::unique_ptr<CargoVehicle>> loaders;
    std::vector<CargoTransfer> itemTransfers;
    int triggerStartCargoId = -1;
    std::vector<int> triggerOperationIds;
    engine::Vector3 leaveDestination;
    Phase phase = Phase::NotStarted;
    float phaseAnim = 0;
    size_t crtTransferIdx = 0;  // apart from the phase: a batch may hold any number of transfers
    bool isFinal = false;
    bool isHandledByUser = false;
    bool listening = false;
    bool controlsTaken = false;
    engine::Ref<PanelGame> gamePanel;
    std::string lastTitle, lastMessage;
};

ENGINE_ENUM(ModCargoDirector::Phase, {"NotStarted", 0}, {"SendLoader", 10}, {"WaitArrive", 40},
            {"WaitOpen", 80}, {"WaitStartTransfer", 110}, {"TransferItem0", 120}, {"TransferItemN", 160},
            {"LeaveLoader", 200}, {"Ended", 250});
