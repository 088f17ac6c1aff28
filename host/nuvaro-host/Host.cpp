/*
 * Runs one host session from start to exit code: it prepares the run's folders, web site and web
 * engine, loads the component from its shared library, exercises it through its four exports, and
 * plays the cinema steps on its model. Run holds the order, as a chain where each stage uses what
 * the earlier ones left in the members: the exports, then the class factory, then the model and
 * its event connection. Every stage reports to one transcript, whose failures count towards the
 * exit code beside the stages' own results. Shutdown takes the component down in reverse, and the
 * destructor calls it again before stopping the browser and the web site.
 */
#include "nuvaro-host/Host.h"
#include "nuvaro-host/StopSignal.h"

#include "BusinessServices/BusinessWebControl.h"
#include "DataServiceLib/PictureServiceControl.h"
#include "HostShell/HostShellControl.h"
#include "Kinohall/IKinohallEvents.h"
#include "com/Registry.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "kp/KPWeb.h"
#include "kppaint/KPPainter.h"
#include "webengine/WebEngine.h"

#include <chrono>
#include <dlfcn.h>
#include <memory>
#include <thread>

namespace host {

namespace {
constexpr uint64_t kUnloadWaitMs = 5000;

// A snapshot draws a web view from its page as the browser rendered it; the
// answer comes through the UI loop, which runs here a little (bounded).
bool CapturePagePicture(IKPElement* web, int, int, gfx::Surface& out)
{
    struct Shot
    {
        bool done = false;
        std::vector<uint8_t> png;
    };
    // The callback shares ownership of the shot, because the answer may arrive after this function
    // has given up waiting and returned; a reference to a local would dangle then.
    auto shot = std::make_shared<Shot>();
    if (FAILED(kp::web::CapturePage(web, [shot](std::vector<uint8_t> png) {
            shot->png = std::move(png);
            shot->done = true;
        })))
        return false;
    // At most 200 rounds with a 10 ms sleep each, so about two seconds plus the time the tasks
    // take. RunPending runs whatever else is queued too, so other UI work can happen inside a
    // snapshot.
    for (int i = 0; i < 200 && !shot->done; ++i) {
        core::RunPending();
        if (!shot->done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    gfx::DecodedImage image;
    if (!shot->done || !gfx::DecodeImage(shot->png.data(), shot->png.size(), image))
        return false;
    // The decoded pixels carry straight alpha, while the surface handed back is premultiplied:
    // half-transparent white 0x80FFFFFF becomes 0x80808080.
    for (uint32_t& px : image.pixels.pixels)
        px = gfx::Premultiply(px);
    out = std::move(image.pixels);
    return true;
}
} // namespace

CHost::CHost(HostOptions options, CTranscript& transcript)
    : m_options(std::move(options)), m_transcript(transcript), m_eventPrinter(transcript)
{
}

CHost::~CHost()
{
    // Does nothing when Run has already shut the component down, since m_library is null by then.
    // The component goes before the browser, and the web site stops last, after the views that may
    // load its pages.
    Shutdown();
    webengine::Uninstall();
    webengine::Shutdown();
    if (m_pWebSite)
        m_pWebSite->Stop();
}

int CHost::Run()
{
    // An empty path means the folder could not be made. The registry default, the settings and the
    // picture cache all hang below it, so the run ends before anything is loaded.
    if (m_runFolder.Path().empty()) {
        m_transcript.Fail("cannot make a folder for the run in the temp folder");
        return kExitFailed;
    }
    if (m_options.registryFolder.empty())
        m_options.registryFolder = m_runFolder.Path() + "/registry";
    // The host's settings the component reads and writes, fresh for every run.
    hostshell::SetHostDataFolder(m_runFolder.Path() + "/settings");
    // Has no result to test: without the web site the run goes on, with no posters or brief pages.
    StartWebSite();
    if (m_options.webEngine) {
        // The browser starts with the first web view; without one installed, pages stay scripted.
        std::string error;
        if (webengine::InstallAsDefault(&error)) {
            m_transcript.Step("web views on the real browser engine");
            kp::paint::SetWebCapture(&CapturePagePicture);
        } else
            m_transcript.Step("web views scripted: " + error);
    }
    // The first stage to return false skips the rest, and the order matters: the model comes from
    // the exports, the events need the model, and unregistering checks the keys that registering
    // wrote. Shutdown follows either way.
    bool ok = LoadComponent() && CreateModel() && AdviseEvents() && RegisterServer() && UnregisterServer() &&
              RunCinema();
    Shutdown();
    // A stop signal outranks the outcome of the stages: SIGTERM, number 15, gives kExitSignalBase
    // + 15 even if every stage passed.
    if (const int signal = StopSignal())
        return kExitSignalBase + signal;
    // The stages' result alone is not enough, because some record a failure and still return true,
    // and Shutdown can record one as well. That is why the transcript is asked after Shutdown.
    return ok && !m_transcript.Failed() && m_transcript.NotDoneCount() == 0 ? kExitDone : kExitFailed;
}

void CHost::StartWebSite()
{
    // A fresh picture cache, so that every run downloads its posters from this run's server.
    const std::string pictureCache = m_runFolder.Path() + "/pictures";
    picture_service::SetCacheFolder(pictureCache);
    m_pWebSite = std::make_unique<demoweb::CDemoWebSite>(m_options.componentFolder + "/demo-data/posters");
    std::string error;
    if (!m_pWebSite->Start(&error)) {
        m_transcript.Step("the demo web server did not start (" + error +
                          "); posters and brief pages stay away");
        // A null m_pWebSite is how the rest of the class knows there is no server: RunCinema then
        // passes a null server on, and the destructor has nothing to stop.
        m_pWebSite.reset();
        return;
    }
    m_transcript.Step("serve the demo posters and brief pages on " + m_pWebSite->Origin());
    m_transcript.Detail(std::to_string(m_pWebSite->PosterCount()) + " posters, " +
                        std::to_string(m_pWebSite->BriefPageCount()) + " brief pages; brief-page URL " +
                        m_pWebSite->BriefPageUrl());
    if (m_pWebSite->MissingPosterCount())
        m_transcript.Detail(std::to_string(m_pWebSite->MissingPosterCount()) +
                            " posters are missing from the build's poster folder");
    m_transcript.Detail("picture cache " + pictureCache);
    // The host trusts its own pages: their bridge calls reach it as a white-listed site's would.
    businesswebcontrol::SetWhiteList({u"127.0.0.1"});
    m_transcript.Detail("white list: 127.0.0.1");
}

bool CHost::LoadComponent()
{
    std::string path = m_options.componentFolder + "/libKinohall.so";
    m_transcript.Step("load " + path);
    // RTLD_NOW resolves every function at load, so an unresolved symbol fails here with a message
    // and not in the middle of the run. RTLD_LOCAL keeps the component's symbols out of the lookup
    // for other libraries; the host reaches its exports through dlsym.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        const char* error = dlerror();
        // dlerror may return null, which must not reach a string parameter.
        m_transcript.Fail(error ? error : "dlopen failed");
        return false;
    }
    m_pfnGetClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(m_library, "DllGetClassObject"));
    m_pfnCanUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(m_library, "DllCanUnloadNow"));
    m_pfnRegisterServer = reinterpret_cast<PFN_DllRegisterServer>(dlsym(m_library, "DllRegisterServer"));
    m_pfnUnregisterServer =
        reinterpret_cast<PFN_DllUnregisterServer>(dlsym(m_library, "DllUnregisterServer"));
    if (!m_pfnGetClassObject || !m_pfnCanUnloadNow || !m_pfnRegisterServer || !m_pfnUnregisterServer) {
        m_transcript.Fail("the component lacks one of its four exports");
        return false;
    }
    m_transcript.Detail("found DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer");
    return true;
}

bool CHost::CreateModel()
{
    m_transcript.Step("class object of CLSID_KinohallModel " + com::GuidToString(CLSID_KinohallModel));
    HRESULT hr = m_transcript.Result("DllGetClassObject",
                                     m_pfnGetClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(),
                                                         reinterpret_cast<void**>(&m_spFactory)));
    // A success code with a null factory counts as failure too, as the next steps dereference it.
    if (FAILED(hr) || !m_spFactory) {
        m_transcript.Fail("no class object");
        return false;
    }
    m_transcript.Step("create the model and query IKinohallModel");
    CComPtr<IUnknown> spUnknown;
    hr = m_transcript.Result(
        "IClassFactory::CreateInstance",
        m_spFactory->CreateInstance(nullptr, IidOf<IUnknown>(), reinterpret_cast<void**>(&spUnknown)));
    if (FAILED(hr))
        return m_transcript.Fail("no model"), false;
    hr = m_transcript.Result(
        "QueryInterface(IKinohallModel)",
        spUnknown->QueryInterface(IidOf<IKinohallModel>(), reinterpret_cast<void**>(&m_spModel)));
    if (FAILED(hr))
        return m_transcript.Fail("the model lacks IKinohallModel"), false;

    // Both objects are asked for as IUnknown because COM guarantees a stable pointer for that
    // interface alone, so comparing the two pointers tells whether they are one object.
    CComPtr<IUnknown> spAgain;
    m_spFactory->CreateInstance(nullptr, IidOf<IUnknown>(), reinterpret_cast<void**>(&spAgain));
    m_transcript.Detail(std::string("a second CreateInstance gives ") +
                        (spAgain.Get() == spUnknown.Get() ? "the same model (singleton)" : "ANOTHER model"));
    // Recorded without stopping: the remaining stages still run, and the exit code turns to
    // kExitFailed at the end.
    if (spAgain.Get() != spUnknown.Get())
        m_transcript.Fail("the class object is not a singleton");
    // The result is written down but does not decide the stage; Shutdown makes the matching
    // Uninitialize call whenever a model is held.
    m_transcript.Result("IKinohallModel::Initialize", m_spModel->Initialize());
    return true;
}

bool CHost::AdviseEvents()
{
    m_transcript.Step("advise the _IKinohallEvents connection point " +
                      com::GuidToString(DIID__IKinohallEvents));
    // Connected before the cinema runs, so that the printer is already listening when the first
    // room opens.
    HRESULT hr = m_transcript.Result("DispEventAdvise", m_eventPrinter.DispEventAdvise(m_spModel));
    if (FAILED(hr))
        return m_transcript.Fail("cannot advise"), false;
    m_transcript.Detail("cookie " + std::to_string(m_eventPrinter.m_dwEventCookie));
    m_transcript.Result("DllCanUnloadNow while the host holds the model", m_pfnCanUnloadNow());
    return true;
}

bool CHost::RegisterServer()
{
    m_transcript.Step("register the server in the registry folder " + m_options.registryFolder);
    // Must come before DllRegisterServer, so that the keys are written to this run's folder.
    HRESULT hr = com::SetRegistryFolder(m_options.registryFolder);
    if (FAILED(hr)) {
        m_transcript.Result("registry", hr);
        m_transcript.Fail("the registry file is corrupt (" + com::RegistryLoadError() +
                          "); it was left as it is");
        return false;
    }
    hr = m_transcript.Result("DllRegisterServer", m_pfnRegisterServer());
    // This one failure code is accepted, since the keys are there without the type library;
    // UnregisterServer makes the same exception.
    if (hr == TYPE_E_CANTLOADLIBRARY)
        m_transcript.Detail("every key is written; no type library lies beside the module");
    else if (FAILED(hr))
        return m_transcript.Fail("registration failed"), false;
    std::string tree = core::ToUtf8(
        com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\" + com::GuidToWString(CLSID_KinohallModel)));
    size_t start = 0;
    // Prints the dump line by line, skipping empty lines and coping with a last line that has no
    // newline: "a\n\nb" gives "a" and "b".
    while (start < tree.size()) {
        size_t end = tree.find('\n', start);
        if (end == std::string::npos)
            end = tree.size();
        if (end > start)
            m_transcript.Detail(tree.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool CHost::UnregisterServer()
{
    m_transcript.Step("unregister the server");
    HRESULT hr = m_transcript.Result("DllUnregisterServer", m_pfnUnregisterServer());
    if (FAILED(hr) && hr != TYPE_E_CANTLOADLIBRARY)
        return m_transcript.Fail("unregistration failed"), false;
    // Looks in the registry itself besides the returned code: the model's own key has to be gone,
    // while the parent "CLSID", which other classes would share, has to remain.
    bool gone =
        com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\" + com::GuidToWString(CLSID_KinohallModel)).empty();
    bool kept = !com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID").empty();
    m_transcript.Detail(std::string("the model's CLSID key is ") + (gone ? "gone" : "STILL THERE") +
                        ", \"CLSID\" is " + (kept ? "kept" : "GONE"));
    if (!gone || !kept)
        m_transcript.Fail("unregistration left the wrong keys");
    // True even with the wrong keys, so the cinema still runs; the recorded failure decides the
    // exit code.
    return true;
}

bool CHost::RunCinema()
{
    std::vector<CinemaStep> steps = m_options.steps;
    if (steps.empty()) {
        const std::vector<std::string> rooms = CCinemaRun::DemoRooms();
        if (rooms.empty())
            return m_transcript.Fail("the demo data holds no room"), false;
        m_transcript.Step("the demo data has " + std::to_string(rooms.size()) + " rooms; the first is " +
                          rooms[0]);
        // With a single demo room the second name is passed as an empty string.
        steps =
            CCinemaRun::DefaultSteps(rooms[0], rooms.size() > 1 ? rooms[1] : std::string(), m_options.playMs);
    }
    // The run holds its own reference to the model and drops it on leaving this function, before
    // Shutdown asks whether the component can unload.
    CCinemaRun run(m_spModel, m_transcript, m_pWebSite ? &m_pWebSite->Server() : nullptr);
    run.SetSnapshotDir(m_options.snapshotDir);
    return run.Run(steps);
}

void CHost::Shutdown()
{
    if (!m_library)
        return;
    m_transcript.Step("shut down");
    // Run may have stopped at any stage, so each undo step first checks that its counterpart
    // happened. The connection is cut while the model still exists.
    if (m_spModel && m_eventPrinter.IsAdvised())
        m_transcript.Result("DispEventUnadvise", m_eventPrinter.DispEventUnadvise(m_spModel));
    if (m_spModel)
        m_transcript.Result("IKinohallModel::Uninitialize", m_spModel->Uninitialize());
    // Both references must go before dlclose, because the code of their Release lies in the
    // library; while held, they would also keep the component locked.
    m_spModel = nullptr;
    m_spFactory = nullptr;
    HRESULT hr = m_transcript.Result("DllCanUnloadNow after releasing everything", m_pfnCanUnloadNow());
    // Work the component still has on the host's threads (a picture being
    // decoded, a task on its way to the UI thread) keeps it locked: let that
    // finish, for a bounded time, before the library goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUnloadWaitMs);
    // Each round waits briefly for a task, runs what is queued on this thread and asks again;
    // without running the queue, a task that holds the lock could never finish. If the first
    // answer was S_OK, the loop is skipped.
    while (hr != S_OK && std::chrono::steady_clock::now() < deadline) {
        core::WaitForTask(10);
        core::RunPending();
        hr = m_pfnCanUnloadNow();
    }
    if (hr != S_OK) {
        m_transcript.Fail("the component is still locked after " + std::to_string(kUnloadWaitMs) +
                          " ms; it stays loaded");
        m_library = nullptr; // unmapping it under running work would crash the process
        return;
    }
    dlclose(m_library);
    // The export pointers lead into unmapped code from here on; the null handle makes a second
    // Shutdown return before it could call one.
    m_library = nullptr;
    m_transcript.Detail("unloaded");
}

} // namespace host
