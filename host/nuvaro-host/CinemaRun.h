// CCinemaRun: the demo host's main job, the road of one request. It opens the
// cinema for a room the way the host does (OpenKinohall with a room command),
// runs the UI loop on the host clock, and drives the script's steps: room
// commands as the room bar sends them, the next programme, full screen,
// minimise and close, the room bar and programme list, the settings panel and
// the right panel with its brief page. While it runs it
// prints what reached the host: URL commands and other host calls, data
// requests, media-control commands, the demo web server's answers, events
// (through the event printer), the component's trace lines and the URL commands
// its pages hand the host. Single-threaded (the host's UI thread).
#pragma once

#include "DemoWeb/DemoWebServer.h"
#include "Kinohall/IKinohallModel.h"
#include "com/ComPtr.h"
#include "nuvaro-host/Transcript.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct CinemaStep
{
    std::string verb; // one of the verbs StepsUsage lists
    std::string arg;  // room id, on/off, milliseconds ... as the verb takes
    int line = 0;     // in the script file; 0 for built-in steps
};

class CCinemaRun
{
public:
    // pWebServer (may be null) is the host's; it outlives the run.
    CCinemaRun(IKinohallModel* pModel, CTranscript& transcript,
               demoweb::CDemoWebServer* pWebServer = nullptr);
    ~CCinemaRun();
    CCinemaRun(const CCinemaRun&) = delete;
    CCinemaRun& operator=(const CCinemaRun&) = delete;

    // Steps of a script text: one step per line, "#" starts a comment. False
    // with a message for a line it cannot read (nothing is run then).
    static bool ParseScript(const std::string& text, std::vector<CinemaStep>& steps, std::string& error);
    // Every step a script may use ("open ROOM", "fullscreen on|off" ...), joined
    // by separator; with what, each with its line of explanation.
    static std::string StepsUsage(const std::string& separator, bool what = false);
    // The built-in demonstration over the demo data's first two rooms.
    static std::vector<CinemaStep> DefaultSteps(const std::string& firstRoom, const std::string& secondRoom,
                                                int playMs);
    // The room ids of the demo data, in navigation order.
    static std::vector<std::string> DemoRooms();

    // Runs the steps; false when a step failed or a stop signal came (the run stops there).
    bool Run(const std::vector<CinemaStep>& steps);
    // After every step, DIR/NN-step[-argument].png shows the whole screen; empty: no pictures.
    void SetSnapshotDir(std::string dir) { m_snapshotDir = std::move(dir); }
    // "07-wait-300.png": the step's number (1 first) and what it did.
    static std::string SnapshotName(size_t index, const CinemaStep& step);

private:
    bool RunStep(const CinemaStep& step);
    HRESULT Open(const std::u16string& query);
    // A room the demo channel does not have is said so in the transcript.
    void CheckRoom(const std::string& room);
    void Wait(uint64_t ms);
    void Flush();
    void Minimize();
    void Snapshot(size_t index, const CinemaStep& step);

    CComPtr<IKinohallModel> m_spModel;
    CTranscript& m_transcript;
    demoweb::CDemoWebServer* m_pWebServer = nullptr;
    size_t m_dataCalls = 0;
    LONG m_mediaCalls = 0;
    LONG m_mainMediaCalls = 0;
    size_t m_notices = 0;
    size_t m_commandUrls = 0;
    HWND m_hDaemon = nullptr;
    std::string m_snapshotDir;
    BOOL m_bScratch = FALSE; // IsPlayerFullScreen answers by its result alone
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // for tasks posted to the UI loop
};

} // namespace host
