// The host's shared media controls. They are the objects of the media-control
// library, so what the component creates from that library by class id and what
// it takes here are the same control. Created on first use, kept for the
// process; a failed creation is tried again on the next call.
#include "HostShell/HostShell.h"
#include "hostapi/MediaCtrl.h"

#include <mutex>

namespace {

template <class T> T* SharedCtrl(T*& slot, const CLSID& clsid)
{
    static std::mutex s_lock;
    std::lock_guard<std::mutex> guard(s_lock);
    if (!slot) {
        T* created = nullptr;
        if (FileCoCreateInstance(u"MediaControlLib", clsid, nullptr, 0x17, IidOf<T>(),
                                 reinterpret_cast<void**>(&created)) == S_OK)
            slot = created; // the process's reference
    }
    return slot;
}

} // namespace

IKinohallCtrl* NU_GetKinohallMediaCtrl()
{
    static IKinohallCtrl* s_ctrl = nullptr;
    return SharedCtrl(s_ctrl, hostapi::CLSID_KinohallMediaCtrl());
}

ICtrl* NU_GetMainMediaCtrl()
{
    static ICtrl* s_ctrl = nullptr;
    return SharedCtrl(s_ctrl, hostapi::CLSID_MainMediaCtrl());
}
