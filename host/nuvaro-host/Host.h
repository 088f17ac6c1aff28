// CHost: the demo host. It loads the component from its own folder, takes the
// class object of the cinema model, creates the model, queries IKinohallModel,
// advises a printing event sink, registers and unregisters the server in its
// own registry folder, and tears everything down in reverse order. Each step
// writes a transcript line. Single-threaded (the host's UI thread).
#pragma once

#include "Kinohall/IKinohallModel.h"
#include "com/ComPtr.h"
#include "nuvaro-host/KinohallEventPrinter.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

struct HostOptions
{
    std::string componentFolder; // where libKinohall.so lies (the host's own folder)
    std::string registryFolder;  // the registry stand-in's folder for this run
};

class CHost
{
public:
    CHost(HostOptions options, CTranscript& transcript);
    ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // The whole demonstration; false when a step failed.
    bool Run();

    // The steps, in the order Run takes them.
    bool LoadComponent();
    bool CreateModel();
    bool AdviseEvents();
    bool RegisterServer();
    bool UnregisterServer();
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
};

} // namespace host
