// kinohall-consumer: a host built apart from Kinohall, against an installed
// copy. It loads the component the way the host does (dlopen,
// DllGetClassObject, the class factory, IKinohallModel), opens a room of the
// installed demo data, waits for the player window, closes it and unloads.
// Prints one line a step; exit code 0 when every step went as expected.
// Usage: kinohall-consumer [DATA_FOLDER] (the host's data folder; default: a fresh temp folder)
#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShellControl.h"
#include "Kinohall/IKinohallModel.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "log/LogWriter.h"
#include "win/WindowManager.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int Fail(const std::string& what)
{
    std::printf("FAILED: %s\n", what.c_str());
    return 1;
}

BOOL FindPlayerWindow(HWND hWnd, LPARAM lParam)
{
    if (GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND PlayerWindow()
{
    HWND hWnd = nullptr;
    EnumWindows(&FindPlayerWindow, reinterpret_cast<LPARAM>(&hWnd));
    return hWnd;
}

// Runs the UI loop until the player window is shown (or hidden: a closed player
// keeps its window for the next room), at most ms of host time.
bool WaitForPlayer(bool bShown, uint64_t ms)
{
    for (uint64_t waited = 0; waited < ms; waited += 50) {
        core::RunLoop(50);
        HWND hWnd = PlayerWindow();
        if ((hWnd && IsWindowVisible(hWnd)) == bShown)
            return true;
    }
    return false;
}

int Run(void* library)
{
    auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(library, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(library, "DllCanUnloadNow"));
    if (!getClassObject || !canUnloadNow)
        return Fail("the component lacks its exports");
    {
        CComPtr<IClassFactory> spFactory;
        if (FAILED(getClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(),
                                  reinterpret_cast<void**>(&spFactory))))
            return Fail("no class object");
        CComPtr<IKinohallModel> spModel;
        if (FAILED(spFactory->CreateInstance(nullptr, IidOf<IKinohallModel>(),
                                             reinterpret_cast<void**>(&spModel))))
            return Fail("no IKinohallModel");
        std::printf("model created\n");
        if (FAILED(spModel->Initialize()))
            return Fail("Initialize");
        // The host's main player is idle, so the cinema may take the screen.
        business::SetActivePlayerType(0);
        CComBSTR bstrQuery(u"nuvaro://sso/roomid=101&openKinohallPlayer=1&SkipAD=1");
        HRESULT hr = spModel->OpenKinohall(bstrQuery);
        std::printf("OpenKinohall(room 101): 0x%08x\n", unsigned(hr));
        // The host's own line in the log it shares with the component.
        logwriter::WriteLine(u"", u"kinohall-consumer", 3, u"main.cpp", __LINE__, u"Run",
                             logwriter::Format(u"OpenKinohall(room {}): {:#010x}", 101, unsigned(hr)));
        if (FAILED(hr))
            return Fail("OpenKinohall");
        if (!WaitForPlayer(true, 3000))
            return Fail("no player window");
        std::printf("the player window is open\n");
        spModel->ClosePlayer();
        if (!WaitForPlayer(false, 3000))
            return Fail("the player window stays");
        std::printf("the player window is hidden\n");
        spModel->Uninitialize();
    }
    core::RunLoop(100); // answers still queued reach released objects only
    if (canUnloadNow() != S_OK)
        return Fail("the component is still locked");
    std::printf("the component can unload\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::error_code ec;
    std::string folder = argc > 1 ? argv[1] : std::string();
    if (folder.empty()) {
        folder = (std::filesystem::temp_directory_path(ec) / "kinohall-consumer-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return Fail("no temp folder");
    }
    std::filesystem::create_directories(folder, ec);
    // The host's settings and caches go to this run's folder, never beside the installed libraries.
    hostshell::SetHostDataFolder(folder);
    // The host decides where trace lines go: its data folder.
    const std::string log = folder + "/kinohall.log";
    logwriter::SetLogFile(log);
    std::printf("log file %s\n", log.c_str());
    core::SetUiThread();
    std::printf("loading %s\n", KINOHALL_MODULE);
    void* library = dlopen(KINOHALL_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return Fail(dlerror());
    int rc = Run(library);
    dlclose(library);
    logwriter::SetLogFile({});
    if (rc == 0 && std::filesystem::file_size(log, ec) == 0)
        rc = Fail("the component's trace lines did not reach the host's log file");
    if (argc <= 1)
        std::filesystem::remove_all(folder, ec);
    std::printf("%s\n", rc == 0 ? "done" : "stopped after a failure");
    return rc;
}
