#include "nuvaro-host/NavigationSteps.h"
#include "nuvaro-host/StepInput.h"

#include "com/ComPtr.h"
#include "core/Utf.h"
#include "kp/KPStateView.h"

#include <cstdlib>

namespace host {
namespace {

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

StepTable NavigationSteps()
{
    static const StepSyntax steps[] = {
        {"hover-tab", StepArg::Index, "hover-tab N", "the pointer onto room tab N of the room bar"},
        {"click-tab", StepArg::Index, "click-tab N", "click room tab N"},
        {"rooms", StepArg::Choice, "rooms left|right", "page the room tabs", "left|right"},
        {"programmes", StepArg::Choice, "programmes left|right", "page the open programme list",
         "left|right"},
        {"play-programme", StepArg::Index, "play-programme N",
         "click programme N in the open programme list"},
    };
    return steps;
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
