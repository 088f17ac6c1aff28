// The business switches the player settings panel reads and writes.
#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"

#include <json/json.h>

#include <mutex>
#include <optional>

namespace {

// An empty recordWndSize means nothing has been written yet, which differs from a written false.
// The writes list keeps every write in order, repeats included.
struct PlayerSettingsState
{
    std::mutex mutex;
    std::optional<bool> recordWndSize; // unset: seeded from the toggle
    std::vector<bool> writes;
};

PlayerSettingsState& State()
{
    static PlayerSettingsState s;
    return s;
}

} // namespace

namespace business {

BOOL GetCacheEnableD2D()
{
    return GetToggle(u"GetCacheEnableD2D", true) ? TRUE : FALSE;
}

bool GetIsVideoManagerApp()
{
    return GetToggle(u"GetIsVideoManagerApp", false);
}

// A written value wins. Until then every call asks the toggle afresh and stores nothing. The inner
// block ends the lock before GetToggle, which takes a mutex of its own, so the two are never held
// together.
bool IsEnableRecordUserPlayerWndSize()
{
    {
        std::lock_guard lock(State().mutex);
        if (State().recordWndSize)
            return *State().recordWndSize;
    }
    return GetToggle(u"IsEnableRecordUserPlayerWndSize", false);
}

void SetEnableRecordUserPlayerWndSize(bool bEnable)
{
    std::lock_guard lock(State().mutex);
    State().recordWndSize = bEnable;
    State().writes.push_back(bEnable);
}

std::string GetStringFromJsonNode(const Json::Value& node)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, node);
}

} // namespace business

namespace businesscontrol {

std::vector<bool> RecordedRecordWndSizeWrites()
{
    std::lock_guard lock(State().mutex);
    return State().writes;
}

void ResetPlayerSettings()
{
    std::lock_guard lock(State().mutex);
    State().recordWndSize.reset();
    State().writes.clear();
}

} // namespace businesscontrol
