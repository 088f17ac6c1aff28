/*
 * Works the right panel through its side button and the brief page inside it through a page call.
 * The panel's content can sit in the player window or in a side panel window, so the helpers look
 * it up at each use and keep no pointers. NoteRightPanelTrace records the page's navigation count
 * when the page reports ready, and WatchProgramme waits for that record to match before it calls a
 * page on the real engine. Trace lines must therefore reach NoteRightPanelTrace while the page
 * loads, or that wait runs out. Success of the call is judged by a new entry in the host's
 * recorded command URLs.
 */
#include "nuvaro-host/RightPanelSteps.h"
#include "nuvaro-host/StepInput.h"

#include "HostApi/HostApiControl.h"
#include "com/Bstr.h"
#include "core/Utf.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "kp/KPWeb.h"
#include "kp/KPWebDriver.h"
#include "win/WindowManager.h"

#include <json/json.h>

namespace host {
namespace {

// Deadlines only: a browser on a loaded machine takes seconds for what takes milliseconds.
constexpr uint64_t kPageAnswerMs = 30000;
constexpr uint64_t kPageReadyMs = 60000;
constexpr uint64_t kSidePanelMs = 30000;

// The right panel traces the brief page's ready call with these words.
constexpr std::u16string_view kReadyTrace = u"[CRightPanelBrowser::CallHandler]OnReady";
// How many navigations the brief page had when it last said it was ready.
size_t g_readyAtNavigations = size_t(-1);

// Accepts null, which counts as not shown; the callers below rely on this after lookups that may
// fail.
bool Shown(IKPElement* e)
{
    return e && kp::inspect::Describe(e).actualVisible;
}

// The right panel's web element, in whichever window its frame is now.
CComPtr<IKPElement> BriefPage()
{
    // Just the direct children of the frame are tried, and the first web element wins; without a
    // frame or such a child the result is null.
    if (CComPtr<IKPElement> frame = FindInWindows(u"RightPanelBrowserFrameBrowser"))
        for (auto& child : kp::inspect::Children(frame))
            if (kp::web::IsWebElement(child))
                return child;
    return nullptr;
}

// In full screen the panel's content lives in the side panel window.
CComPtr<IKPElement> SidePanel()
{
    return WindowWith(u"RightPanelDlg");
}

// The side panel window existing is not enough: the content counts as being there once the window
// holds the element RightPanel.
bool InSidePanel()
{
    CComPtr<IKPElement> side = SidePanel();
    return side && kp::inspect::FindByName(side, u"RightPanel");
}

// In full screen the player's window covers its monitor.
bool FillsTheMonitor(IKPElement* player)
{
    HWND hWnd = nullptr;
    if (CComQIPtr<IKPFrame> frame{player})
        frame->GetHostHwnd(&hWnd);
    RECT r{};
    MONITORINFO monitor{};
    return hWnd && GetWindowRect(hWnd, &r) &&
           GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor) &&
           EqualRect(&r, &monitor.rcMonitor);
}

// What "open" means depends on where the content sits: in the side panel it is that window being
// shown, in the player window it is the element RightPanelWrapper being shown. Without a player
// window the panel counts as closed.
bool IsOpen()
{
    if (InSidePanel())
        return Shown(SidePanel());
    CComPtr<IKPElement> player = WindowWith(u"PlayerAreaContainer");
    return player && Shown(kp::inspect::FindByName(player, u"RightPanelWrapper"));
}

// An element that does not offer IKPFrame prints as (0, 0) - (0, 0), since the rectangle keeps its
// zeros.
std::string RectText(IKPElement* e)
{
    RECT r{};
    if (CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(e))
        frame->GetScreenRect(&r);
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// Reads one value from a URL's query, trying the key after "?" first and after "&" second. For
// "page?a=1&vid=42" and the key vid, "?vid=" is not found, "&vid=" is, and the result is 42. A
// missing key gives an empty string, and the value is not percent-decoded.
std::string QueryValue(const std::u16string& url, std::u16string_view key)
{
    const std::u16string needle = u"?" + std::u16string(key) + u"=";
    size_t at = url.find(needle);
    if (at == std::u16string::npos)
        at = url.find(u"&" + std::u16string(key) + u"=");
    if (at == std::u16string::npos)
        return std::string();
    // Both search texts have the same length, so the size of the first one fits whichever matched.
    at += needle.size();
    // When no further "&" follows, find returns npos; the count is then still huge, and substr
    // cuts it at the end of the string.
    return core::ToUtf8(url.substr(at, url.find(u'&', at) - at));
}

// A page on the engine is ready once it has said so since its latest navigation.
bool IsReady(IKPElement* web)
{
    // The record starts as the largest size_t, which no real count equals, so no page is ready
    // before its first ready trace. A page that reported ready at 2 navigations is ready until a
    // third makes it 3 against 2, and becomes ready again with its next report.
    return web && kp::web::State(web).navigations.size() == g_readyAtNavigations;
}

// Takes one of two roads. With a real engine it waits for readiness, calls the page's function
// watchProgramme and then waits for a host command; with a scripted page it makes the CallHandler
// call itself and prints the answer. Both need a page with an address, and about:blank does not
// count as one.
void WatchProgramme(CTranscript& transcript, const std::function<void(uint64_t)>& wait)
{
    CComPtr<IKPElement> web = BriefPage();
    const kp::web::WebState state = web ? kp::web::State(web) : kp::web::WebState{};
    if (!web || state.url.empty() || state.url == u"about:blank") {
        transcript.Step("the brief page's watch button");
        transcript.NotDone("no brief page is open: open a room first");
        return;
    }
    // Taken before the page is called, so it doubles as the index of the first new command: with 4
    // URLs recorded, the wait ends once there are 5, and entry [4] is printed.
    const size_t before = hostapicontrol::RecordedCommandUrls().size();
    if (state.hasEngine) {
        // The page's own button: its script makes the bridge call, once the page has loaded.
        transcript.Step("click the brief page's watch button (the page calls CallHandler \"play\")");
        if (!WaitUntil([&] { return IsReady(web); }, kPageReadyMs, wait)) {
            transcript.NotDone("the brief page did not say it is ready within " +
                               std::to_string(kPageReadyMs / 1000) + " s");
            return;
        }
        transcript.Detail("the brief page has loaded (it called OnReady)");
        // The page runs the function later: what it did shows as the command the host gets.
        CComVariant result;
        // Stands when the web element offers neither interface, so that case takes the same
        // failure path as a call that failed.
        HRESULT hr = E_NOINTERFACE;
        const char* what = "IKPWebControl::CallPageFunction(watchProgramme)";
        if (CComQIPtr<IKPWebControl> legacy{web}) {
            hr = legacy->CallPageFunction(CComBSTR(u"watchProgramme"), 0, nullptr, &result);
        } else if (CComQIPtr<IKPWebkit3> view{web}) {
            // The label has to change together with the interface, because the transcript names
            // the call by it.
            what = "IKPWebkit3::CallJSFunction(watchProgramme)";
            hr = view->CallJSFunction(CComBSTR(u"watchProgramme"), 0, nullptr, &result);
        }
        if (FAILED(transcript.Result(what, hr, "the page runs it when its script gets to it"))) {
            transcript.NotDone("the page's function could not be called");
            return;
        }
        const auto commandCame = [&] { return hostapicontrol::RecordedCommandUrls().size() > before; };
        if (!WaitUntil(commandCame, kPageAnswerMs, wait))
            transcript.NotDone("the page's call brought the host no command within " +
                               std::to_string(kPageAnswerMs / 1000) + " s");
        else
            transcript.Detail("the page's call gave the host the command " +
                              core::ToUtf8(hostapicontrol::RecordedCommandUrls()[before]));
        return;
    }
    // A scripted page: the host makes the call the page's button would make.
    Json::Value params(Json::objectValue);
    // An address without vid leaves this empty, and the call is still made, with nothing after
    // "videoid=".
    const std::string vid = QueryValue(state.url, u"vid");
    params["expansion"] = "videoid=" + vid;
    params["vid"] = vid;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    // The same text goes into the Step line and into the call, so the transcript shows exactly
    // what is passed.
    const std::string json = Json::writeString(writer, params);
    transcript.Step("the brief page's watch button (scripted page): CallHandler(\"play\", " + json + ")");
    kp::web::PageCallResult r = kp::web::CallFromPage(
        web, u"CallHandler", {kp::web::PageText(u"play"), kp::web::PageText(core::FromUtf8(json))});
    // Just a text answer is printed; another type of value shows as "no answer".
    transcript.Detail("the page gets " + (r.value.type == kp::web::PageValue::Type::Text
                                              ? core::ToUtf8(r.value.text)
                                              : std::string("no answer")));
}

} // namespace

// Stores a navigation count instead of a flag, so a later navigation makes the page unready with
// no reset needed. Lines without the ready words are ignored, and when no web element is found the
// earlier count stays.
void NoteRightPanelTrace(const std::u16string& line)
{
    if (line.find(kReadyTrace) == std::u16string::npos)
        return;
    if (CComPtr<IKPElement> web = BriefPage())
        g_readyAtNavigations = kp::web::State(web).navigations.size();
}

void RegisterRightPanelPictures()
{
    // Two sides times three looks give six paths, for example "right" and "_hover.svg" make
    // platformres:side_btn\right_hover.svg.
    for (const char16_t* side : {u"right", u"left"})
        for (const char16_t* look : {u"_normal.svg", u"_hover.svg", u"_click.svg"})
            kp::SetImageSize(std::u16string(u"platformres:side_btn\\") + side + look, SIZE{24, 64});
}

StepTable RightPanelSteps()
{
    static const StepSyntax steps[] = {
        {"right-panel", StepArg::Choice, "right-panel open|close",
         "the side button opens or closes the right panel (in full screen: slides the side panel)",
         "open|close"},
        {"watch-programme", StepArg::None, "watch-programme",
         "click the brief page's watch button (a page call)"},
    };
    return steps;
}

void RunRightPanelStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                       const std::function<void(uint64_t)>& wait)
{
    if (verb == "watch-programme") {
        WatchProgramme(transcript, wait);
        return;
    }
    // Just right-panel is left here, and an argument other than "open" means close.
    const bool open = arg == "open";
    CComPtr<IKPElement> player = WindowWith(u"PlayerAreaContainer");
    const bool side = player && FillsTheMonitor(player);
    transcript.Step(
        std::string(open ? "open" : "close") + " the right panel with the side button" +
        (side ? " (full screen: the side panel slides " + std::string(open ? "in)" : "out)") : ""));
    // Tested after the Step line, so that the NotDone line stands under the step it belongs to.
    if (!player) {
        transcript.NotDone("no player window yet");
        return;
    }
    // Has to come before IsOpen: without a side panel window, IsOpen would judge by the wrapper in
    // the player window.
    if (side && !SidePanel()) {
        transcript.Detail("the player makes its side panel a second after it opens: waiting for it");
        if (!WaitUntil([] { return SidePanel() != nullptr; }, kSidePanelMs, wait)) {
            transcript.NotDone("the player made no side panel");
            return;
        }
    }
    // The same button opens and closes, so it is clicked just when the state differs from the
    // wish; a second "open" in a row would otherwise close the panel.
    if (IsOpen() == open) {
        transcript.Detail(std::string("the right panel is already ") + (open ? "open" : "closed"));
        return;
    }
    // The pointer over the picture brings the side button; then it goes onto the button.
    MoveOver(kp::inspect::FindByName(player, u"PlayerAreaContainer"));
    // Looked up after the pointer move, since the move is what brings the button; Shown also
    // handles a lookup that found nothing.
    CComPtr<IKPElement> button = FindInWindows(u"RightSlideButton");
    if (!Shown(button)) {
        transcript.NotDone("the side button did not show");
        return;
    }
    Click(button);
}

void PrintRightPanel(CTranscript& transcript)
{
    CComPtr<IKPElement> player = WindowWith(u"PlayerAreaContainer");
    if (!player) {
        transcript.Detail("right panel: no player window");
        return;
    }
    // Follows the same split as IsOpen, so the printed place and the open state agree with what
    // the right-panel step acts on.
    if (InSidePanel()) {
        CComPtr<IKPElement> side = SidePanel();
        transcript.Detail("right panel: in the side panel, " +
                          (Shown(side) ? "slid in at " + RectText(side) : std::string("slid out")));
    } else {
        CComPtr<IKPElement> wrapper = kp::inspect::FindByName(player, u"RightPanelWrapper");
        transcript.Detail("right panel: in the player window, " +
                          (Shown(wrapper) ? "open at " + RectText(wrapper) : std::string("closed")));
    }
    CComPtr<IKPElement> web = BriefPage();
    if (!web) {
        transcript.Detail("brief page: no web view");
        return;
    }
    // Taken once, so the address, the navigation count and the engine word in the line come from
    // the same reading.
    const kp::web::WebState state = kp::web::State(web);
    transcript.Detail("brief page: " + (state.url.empty() ? std::string("none") : core::ToUtf8(state.url)) +
                      " (" + std::to_string(state.navigations.size()) + " navigations, " +
                      (state.hasEngine ? "real engine" : "scripted") + ")");
}

} // namespace host
