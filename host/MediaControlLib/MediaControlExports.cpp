// The media-control library's COM entry points: every creation of a control
// class gives the process's one control of that kind.
#include "MediaControlLib/MediaCtrl.h"
#include "MediaControlLib/NuvaroPlayCtrl.h"
#include "common/HostClassFactory.h"

namespace mediactrl {
namespace {

HRESULT CreateKinohallCtrl(REFIID riid, void** ppv)
{
    return CMediaCtrl::Instance(CMediaCtrl::kKinohall)->QueryInterface(riid, ppv);
}

HRESULT CreateMainCtrl(REFIID riid, void** ppv)
{
    return CMediaCtrl::Instance(CMediaCtrl::kMain)->QueryInterface(riid, ppv);
}

} // namespace

// Used by MediaHostLib, whose one class is the play control.
__attribute__((visibility("default"))) HRESULT GetPlayCtrlClassObject(REFCLSID rclsid, REFIID riid,
                                                                      void** ppv)
{
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_NuvaroPlayCtrl(),
                                      &CNuvaroPlayCtrl::CreateInstance, riid, ppv);
}

} // namespace mediactrl

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid == hostapi::CLSID_KinohallMediaCtrl())
        return hostlib::CSimpleClassFactory::Create(&mediactrl::CreateKinohallCtrl, riid, ppv);
    if (rclsid == hostapi::CLSID_MainMediaCtrl())
        return hostlib::CSimpleClassFactory::Create(&mediactrl::CreateMainCtrl, riid, ppv);
    return mediactrl::GetPlayCtrlClassObject(rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
