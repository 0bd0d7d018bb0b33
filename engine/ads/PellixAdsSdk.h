// The second advertising network as the game calls it: a start with an app identifier, a test flag and a
// listener, consent given as metadata, and placements loaded and shown by identifier. The listener hears
// every start, load and show event, on any thread and at any moment; it posts them to the main thread.
// Nothing here throws: every failure comes back through the listener.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PellixAdsSdk {
public:
    enum class CompletionState { Completed, Skipped };

    struct MetaData {
        std::string Category;
        std::vector<std::pair<std::string, std::string>> Entries;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnInitializationComplete() = 0;
        virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
        virtual void OnLoaded(const std::string& placementId) = 0;
        virtual void OnFailedToLoad(const std::string& placementId, const std::string& error,
                                    const std::string& message) = 0;
        virtual void OnShowStart(const std::string& placementId) = 0;
        virtual void OnShowClick(const std::string& placementId) = 0;
        virtual void OnShowComplete(const std::string& placementId, CompletionState state) = 0;
        virtual void OnShowFailure(const std::string& placementId, const std::string& error,
                                   const std::string& message) = 0;
    };

    virtual ~PellixAdsSdk() = default;
    // Whether the network runs on this platform at all.
    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& appId, bool testMode, std::shared_ptr<Listener> listener) = 0;
    virtual void SetMetaData(const MetaData& data) = 0;
    virtual void Load(const std::string& placementId, std::shared_ptr<Listener> listener) = 0;
    virtual void Show(const std::string& placementId, std::shared_ptr<Listener> listener) = 0;
    // Once per frame, after the main-thread queue ran: answers that are due now.
    virtual void Frame() {}
};

}  // namespace engine
