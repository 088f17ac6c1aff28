// CHost: the demo host. It loads the component from its own folder, takes the
// class object of the cinema model, creates the model, queries IKinohallModel,
// advises a printing event sink, registers and unregisters the server, serves
// its demo posters and brief pages on loopback, runs the cinema (the script's steps or the built-in ones,
// see CCinemaRun), and tears everything down in reverse order. What a run writes
// (registration, the host's settings, the picture cache) goes to a folder of its
// own, removed at the end, so that runs at once never meet. Each step writes a
// transcript line. Single-threaded (the host's UI thread).
#pragma once

#include "DemoWeb/DemoWebSite.h"
#include "Kinohall/IKinohallModel.h"
#include "com/ComPtr.h"
#include "nuvaro-host/CinemaRun.h"
#include "nuvaro-host/KinohallEventPrinter.h"
#include "nuvaro-host/ScratchFolder.h"
#include "nuvaro-host/Transcript.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct HostOptions
{
    std::string componentFolder; // where libKinohall.so lies (the host's own folder)
    std::string registryFolder;  // the registry stand-in's folder; empty: in the run's own folder
    // The cinema's steps; empty: the built-in demonstration over the demo data.
    std::vector<CinemaStep> steps;
    int playMs = 2000;       // how long the built-in demonstration plays each room
    std::string snapshotDir; // when set, a picture of the screen after every step
    bool webEngine = true;   // web views on the real browser engine when it is installed
};

// Exit codes of the demo host.
enum HostExit
{
    kExitDone = 0,         // every step did what it says
    kExitFailed = 1,       // a step failed or could not be carried out
    kExitBadInput = 2,     // the command line or the script cannot be read; nothing was run
    kExitSignalBase = 128, // stopped by a signal: 128 + its number, as a shell reports it
};

class CHost
{
public:
    CHost(HostOptions options, CTranscript& transcript);
    ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // The whole demonstration; its exit code.
    int Run();

    // The steps, in the order Run takes them.
    // Serves the posters and brief pages; a failure is shown and the demo goes on without them.
    void StartWebSite();
    bool LoadComponent();
    bool CreateModel();
    bool AdviseEvents();
    bool RegisterServer();
    bool UnregisterServer();
    // The main job: the road of one request on the demo data.
    bool RunCinema();
    void Shutdown();

private:
    HostOptions m_options;
    CTranscript& m_transcript;
    void* m_library = nullptr;
    PFN_DllGetClassObject m_pfnGetClassObject = nullptr;
    PFN_DllCanUnloadNow m_pfnCanUnloadNow = nullptr;
    PFN_DllRegisterServer m_pfnRegisterServer = nullptr;
    PFN_DllUnregisterServer m_pfnUnregisterServer = nullptr;
    CComPtr<IClassFactory> m_spFactory;
    CComPtr<IKinohallModel> m_spModel;
    CKinohallEventPrinter m_eventPrinter;
    std::unique_ptr<demoweb::CDemoWebSite> m_pWebSite;
    CScratchFolder m_runFolder{"run"}; // what the run writes; removed when the host stops
};

} // namespace host
