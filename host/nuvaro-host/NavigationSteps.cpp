/*
 * Carries out the room navigation steps of a script by finding elements in the live windows by
 * name and sending them pointer moves and clicks. RunNavigationStep splits on the verb: the two
 * programme steps need a programme list that is already open, normally through an earlier
 * hover-tab, and the other three need the room bar. Positions are resolved by Pick among the
 * children that are not hidden, so an index refers to what is shown at that moment. A step that
 * cannot go on leaves a Step line followed by a NotDone line and returns.
 */
#include "nuvaro-host/NavigationSteps.h"
#include "nuvaro-host/StepInput.h"

#include "com/ComPtr.h"
#include "core/Utf.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"

#include <cstdlib>

namespace host {
namespace {

// The shown children of a row, left to right.
std::vector<CComPtr<IKPElement>> ShownChildren(IKPElement* row)
{
    std::vector<CComPtr<IKPElement>> out;
    // A failed lookup by name arrives here as null and yields an empty row, which Pick then
    // reports as 0 shown.
    if (!row)
        return out;
    // Hidden children are dropped before anything is counted: with children A, hidden B and C,
    // position 1 means C.
    for (auto& child : kp::inspect::Children(row))
        if (!kp::inspect::Describe(child).hidden)
            out.push_back(child);
    return out;
}

// Returns the text of the element named label as UTF-8, or an empty string when there is none, so
// callers can build a line without a check.
std::string Text(IKPElement* element, std::u16string_view label)
{
    auto e = kp::inspect::FindByName(element, label);
    const std::u16string t = e ? kp::inspect::Describe(e).text : std::u16string();
    return core::ToUtf8(t);
}

// Resolves a step's position to an element. On failure it writes both the Step and the NotDone
// line, so a caller that gets null just returns; on success it writes nothing and the caller owes
// the Step line. With 3 room tabs, positions 0 to 2 are valid, and 3 gives "no room tab 3 is shown
// (3 shown)".
CComPtr<IKPElement> Pick(const std::vector<CComPtr<IKPElement>>& items, const std::string& verb,
                         const std::string& arg, const char* what, CTranscript& transcript)
{
    const size_t index = std::strtoul(arg.c_str(), nullptr, 10);
    if (index >= items.size()) {
        transcript.Step(verb + " " + arg);
        transcript.NotDone(std::string("no ") + what + " " + arg + " is shown (" +
                           std::to_string(items.size()) + " shown)");
        return nullptr;
    }
    return items[index];
}

// Null counts as not shown, so the result of a lookup can be passed in unchecked.
bool Shown(IKPElement* e)
{
    return e && kp::inspect::Describe(e).actualVisible;
}

// Null stands both for no list window and for one that is not visible, so callers need a single
// test for "open".
CComPtr<IKPElement> OpenProgrammeList()
{
    CComPtr<IKPElement> list = FindInWindows(u"MovieListTipsWnd");
    return list && kp::inspect::Describe(list).visible ? list : nullptr;
}

// The rooms of the tabs shown, left to right (unused tabs carry no room).
std::string TabsShown(IKPElement* bar)
{
    std::string rooms;
    int count = 0;
    for (auto& tab : ShownChildren(kp::inspect::FindByName(bar, u"FilterButtonStackPanel"))) {
        const std::u16string room = kp::inspect::Describe(tab).name;
        if (room.empty())
            continue;
        // The post-increment yields zero just for the first room, so the comma goes between
        // entries, and count ends as the number of rooms listed.
        rooms += std::string(count++ ? ", " : "") + core::ToUtf8(room) + " " + Text(tab, u"title");
    }
    return "room tabs shown (" + std::to_string(count) + "): " + rooms;
}

// Limits in milliseconds. HoverTab may use the first one twice, once per hover, so a tab that
// opens nothing costs up to 2 x 1000 ms before NotDone.
constexpr uint64_t kListOpenMs = 1000;
constexpr uint64_t kPageArrivalMs = 2000;

// The pointer onto a room tab, until the programme list shows its rooms' programmes.
void HoverTab(IKPElement* tab, CTranscript& transcript, const HostWait& wait)
{
    PointAt(tab);
    if (WaitUntil([] { return OpenProgrammeList() != nullptr; }, kListOpenMs, wait))
        return;
    // The bar spends the first hover (and one a minute after it) on asking the host to
    // refresh the room, and opens nothing; a user's pointer comes by again.
    transcript.Detail("the first hover asked the host to refresh the room and opened no programme list; "
                      "the pointer leaves the tab and comes back");
    PointAway();
    // Even with 0 ms the wait function gets control between leaving and returning, which keeps the
    // two pointer moves apart.
    wait(0);
    PointAt(tab);
    if (!WaitUntil([] { return OpenProgrammeList() != nullptr; }, kListOpenMs, wait))
        transcript.NotDone("the programme list did not open");
}

// A page button of the room bar, clicked as a user does, until the tabs move.
void PageRooms(IKPElement* bar, const std::string& direction, CTranscript& transcript, const HostWait& wait)
{
    CComPtr<IKPElement> button =
        kp::inspect::FindByName(bar, direction == "left" ? u"Btn_Left" : u"Btn_Right");
    // A missing button gets a default-built info, so the rectangle can be read before the null
    // test; r refers into info and needs it to stay in scope.
    const kp::inspect::ElementInfo info = button ? kp::inspect::Describe(button) : kp::inspect::ElementInfo{};
    const RECT& r = info.screenRect;
    // A button without area has no point to click, so an empty rectangle is treated like a button
    // that is not shown.
    if (!Shown(button) || r.right <= r.left || r.bottom <= r.top) {
        transcript.NotDone("the room bar shows no " + direction + " page button");
        return;
    }
    if (!info.enabled) {
        transcript.NotDone("the " + direction + " page button is disabled: no rooms further " + direction);
        return;
    }
    // Taken before the click, because the wait compares against it: a change in the rooms, their
    // titles or their number counts as moved.
    const std::string before = TabsShown(bar);
    Click(button);
    // A further page of rooms may have to come from the catalogue first.
    if (!WaitUntil([&] { return TabsShown(bar) != before; }, kPageArrivalMs, wait))
        transcript.NotDone("the room tabs did not move");
    // Printed after a timeout too, so the transcript then shows the tabs that stayed.
    transcript.Detail(TabsShown(bar));
}

} // namespace

void RegisterNavigationPictures()
{
    for (const char16_t* path :
         {u"platformres:Kinohall\\page_prev_normal.svg", u"platformres:Kinohall\\page_prev_hover.svg",
          u"platformres:Kinohall\\page_next_normal.svg", u"platformres:Kinohall\\page_next_hover.svg"})
        kp::SetImageSize(path, SIZE{22, 45});
}

StepTable NavigationSteps()
{
    // Static, so the array outlives the call whether the returned table copies it or refers to it.
    static const StepSyntax steps[] = {
        {"hover-tab", StepArg::Index, "hover-tab N",
         "the pointer onto room tab N of the room bar, until the programme list opens"},
        {"click-tab", StepArg::Index, "click-tab N", "click room tab N"},
        {"rooms", StepArg::Choice, "rooms left|right", "page the room tabs (prints the tabs shown then)",
         "left|right"},
        {"programmes", StepArg::Choice, "programmes left|right", "page the open programme list",
         "left|right"},
        {"play-programme", StepArg::Index, "play-programme N",
         "click programme N in the open programme list"},
    };
    return steps;
}

void RunNavigationStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                       const HostWait& wait)
{
    if (verb == "programmes" || verb == "play-programme") {
        CComPtr<IKPElement> list = OpenProgrammeList();
        if (!list) {
            transcript.Step(verb + " " + arg);
            transcript.NotDone("the programme list is not open: hover a room tab first");
            return;
        }
        if (verb == "programmes") {
            transcript.Step("page the programme list " + arg);
            // The room bar has buttons of the same two names, so the search starts at the list and
            // not across the windows.
            Click(kp::inspect::FindByName(list, arg == "left" ? u"Btn_Left" : u"Btn_Right"));
            return;
        }
        auto cell = Pick(ShownChildren(kp::inspect::FindByName(list, u"MovieListStackPanel")), verb, arg,
                         "programme", transcript);
        if (!cell)
            return;
        // The labels are read before the click, so the line names the cell that was clicked even
        // if the click changes the list.
        transcript.Step("click programme " + arg + " (" + Text(cell, u"movieTime") + " " +
                        Text(cell, u"movieTitle") + ") in the programme list");
        Click(cell);
        return;
    }
    CComPtr<IKPElement> bar = FindInWindows(u"KinohallNavigationFrame");
    if (!bar) {
        transcript.Step(verb + " " + arg);
        transcript.NotDone("no navigation bar in the player window yet");
        return;
    }
    if (verb == "rooms") {
        transcript.Step("page the room tabs " + arg);
        PageRooms(bar, arg, transcript, wait);
        return;
    }
    auto tab = Pick(ShownChildren(kp::inspect::FindByName(bar, u"FilterButtonStackPanel")), verb, arg,
                    "room tab", transcript);
    if (!tab)
        return;
    const std::string room = Text(tab, u"title");
    // The other verbs have returned by now, so the else branch is click-tab.
    if (verb == "hover-tab") {
        transcript.Step("pointer over room tab " + arg + " (" + room + ")");
        HoverTab(tab, transcript, wait);
    } else {
        transcript.Step("click room tab " + arg + " (" + room + ")");
        Click(tab);
    }
}

} // namespace host
