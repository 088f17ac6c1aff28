/*
 * Plays a list of scripted steps against the cinema model and writes what the component does to a
 * transcript. The constructor installs the host side (observers, a daemon window, a command
 * handler) and notes how long each call record already is; the destructor takes the hooks down
 * again. Run hands each step to RunStep, which picks the model, the media control or another step
 * module by the verb. Wait turns the message loop in short slices, and after each slice Flush
 * prints the record lines that are new since the last one.
 */
#include "nuvaro-host/CinemaRun.h"

#include "kppaint/KPPainter.h"
#include "nuvaro-host/CtrlBarPictures.h"
#include "nuvaro-host/NavigationSteps.h"
#include "nuvaro-host/PointerSteps.h"
#include "nuvaro-host/RightPanelSteps.h"
#include "nuvaro-host/StopSignal.h"

#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/Bstr.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "log/LogWriter.h"
#include "nuvaro-host/SettingsSteps.h"
#include "win/RegisteredMessages.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace host {
namespace {

// Upper bound for one turn of the message loop in Wait. A larger value makes the transcript
// coarser and the reaction to a stop signal slower.
constexpr uint64_t kSliceMs = 50;

std::u16string W(const std::string& s)
{
    return core::FromUtf8(s);
}

std::string N(const std::u16string& s)
{
    return core::ToUtf8(s);
}

// The result is null when there is no media control or when it does not offer the recorder
// interface, so callers must test it before use. The smart pointer owns the reference that
// QueryInterface adds.
CComPtr<IMediaCtrlRecorder> MediaRecorder()
{
    CComPtr<IMediaCtrlRecorder> spRecorder;
    if (IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl())
        pCtrl->QueryInterface(IidOf<IMediaCtrlRecorder>(), reinterpret_cast<void**>(&spRecorder));
    return spRecorder;
}

CComPtr<IMediaCtrlRecorder> MainMediaRecorder()
{
    CComPtr<IMediaCtrlRecorder> spRecorder;
    if (ICtrl* pCtrl = NU_GetMainMediaCtrl())
        pCtrl->QueryInterface(IidOf<IMediaCtrlRecorder>(), reinterpret_cast<void**>(&spRecorder));
    return spRecorder;
}

// EnumWindows callback: lParam is the address of the caller's HWND. Returning FALSE ends the
// enumeration, so the first window carrying the property wins; with no match the caller's handle
// stays as it was.
BOOL FindPlayerWindow(HWND hWnd, LPARAM lParam)
{
    if (GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A window procedure has no object to reach, so the transcript goes through this global. It holds
// one pointer: a second CCinemaRun would take it over, and the destructor of either one clears it.
CTranscript* g_pDaemonTranscript = nullptr;

constexpr WPARAM kDaemonCmdMultiWindowOff = 439;
constexpr WPARAM kDaemonCmdMultiWindowOn = 440;

// The host's daemon window: prints the host-wide messages the cinema posts to it,
// and keeps the multi-window mode the settings panel switches (the panel reads it
// back from the host's setting, which only the host writes).
LRESULT DaemonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && (wParam == kDaemonCmdMultiWindowOff || wParam == kDaemonCmdMultiWindowOn)) {
        // The stored flag is the inverse of the command: 440 turns multi-window on and stores
        // enableSingle 0, while 439 turns it off and stores 1. The write happens with or without a
        // transcript.
        const DWORD dwSingle = wParam == kDaemonCmdMultiWindowOn ? 0 : 1;
        WriteConfigDword(u"Player", u"enableSingle", dwSingle, 0);
        if (g_pDaemonTranscript)
            g_pDaemonTranscript->Detail("daemon window: WM_COMMAND wParam=" + std::to_string(wParam) +
                                        " (multi-window mode " + (dwSingle ? "off" : "on") +
                                        "): the host stores Player/enableSingle=" + std::to_string(dwSingle));
    } else if (g_pDaemonTranscript) {
        // The id of a registered message is known only at run time, so it is compared here and
        // cannot be a case label. The same name gives the same id to sender and receiver.
        if (msg == RegisterWindowMessageW(u"WM_FULLSCREEN"))
            g_pDaemonTranscript->Detail("daemon window: WM_FULLSCREEN wParam=" + std::to_string(wParam));
        else if (msg == WM_COMMAND)
            g_pDaemonTranscript->Detail("daemon window: WM_COMMAND wParam=" + std::to_string(wParam));
    }
    // Messages that were printed or stored still get the default handling; this also covers those
    // the system sends while the window is created and destroyed.
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// The steps of this file: room commands, full screen, minimise, close, wait.
StepTable CinemaSteps()
{
    static const StepSyntax steps[] = {
        {"open", StepArg::RoomId, "open ROOM", "open the cinema for a room (the host's room command)"},
        {"hover", StepArg::RoomId, "hover ROOM",
         "the room command the room bar sends on hover (hoverRefresh=1)"},
        {"switch-room", StepArg::RoomId, "switch-room ROOM",
         "the room command the room bar sends on a click (clickRefresh=1)"},
        {"next", StepArg::None, "next", "the programme ended: ask for the next one"},
        {"fullscreen", StepArg::Choice, "fullscreen on|off", "full screen through the media control",
         "on|off"},
        {"minimize", StepArg::None, "minimize", "minimise the player window"},
        {"close", StepArg::None, "close", "close the player through the model"},
        {"wait", StepArg::Milliseconds, "wait MS", "run the host for MS ms"},
    };
    return steps;
}

// A host command for the cinema player ("nuvaro://sso/...openKinohallPlayer=1...").
bool IsCinemaCommand(const std::u16string& command)
{
    return command.rfind(u"nuvaro://sso/", 0) == 0 &&
           command.find(u"openKinohallPlayer=1") != std::u16string::npos;
}

} // namespace

// The observers and the command handler installed here capture this, so the object must stay at
// its address until the destructor has removed them.
CCinemaRun::CCinemaRun(IKinohallModel* pModel, CTranscript& transcript, demoweb::CDemoWebServer* pWebServer)
    : m_spModel(pModel), m_transcript(transcript), m_pWebServer(pWebServer)
{
    // Everything the component sends to the host, as it happens.
    hostshell::SetRecordObserver(
        [this](const std::u16string& line) { m_transcript.Detail("host: " + N(line)); });
    logwriter::SetObserver([this](const logwriter::LogLine& line) {
        // The component traces its web views under the web views' module name.
        if (line.module != u"Kinohall.dll" && line.module != u"NuvaroMainModule.dll")
            return;
        NoteRightPanelTrace(line.text);
        m_transcript.Trace("trace " + std::to_string(line.level) + ": " + N(line.text));
    });
    // The static initialiser registers the window class once per process. A second run reuses it,
    // where registering the same class name again would fail.
    static const ATOM s_atom = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &DaemonProc;
        wc.lpszClassName = u"NuvaroDaemonWnd";
        return RegisterClassExW(&wc);
    }();
    (void)s_atom;
    g_pDaemonTranscript = &m_transcript;
    m_hDaemon =
        CreateWindowExW(0, u"NuvaroDaemonWnd", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    base::SetNuvaroDaemonWnd(m_hDaemon);
    // The host's main player is idle, so the cinema may take the screen.
    business::SetActivePlayerType(0);
    // The host's configured attributes that the report texts read: the item's own "cid" and "vid".
    business::SetCommonInfo(u"cid", u"cid");
    business::SetCommonInfo(u"vid", u"vid");
    // Cinema commands come back to the model, later on the UI thread, as the host routes them.
    hostshell::SetOpenNuvaroHandler([this, alive = m_alive](const std::u16string& command) {
        if (!IsCinemaCommand(command))
            return true;
        // Posting lets the call that delivered the command return before the model is entered
        // again. The task may run after this object is gone, so it carries its own copy of the
        // alive flag and tests it before touching a member.
        core::PostTask([this, alive, command] {
            if (!*alive)
                return;
            m_transcript.Step("the host routes the command back to the cinema");
            Open(command);
        });
        return true;
    });
    // The counters start at the present length of each record, so Flush skips what happened before
    // this run. With 12 data service calls already recorded, the first one printed is the one at
    // index 12.
    m_dataCalls = dataservice::CDataServiceBackend::Instance().Calls().size();
    if (CComPtr<IMediaCtrlRecorder> spRecorder = MediaRecorder())
        spRecorder->GetCallCount(&m_mediaCalls);
    if (CComPtr<IMediaCtrlRecorder> spRecorder = MainMediaRecorder())
        spRecorder->GetCallCount(&m_mainMediaCalls);
    m_notices = hostapicontrol::RecordedNotices().size();
    m_commandUrls = hostapicontrol::RecordedCommandUrls().size();
    RegisterSettingsPictures();
    RegisterRightPanelPictures();
    RegisterCtrlBarPictures();
    RegisterNavigationPictures();
    // The host's player offers bullet-comment settings for its videos (control 10011 available).
    if (CComQIPtr<IMediaCtrlAnswers> spAnswers{NU_GetKinohallMediaCtrl()})
        spAnswers->SetCtrlState(10011, 1, 1, 0, 0);
}

// The alive flag drops first, so commands already posted do nothing when they run. The handler and
// the observers go next because they refer to this object and its transcript.
CCinemaRun::~CCinemaRun()
{
    *m_alive = false;
    hostshell::SetOpenNuvaroHandler(nullptr);
    hostshell::SetRecordObserver(nullptr);
    logwriter::SetObserver(nullptr);
    // The handle is withdrawn before the window is destroyed, so the component is not left with a
    // dead one.
    base::SetNuvaroDaemonWnd(nullptr);
    if (m_hDaemon)
        DestroyWindow(m_hDaemon);
    // Cleared after DestroyWindow, because DaemonProc may still use the transcript for messages
    // that arrive during destruction.
    g_pDaemonTranscript = nullptr;
}

std::vector<std::string> CCinemaRun::DemoRooms()
{
    std::vector<std::string> rooms;
    // The const reference matters: reading a missing key through it yields a null value, where a
    // non-const one would insert the key into the shared data. A missing level therefore ends in a
    // null that fails isArray, and the list stays empty.
    const Json::Value& source = dataservice::CDataServiceBackend::Instance().ChannelSource();
    const Json::Value& modules = source["channel_video_hall"]["items"][0]["items"][0]["items"];
    if (modules.isArray())
        for (const Json::Value& room : modules)
            if (room.isObject() && room["room_id"].isString())
                rooms.push_back(room["room_id"].asString());
    return rooms;
}

// Builds the tour that runs without a script. An empty secondRoom leaves out the hover, room bar
// and switch steps. With playMs 5000 the first room plays for 5000 ms and the later stretches for
// 2500 ms each.
std::vector<CinemaStep> CCinemaRun::DefaultSteps(const std::string& firstRoom, const std::string& secondRoom,
                                                 int playMs)
{
    std::vector<CinemaStep> steps{{"open", firstRoom}, {"wait", std::to_string(playMs)}};
    if (!secondRoom.empty()) {
        steps.push_back({"hover", secondRoom});
        steps.push_back({"wait", "300"});
        // The pointer along the room bar opens the programme list, then moves onto the video.
        steps.push_back({"hover-tab", "0"});
        steps.push_back({"hover-tab", "1"});
        steps.push_back({"wait", "300"});
        steps.push_back({"hover-video", ""});
        steps.push_back({"switch-room", secondRoom});
        steps.push_back({"wait", std::to_string(playMs / 2)});
    }
    steps.push_back({"next", ""});
    steps.push_back({"wait", std::to_string(playMs / 2)});
    steps.push_back({"fullscreen", "on"});
    steps.push_back({"hover-video", ""}); // in full screen the bars show while the pointer moves
    steps.push_back({"wait", "200"});
    steps.push_back({"fullscreen", "off"});
    steps.push_back({"minimize", ""});
    steps.push_back({"close", ""});
    steps.push_back({"wait", "200"});
    return steps;
}

// Parses into a local list and moves it to steps only when the whole text is good, so a failure
// leaves the caller's list untouched. The first bad line ends the parse and is named in error.
bool CCinemaRun::ParseScript(const std::string& text, std::vector<CinemaStep>& steps, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<CinemaStep> parsed;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script.
        ++number;
        // A hash starts a comment anywhere in the line, so an argument cannot contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        CinemaStep step;
        step.line = number;
        if (!(words >> step.verb))
            continue;
        // A missing word leaves the argument empty, and a third word lands in extra; both go to
        // StepArgumentProblem. "wait 300 ms" gives verb "wait", argument "300" and extra "ms".
        words >> step.arg;
        std::string extra;
        words >> extra;
        // StepsUsage lists the same tables, and RunStep needs a branch for each of them. A table
        // added only here would be accepted but missing from the help, and its steps would do
        // nothing when run.
        const StepSyntax* syntax =
            FindStep({CinemaSteps(), NavigationSteps(), PointerSteps(), SettingsSteps(), RightPanelSteps()},
                     step.verb);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!syntax) {
            error = where + "unknown step \"" + step.verb + "\" (steps: " + StepsUsage(", ") + ")";
            return false;
        }
        if (const std::string problem = StepArgumentProblem(*syntax, step.arg, extra); !problem.empty()) {
            error = where + problem;
            return false;
        }
        parsed.push_back(step);
    }
    if (parsed.empty()) {
        error = "no steps (only blank lines and comments)";
        return false;
    }
    steps = std::move(parsed);
    return true;
}

std::string CCinemaRun::StepsUsage(const std::string& separator, bool what)
{
    return host::StepsUsage(
        {CinemaSteps(), NavigationSteps(), PointerSteps(), SettingsSteps(), RightPanelSteps()}, separator,
        what);
}

// RunStep answers true on each of its paths, so false from here means that a stop signal came,
// even if it came during the last step. The closing Flush prints what was recorded after the last
// Wait.
bool CCinemaRun::Run(const std::vector<CinemaStep>& steps)
{
    for (size_t i = 0; i < steps.size() && !StopSignal(); ++i) {
        if (!RunStep(steps[i]))
            return false;
        Snapshot(i + 1, steps[i]);
    }
    Flush();
    return !StopSignal();
}

// Step 3 "hover" with argument "a/1" becomes "03-hover-a_1.png", and step 12 "next" becomes
// "12-next.png". The leading zero keeps the files in step order when sorted by name, up to 99
// steps.
std::string CCinemaRun::SnapshotName(size_t index, const CinemaStep& step)
{
    // The step's argument tells pictures of one kind of step apart; only plain characters go into a name.
    std::string name = (index < 10 ? "0" : "") + std::to_string(index) + "-" + step.verb;
    if (!step.arg.empty()) {
        name += '-';
        // The cast is needed because isalnum is undefined for negative char values, which bytes
        // beyond ASCII can have. Replacing slashes and dots keeps the name inside the snapshot
        // folder.
        for (char c : step.arg)
            name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    }
    return name + ".png";
}

void CCinemaRun::Snapshot(size_t index, const CinemaStep& step)
{
    if (m_snapshotDir.empty())
        return;
    // Flushing first puts the lines the step caused ahead of its snapshot line in the transcript.
    Flush();
    const std::string path = m_snapshotDir + "/" + SnapshotName(index, step);
    if (kp::paint::SavePng(kp::paint::PaintScreen(), path)) {
        m_transcript.Step("snapshot " + path);
        return;
    }
    // The folder took a picture before the run; once it stops, the run goes on without pictures.
    m_transcript.NotDone("snapshot not written: " + path + "; no more pictures are taken");
    // An empty folder name is the off switch tested at the top, so one failed write ends the
    // pictures without ending the run.
    m_snapshotDir.clear();
}

// Dispatches on the verb. The room verbs send the same kind of command and differ in its last
// parameter: hover adds hoverRefresh=1, switch-room adds clickRefresh=1 and open adds neither.
bool CCinemaRun::RunStep(const CinemaStep& step)
{
    const std::u16string room = W(step.arg);
    if (step.verb == "wait") {
        m_transcript.Step("play for " + step.arg + " ms of host time");
        Wait(std::strtoull(step.arg.c_str(), nullptr, 10));
        return true;
    }
    HRESULT hr = S_OK;
    if (step.verb == "open") {
        m_transcript.Step("open the cinema for room " + step.arg);
        hr = Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1");
        // Runs after the command has been sent: an unknown room still reaches the component, and
        // the transcript then says why little may come of it.
        CheckRoom(step.arg);
    } else if (step.verb == "hover") {
        m_transcript.Step("hover room " + step.arg + " in the navigation bar");
        hr = Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1");
        CheckRoom(step.arg);
    } else if (step.verb == "switch-room") {
        // The command the room bar's click sends, given directly: no element is clicked.
        m_transcript.Step("switch to room " + step.arg + " with the room bar's command (clickRefresh=1)");
        hr = Open(u"nuvaro://sso/roomid=" + room + u"&openKinohallPlayer=1&SkipAD=1&clickRefresh=1");
        CheckRoom(step.arg);
    } else if (step.verb == "next") {
        m_transcript.Step("the programme ended: ask for the next one");
        hr = Open(u"nuvaro://sso/openKinohallPlayer=1&kinohallOnNext=1");
        m_transcript.Detail(
            "the step ends the programme before the demo schedule does: the cinema plays the "
            "next one from its cache, finds the schedule still naming the ending one and asks "
            "again in 3 s; its trace's \"show failed page\" then leaves the playing player as it is");
    } else if (step.verb == "fullscreen") {
        // Full screen is the play control's: the host asks its media control, which tells the play control.
        m_transcript.Step("full screen " + step.arg + " through the media control");
        if (IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl())
            m_transcript.Result("ExecCommand", pCtrl->ExecCommand(step.arg == "on" ? 11302 : 11303));
        // The model answers by its result alone: S_OK in full screen, E_FAIL otherwise.
        const HRESULT hrFull = m_spModel->IsPlayerFullScreen(&m_bScratch);
        const bool bFull = hrFull == S_OK;
        m_transcript.Result("IKinohallModel::IsPlayerFullScreen", hrFull,
                            bFull ? "in full screen" : "not in full screen");
        // Reports a mismatch between wish and state: "on" while not in full screen prints "not",
        // "off" while in full screen prints "still".
        if (bFull != (step.arg == "on"))
            m_transcript.NotDone(std::string("the player is ") + (bFull ? "still" : "not") +
                                 " in full screen");
    } else if (step.verb == "minimize") {
        m_transcript.Step("minimise the player window");
        Minimize();
    } else if (FindStep({NavigationSteps()}, step.verb)) {
        // Wait is passed in as a callback, so a step that takes time keeps the message loop and
        // the transcript going while it waits.
        RunNavigationStep(step.verb, step.arg, m_transcript, [this](uint64_t ms) { Wait(ms); });
    } else if (FindStep({PointerSteps()}, step.verb)) {
        RunPointerStep(step.verb, m_transcript);
    } else if (FindStep({RightPanelSteps()}, step.verb)) {
        RunRightPanelStep(step.verb, step.arg, m_transcript, [this](uint64_t ms) { Wait(ms); });
        // Lets work posted by the step finish first, so that the panel is printed as it stands
        // afterwards.
        Wait(0);
        PrintRightPanel(m_transcript);
    } else if (FindStep({SettingsSteps()}, step.verb)) {
        RunSettingsStep(step.verb, step.arg, m_transcript, [this](uint64_t ms) { Wait(ms); });
        PrintSettingsPanel(m_transcript);
    } else if (step.verb == "close") {
        m_transcript.Step("close the player");
        hr = m_transcript.Result("IKinohallModel::ClosePlayer", m_spModel->ClosePlayer());
    }
    // Gives posted work one turn and flushes the records, so the effects of this step appear
    // before the next step begins. The "wait" verb returned earlier because its own Wait has done
    // this.
    Wait(0);
    // A refused step is part of the demonstration (for example an unknown room); it is shown, not fatal.
    (void)hr;
    return true;
}

// Adds a note and stops nothing. An empty room list means that the channel data gave no rooms to
// compare with, so no verdict is printed.
void CCinemaRun::CheckRoom(const std::string& room)
{
    const std::vector<std::string> rooms = DemoRooms();
    if (rooms.empty() || std::find(rooms.begin(), rooms.end(), room) != rooms.end())
        return;
    m_transcript.NotDone("room " + room + " is not in the demo channel, whose " +
                         std::to_string(rooms.size()) + " rooms are " + rooms.front() + " to " +
                         rooms.back() + "; the component's trace shows what it made of it");
}

// Steps and commands routed back by the host both come through here, so each one leaves its query
// and its HRESULT in the transcript. The BSTR is freed when the function returns.
HRESULT CCinemaRun::Open(const std::u16string& query)
{
    m_transcript.Detail("OpenKinohall(" + N(query) + ")");
    CComBSTR bstrQuery(query);
    return m_transcript.Result("IKinohallModel::OpenKinohall", m_spModel->OpenKinohall(bstrQuery));
}

void CCinemaRun::Minimize()
{
    HWND hWnd = nullptr;
    EnumWindows(&FindPlayerWindow, reinterpret_cast<LPARAM>(&hWnd));
    if (!hWnd) {
        m_transcript.NotDone("no player window yet: nothing to minimise");
        return;
    }
    // SendMessageW returns only after the window has handled the message, so the minimise request
    // has been processed when the step goes on. WM_SYSCOMMAND takes the same route as the window's
    // own minimise button.
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CCinemaRun::Wait(uint64_t ms)
{
    // The loop runs in slices so that the transcript follows the host clock.
    const uint64_t end = core::NowMs() + ms;
    // The body runs at least once, so Wait(0) still handles pending work and flushes. Wait(120)
    // asks for slices of 50, 50 and 20 ms if each one takes just its time.
    do {
        if (StopSignal())
            return;
        const uint64_t now = core::NowMs();
        // The comparison guards the unsigned subtraction: once the clock has passed end, end - now
        // would wrap to a huge number.
        const uint64_t slice = end > now ? std::min<uint64_t>(kSliceMs, end - now) : 0;
        if (slice > 0)
            core::RunLoop(slice);
        core::RunPending();
        Flush();
    } while (core::NowMs() < end);
}

// Prints what each record gained since the last call and moves its counter on. Lines come out
// grouped by source, so within one flush their order does not show which source acted first; the
// short slices in Wait keep that blur small.
void CCinemaRun::Flush()
{
    const auto& calls = dataservice::CDataServiceBackend::Instance().Calls();
    // A record shorter than the counter has been cleared in the meantime, so reading starts over.
    // With the counter at 12 and 3 calls present, indexes 0 to 2 are printed.
    if (m_dataCalls > calls.size())
        m_dataCalls = 0;
    for (; m_dataCalls < calls.size(); ++m_dataCalls)
        m_transcript.Detail("data service: " + N(calls[m_dataCalls]));
    if (m_pWebServer)
        for (const demoweb::CDemoWebServer::Served& served : m_pWebServer->TakeServed())
            m_transcript.Detail("web server: " + served.method + " " + served.target + " " +
                                std::to_string(served.status) + " (" + std::to_string(served.bytes) +
                                " bytes)");
    const auto notices = hostapicontrol::RecordedNotices();
    for (; m_notices < notices.size(); ++m_notices)
        m_transcript.Detail("notice " + N(notices[m_notices].name) + ": " + N(notices[m_notices].value));
    // URL commands from the component's pages reach the host through its web API object.
    const auto urls = hostapicontrol::RecordedCommandUrls();
    for (; m_commandUrls < urls.size(); ++m_commandUrls)
        m_transcript.Detail("host command from a page: " + N(urls[m_commandUrls]));
    // The settings panel's speed rows drive the main player's control.
    if (CComPtr<IMediaCtrlRecorder> spMain = MainMediaRecorder()) {
        // Starting from 0 means that a count call that fails without writing prints nothing.
        LONG count = 0;
        spMain->GetCallCount(&count);
        for (; m_mainMediaCalls < count; ++m_mainMediaCalls) {
            // Declared inside the loop so that each pass hands GetCall an empty string to fill and
            // frees it afterwards.
            CComBSTR bstrCall;
            spMain->GetCall(m_mainMediaCalls, &bstrCall);
            m_transcript.Detail("main media control: " + N(bstrCall.Str()));
        }
    }
    CComPtr<IMediaCtrlRecorder> spRecorder = MediaRecorder();
    // This return leaves the whole function, so the kinohall control must stay the last source; a
    // block added below it would be skipped whenever there is no recorder.
    if (!spRecorder)
        return;
    LONG count = 0;
    spRecorder->GetCallCount(&count);
    for (; m_mediaCalls < count; ++m_mediaCalls) {
        CComBSTR bstrCall;
        spRecorder->GetCall(m_mediaCalls, &bstrCall);
        m_transcript.Detail("media control: " + N(bstrCall.Str()));
    }
}

} // namespace host
