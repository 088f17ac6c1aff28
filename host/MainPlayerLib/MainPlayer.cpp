// The host's main player object: answers the control bar's top edge.
#include "hostapi/MainPlayer.h"
#include "MainPlayerLib/MainPlayerControl.h"
#include "common/HostClassFactory.h"
#include "win/Library.h"

#include <atomic>

namespace mainplayer {
namespace {

// Both values belong to the process, not to an object, so SetCtrlBarTop reaches players that
// already exist and the count covers them all.
std::atomic<LONG> g_lTop{0};
std::atomic<LONG> g_lQueries{0};

class CMainPlayer final : public hostlib::TComObject<IMainPlayer>
{
public:
    HRESULT GetCtrlBarTop(LONG* plTop) override
    {
        if (!plTop)
            return E_POINTER;
        // Counted only after the null check, so a refused call does not show in CtrlBarTopQueries.
        ++g_lQueries;
        *plTop = g_lTop;
        return S_OK;
    }
};

HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_MainPlayer(),
                                      &hostlib::CreateComObject<CMainPlayer>, riid, ppv);
}

} // namespace

void Plant()
{
    // Unplant must name the same library for this factory to be taken away again.
    win::PlantClassFactory(hostapi::kMainPlayerLib, &GetClassObject);
}

void Unplant()
{
    win::UnplantLibrary(hostapi::kMainPlayerLib);
}

void SetCtrlBarTop(LONG lTop)
{
    g_lTop = lTop;
}

LONG CtrlBarTopQueries()
{
    return g_lQueries;
}

void Reset()
{
    g_lTop = 0;
    g_lQueries = 0;
}

} // namespace mainplayer
