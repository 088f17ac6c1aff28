// A host that exits with the cinema open: it loads the component with dlopen,
// opens a room through IKinohallModel, runs the UI loop until the player window
// is up and then leaves main without closing anything. How it lets go of the
// model is the argument:
//   static  the model sits in a function-local static, released while the
//           process runs its static destructors (as a host's global holder does);
//   kept    the model is never released: it is still alive at exit.
// Exit code 0 when the cinema was open at exit; 2 when it could not be opened.
#include "Kinohall/IKinohallModel.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "support/DemoCinemaHost.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The model, initialised, or null with a message on stderr.
IKinohallModel* LoadCinema()
{
    std::string error;
    if (!khtest::PrepareDemoHost(&error)) {
        std::fprintf(stderr, "no channel data: %s\n", error.c_str());
        return nullptr;
    }
    void* library = dlopen((khtest::SelfFolder() + "/libKinohall.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return nullptr;
    }
    auto getClassObject =
        reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
    CComPtr<IClassFactory> spFactory;
    IKinohallModel* pModel = nullptr;
    if (!getClassObject ||
        FAILED(getClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(),
                              reinterpret_cast<void**>(&spFactory))) ||
        FAILED(
            spFactory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&pModel))))
        return nullptr;
    if (FAILED(pModel->Initialize())) {
        pModel->Release();
        return nullptr;
    }
    return pModel;
}

// Opens a room and runs the UI loop until its player window is up.
bool OpenRoom(IKinohallModel* pModel)
{
    CComBSTR query(u"roomid=101");
    if (!pModel || FAILED(pModel->OpenKinohall(query)))
        return false;
    for (int i = 0; i < 10; ++i) {
        core::AdvanceClock(20);
        core::RunPending();
    }
    BOOL bCreated = FALSE;
    if (pModel->IsPlayerCreated(&bCreated) != S_OK || !bCreated) {
        std::fprintf(stderr, "the player window did not come up\n");
        return false;
    }
    return true;
}

IKinohallModel* g_pKeptModel = nullptr; // a global, so the leak checker sees it held

} // namespace

int main(int argc, char** argv)
{
    const bool bStatic = argc > 1 && std::strcmp(argv[1], "static") == 0;
    const bool bKept = argc > 1 && std::strcmp(argv[1], "kept") == 0;
    if (!bStatic && !bKept) {
        std::fprintf(stderr, "usage: %s static|kept\n", argv[0]);
        return 2;
    }
    if (bStatic) {
        // Made once the component is loaded, as a host's holder is; what the
        // room brings up later is newer than the holder.
        static CComPtr<IKinohallModel> s_spModel = [] {
            CComPtr<IKinohallModel> sp;
            sp.Attach(LoadCinema());
            return sp;
        }();
        return OpenRoom(s_spModel) ? 0 : 2;
    }
    g_pKeptModel = LoadCinema();
    return OpenRoom(g_pKeptModel) ? 0 : 2;
}
