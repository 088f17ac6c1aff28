// The host player's bullet-comment hooks: the render settings it was handed and
// the player-container frame the host lays the player out in.
#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "log/Recording.h"

#include <mutex>

namespace {

struct DanmuState
{
    std::mutex mutex;
    std::vector<std::string> sent;
    IKPFrame* container = nullptr;
};

DanmuState& Danmu()
{
    static DanmuState* s = new DanmuState;
    return *s;
}

} // namespace

namespace business {

void SendDanmuSetting(const std::string& strJson)
{
    std::lock_guard lock(Danmu().mutex);
    Danmu().sent.push_back(strJson);
    records::Keep(Danmu().sent);
}

IKPFrame* GetNuvaroPlayerContainerIKPFrame()
{
    std::lock_guard lock(Danmu().mutex);
    return Danmu().container;
}

} // namespace business

namespace businesscontrol {

std::vector<std::string> SentDanmuSettings()
{
    std::lock_guard lock(Danmu().mutex);
    return Danmu().sent;
}

void SetNuvaroPlayerContainer(IKPFrame* pFrame)
{
    std::lock_guard lock(Danmu().mutex);
    Danmu().container = pFrame;
}

void ResetDanmu()
{
    std::lock_guard lock(Danmu().mutex);
    Danmu().sent.clear();
    Danmu().container = nullptr;
}

} // namespace businesscontrol
