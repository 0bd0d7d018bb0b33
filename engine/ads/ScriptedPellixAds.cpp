/*
 * Plays the network from a script: starts, loads and shows are each recorded first, then matched
 * with an answer from their own queue, which delivery_ carries to the listener. When there is no
 * answer or no listener the call stays on record and nothing is reported. The work handed over
 * holds its own copies of the identifier, the error and the listener, so it does not depend on the
 * caller's arguments still existing when it runs.
 */
#include "engine/ads/ScriptedPellixAds.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr const char* kScriptedMessage = "scripted";
}  // namespace

void ScriptedPellixAds::Initialize(const std::string& appId, bool testMode,
                                   std::shared_ptr<Listener> listener) {
    Initializations.push_back({appId, testMode});
    std::optional<AdAnswer> answer = Starts.Take({});
    if (!answer || !listener) return;
    // Without Succeeds among its events an answer counts as a failure, even if it does not list
    // Fails.
    bool ok = answer->Has(AdAnswer::Event::Succeeds);
    delivery_.Deliver(*answer, [this, listener = std::move(listener), ok, error = answer->Error] {
        if (!ok) {
            listener->OnInitializationFailed(error, kScriptedMessage);
            return;
        }
        // Set before the listener is told, so a listener that asks IsInitialized() from inside its
        // callback already gets true. The work writes through this, which is why the destructor
        // joins the threads first.
        initialized_ = true;
        listener->OnInitializationComplete();
    });
}

void ScriptedPellixAds::Load(const std::string& placementId, std::shared_ptr<Listener> listener) {
    LoadRequests.push_back({placementId, Time::realtimeSinceStartupAsDouble()});
    std::optional<AdAnswer> answer = Loads.Take(placementId);
    if (!answer || !listener) return;
    bool ok = answer->Has(AdAnswer::Event::Succeeds);
    delivery_.Deliver(*answer, [listener = std::move(listener), placementId, ok, error = answer->Error] {
        if (ok)
            listener->OnLoaded(placementId);
        else
            listener->OnFailedToLoad(placementId, error, kScriptedMessage);
    });
}

void ScriptedPellixAds::Show(const std::string& placementId, std::shared_ptr<Listener> listener) {
    ShowRequests.push_back(placementId);
    std::optional<AdAnswer> answer = Shows.Take(placementId);
    if (!answer || !listener) return;
    auto work = [listener = std::move(listener), placementId, events = answer->Events,
                 error = answer->Error] {
        // Events are reported in script order: Opens, Clicks, Completes gives a start, a click,
        // then a completion marked Completed.
        for (AdAnswer::Event e : events) {
            switch (e) {
                case AdAnswer::Event::Opens:
                    listener->OnShowStart(placementId);
                    break;
                case AdAnswer::Event::Clicks:
                    listener->OnShowClick(placementId);
                    break;
                case AdAnswer::Event::Completes:
                    listener->OnShowComplete(placementId, CompletionState::Completed);
                    break;
                case AdAnswer::Event::IsSkipped:
                    listener->OnShowComplete(placementId, CompletionState::Skipped);
                    break;
                case AdAnswer::Event::Fails:
                    listener->OnShowFailure(placementId, error, kScriptedMessage);
                    break;
                default:
                    break;
            }
        }
    };
    delivery_.Deliver(*answer, std::move(work));
}

const std::string* ScriptedPellixAds::MetaDataValue(const std::string& category,
                                                    const std::string& key) const {
    // Newest first, so the latest value wins; a newer set of the same category without the key
    // falls through to older ones. The pointer leads into MetaDataSet, and another SetMetaData may
    // invalidate it.
    for (auto it = MetaDataSet.rbegin(); it != MetaDataSet.rend(); ++it) {
        if (it->Category != category) continue;
        for (const auto& [k, v] : it->Entries)
            if (k == key) return &v;
    }
    return nullptr;
}

}  // namespace engine
