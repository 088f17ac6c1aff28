/*
 * Opens the player's settings panel by resting the pointer on its button, clicks elements in it by
 * name, and prints its contents as text rows. The panel is searched for at each use, so no pointer
 * to it is kept between steps, and settings-click needs a panel that is already open. Printing
 * goes from page to row to control: PrintSettingsPanel picks the shown pages, Describe gathers a
 * row's title and controls by recursion, and ValueOf words the state of one control.
 */
#include "nuvaro-host/SettingsSteps.h"
#include "nuvaro-host/StepInput.h"

#include "BusinessServices/BusinessServices.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"

namespace host {
namespace {

// The first is a limit on waiting for the panel; the second is a plain pause after a click, with
// no condition that could end it early.
constexpr uint64_t kPanelOpenMs = 1000;
constexpr uint64_t kClickEffectMs = 150;

// Accepts either of two window names and returns the first match, shown or not, so callers test
// Shown as well.
CComPtr<IKPElement> Panel()
{
    for (auto& w : kp::inspect::Windows()) {
        const auto info = kp::inspect::Describe(w);
        if (info.name == u"PlayerSetting" || info.name == u"PlayerSettingHighQuality")
            return CComPtr<IKPElement>(w.p);
    }
    return nullptr;
}

// Null counts as not shown, which lets Panel() and name lookups be tested directly.
bool Shown(IKPElement* e)
{
    return e && kp::inspect::Describe(e).actualVisible;
}

std::string U8(const std::u16string& s)
{
    return core::ToUtf8(s);
}

// One control's value as a user reads it.
std::string ValueOf(IKPElement* e)
{
    const auto info = kp::inspect::Describe(e);
    // The name comes first, then a part that depends on the kind: a slider named S at 30 with the
    // range 0 to 100 gives "S at 30 of 0..100". A button with fewer than two states is no switch
    // and falls through to its text, if it has one.
    std::string out = U8(info.name);
    if (info.kind == "Button" && info.stateCount >= 2)
        out += info.checkState ? " on" : " off";
    else if (info.kind == "RadioButtonGroup") {
        std::u16string selected;
        if (CComQIPtr<IKPRadioButtonGroup> g{e}) {
            CComBSTR name;
            g->GetSelectedName(&name);
            selected = BstrView(name);
        }
        std::string items;
        for (auto& child : kp::inspect::Children(e)) {
            const auto c = kp::inspect::Describe(child);
            if (c.hidden)
                continue;
            // The choice is matched by the child's name but printed by its text: texts A, B and C
            // with B selected give "A [B] C".
            const bool chosen = c.name == selected;
            items += std::string(items.empty() ? "" : " ") + (chosen ? "[" : "") + U8(c.text) +
                     (chosen ? "]" : "");
        }
        out += ": " + items;
    } else if (info.kind == "Slider")
        out += " at " + std::to_string(info.sliderPos) + " of " + std::to_string(info.sliderMin) + ".." +
               std::to_string(info.sliderMax);
    else if (!info.text.empty())
        out += " \"" + U8(info.text) + "\"";
    // Applies to each kind of control, after its value.
    if (!info.enabled)
        out += " (disabled)";
    return out;
}

// The row's title and its controls, depth first.
void Describe(IKPElement* row, std::string& line)
{
    for (auto& child : kp::inspect::Children(row)) {
        const auto c = kp::inspect::Describe(child);
        if (c.hidden) {
            // A switch the page hides (the skip switch for a video without head or tail points).
            if (c.kind == "Button" && c.stateCount >= 2)
                line += " " + U8(c.name) + " hidden";
            // Nothing below a hidden child is visited, so its controls do not appear in the row.
            continue;
        }
        // The first Static becomes the title, and just while the line is empty. The line is passed
        // by reference down the recursion, so a title found in a nested container also counts for
        // the siblings after it. A Static with "Value" in its name is a reading and is handled
        // below.
        if (c.kind == "Static" && line.empty() && c.name.find(u"Value") == std::u16string::npos) {
            line = U8(c.text) + ":";
            continue;
        }
        if (c.kind == "Button" || c.kind == "RadioButtonGroup" || c.kind == "Slider" ||
            (c.kind == "Static" && c.name.find(u"Value") != std::u16string::npos)) {
            line += " " + ValueOf(child);
            // ValueOf has already covered the control, including the items of a radio group, so
            // its children are not walked again.
            continue;
        }
        // Other kinds are treated as containers and searched; these two add nothing to the line.
        if (c.kind != "CheckButton" && c.kind != "ImageStatic")
            Describe(child, line);
    }
}

} // namespace

StepTable SettingsSteps()
{
    static const StepSyntax steps[] = {
        {"settings", StepArg::None, "settings", "the pointer onto the settings button until the panel opens"},
        {"settings-click", StepArg::Name, "settings-click NAME", "click the settings panel's element NAME"},
    };
    return steps;
}

void RunSettingsStep(const std::string& verb, const std::string& arg, CTranscript& transcript,
                     const HostWait& wait)
{
    if (verb == "settings") {
        CComPtr<IKPElement> button = FindInWindows(u"Btn_PlayConfig");
        transcript.Step("pointer on the control bar's settings button");
        if (!button || !Shown(button)) {
            transcript.NotDone("no settings button is shown: open the cinema first");
            return;
        }
        PointAt(button);
        // The panel opens a moment after the pointer comes to rest.
        if (!WaitUntil([] { return Shown(Panel()); }, kPanelOpenMs, wait))
            transcript.NotDone("the settings panel did not open");
        else if (business::GetCommonInfo(u"player_language", u"").empty())
            transcript.Detail("the host holds no language versions of this video (common info "
                              "player_language is empty): the panel's language parser refuses the empty "
                              "text (in the trace) and offers 默认语言");
        return;
    }
    CComPtr<IKPElement> panel = Panel();
    transcript.Step("click " + arg + " in the settings panel");
    if (!panel || !Shown(panel)) {
        transcript.NotDone("the settings panel is not open: run the step settings first");
        return;
    }
    // The search starts at the panel, so an element of the same name in another window is not hit.
    CComPtr<IKPElement> target = kp::inspect::FindByName(panel, core::FromUtf8(arg));
    // An element that exists but is not shown, such as one on a page that is not in front, is
    // refused like an unknown name.
    if (!target || !Shown(target)) {
        transcript.NotDone("the panel shows no element named " + arg);
        return;
    }
    Click(target);
    wait(kClickEffectMs); // what the click posts (to the host's daemon window) arrives
}

void PrintSettingsPanel(CTranscript& transcript)
{
    CComPtr<IKPElement> panel = Panel();
    if (!panel || !Shown(panel)) {
        transcript.Detail("settings panel: closed");
        return;
    }
    const std::u16string title = kp::inspect::Describe(kp::inspect::FindByName(panel, u"staticTitle")).text;
    transcript.Detail("settings panel \"" + U8(title) + "\":");
    // A page that is absent or not shown is skipped; the rows of a shown page are the direct
    // children of its stack panel.
    for (const char16_t* page : {u"frmMain", u"frmMainHighQuality", u"frmDanmu"}) {
        CComPtr<IKPElement> root = kp::inspect::FindByName(panel, page);
        if (!Shown(root))
            continue;
        CComPtr<IKPElement> stack = kp::inspect::FindByName(root, u"stackpanelLayoutHelper");
        for (auto& row : kp::inspect::Children(stack)) {
            if (kp::inspect::Describe(row).hidden)
                continue;
            // Fresh for each row, because Describe takes an empty line to mean that no title has
            // been found yet.
            std::string line;
            Describe(row, line);
            transcript.Detail("  " + U8(kp::inspect::Describe(row).name) + " | " + line);
        }
    }
}

} // namespace host
