#include "nuvaro-host/NavigationSteps.h"

#include "com/ComPtr.h"
#include "core/Utf.h"
#include "kp/KPStateView.h"
#include "win/WindowManager.h"

#include <cstdlib>

namespace host {
namespace {

CComPtr<IKPElement> FindInWindows(std::u16string_view name)
{
    for (auto& w : kp::inspect::Windows())
        if (auto e = kp::inspect::FindByName(w, name))
            return e;
    return nullptr;
}

// The shown children of a row, left to right.
std::vector<CComPtr<IKPElement>> ShownChildren(IKPElement* row)
{
    std::vector<CComPtr<IKPElement>> out;
    if (!row)
        return out;
    for (auto& child : kp::inspect::Children(row))
        if (!kp::inspect::Describe(child).hidden)
            out.push_back(child);
    return out;
}

tagBaseArg MouseRecord(UINT id, IKPElement* element, POINT pt)
{
    tagBaseArg a;
    a.uMsg = id;
    kp::msg::SetWord(&a, 1, pt.x);
    kp::msg::SetWord(&a, 2, pt.y);
    HWND hHost = nullptr;
    if (CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(element))
        frame->GetHostHwnd(&hHost);
    if (hHost)
        ScreenToClient(hHost, &pt);
    kp::msg::SetWord(&a, 3, pt.x);
    kp::msg::SetWord(&a, 4, pt.y);
    return a;
}

POINT CenterOf(IKPElement* element)
{
    RECT r{};
    if (CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(element))
        frame->GetScreenRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void PointAt(IKPElement* element)
{
    const POINT c = CenterOf(element);
    SetCursorPos(c.x, c.y);
    kp::input::SetHover(element);
}

void Click(IKPElement* element)
{
    PointAt(element);
    const POINT c = CenterOf(element);
    tagBaseArg down = MouseRecord(KPMsg_LButtonDown, element, c);
    kp::input::DeliverMessage(element, &down);
    tagBaseArg up = MouseRecord(KPMsg_LButtonUp, element, c);
    kp::input::DeliverMessage(element, &up);
}

std::string Text(IKPElement* element, std::u16string_view label)
{
    auto e = kp::inspect::FindByName(element, label);
    const std::u16string t = e ? kp::inspect::Describe(e).text : std::u16string();
    return core::ToUtf8(t);
}

CComPtr<IKPElement> Pick(const std::vector<CComPtr<IKPElement>>& items, const std::string& arg,
                         const char* what, CTranscript& transcript)
{
    const size_t index = std::strtoul(arg.c_str(), nullptr, 10);
    if (index >= items.size()) {
        transcript.Detail(std::string("no ") + what + " " + arg + " is shown (" +
                          std::to_string(items.size()) + " shown)");
        return nullptr;
    }
    return items[index];
}

} // namespace

bool IsNavigationVerb(const std::string& verb)
{
    return verb == "hover-tab" || verb == "click-tab" || verb == "rooms" || verb == "programmes" ||
           verb == "play-programme";
}

bool IsNavigationArgument(const std::string& verb, const std::string& arg)
{
    if (verb == "rooms" || verb == "programmes")
        return arg == "left" || arg == "right";
    return !arg.empty() && arg.size() < 4 && arg.find_first_not_of("0123456789") == std::string::npos;
}

const char* NavigationVerbsHelp()
{
    return "hover-tab N, click-tab N, rooms left|right, programmes left|right, play-programme N";
}

void RunNavigationStep(const std::string& verb, const std::string& arg, CTranscript& transcript)
{
    if (verb == "programmes" || verb == "play-programme") {
        CComPtr<IKPElement> list = FindInWindows(u"MovieListTipsWnd");
        if (!list || !kp::inspect::Describe(list).visible) {
            transcript.Step(verb + " " + arg);
            transcript.Detail("the programme list is not open: hover a room tab first");
            return;
        }
        if (verb == "programmes") {
            transcript.Step("page the programme list " + arg);
            Click(kp::inspect::FindByName(list, arg == "left" ? u"Btn_Left" : u"Btn_Right"));
            return;
        }
        auto cell = Pick(ShownChildren(kp::inspect::FindByName(list, u"MovieListStackPanel")), arg,
                         "programme", transcript);
        if (!cell)
            return;
        transcript.Step("click programme " + arg + " (" + Text(cell, u"movieTime") + " " +
                        Text(cell, u"movieTitle") + ") in the programme list");
        Click(cell);
        return;
    }
    CComPtr<IKPElement> bar = FindInWindows(u"KinohallNavigationFrame");
    if (!bar) {
        transcript.Step(verb + " " + arg);
        transcript.Detail("no navigation bar in the player window yet");
        return;
    }
    if (verb == "rooms") {
        transcript.Step("page the room tabs " + arg);
        Click(kp::inspect::FindByName(bar, arg == "left" ? u"Btn_Left" : u"Btn_Right"));
        return;
    }
    auto tab = Pick(ShownChildren(kp::inspect::FindByName(bar, u"FilterButtonStackPanel")), arg, "room tab",
                    transcript);
    if (!tab)
        return;
    const std::string room = Text(tab, u"title");
    if (verb == "hover-tab") {
        transcript.Step("pointer over room tab " + arg + " (" + room + ")");
        PointAt(tab);
    } else {
        transcript.Step("click room tab " + arg + " (" + room + ")");
        Click(tab);
    }
}

} // namespace host
