#include "nuvaro-host/PointerSteps.h"

#include "com/ComPtr.h"
#include "kp/KPStateView.h"
#include "win/WindowManager.h"

namespace host {

bool IsPointerVerb(const std::string& verb)
{
    return verb == "hover-video";
}

const char* PointerVerbsHelp()
{
    return "hover-video";
}

void RunPointerStep(const std::string& verb, CTranscript& transcript)
{
    transcript.Step("pointer over the video");
    (void)verb;
    CComPtr<IKPElement> area;
    for (auto& w : kp::inspect::Windows())
        if ((area = kp::inspect::FindByName(w, u"PlayerAreaContainer")))
            break;
    CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(area.p);
    RECT r{};
    if (!frame || FAILED(frame->GetScreenRect(&r)) || r.right <= r.left || r.bottom <= r.top) {
        transcript.Detail("no video area is shown");
        return;
    }
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetCursorPos(pt.x, pt.y);
    kp::input::SetHover(area);
    // The move itself, in screen and in window coordinates, as the framework reports it.
    tagBaseArg move;
    move.uMsg = KPMsg_MouseMove;
    kp::msg::SetWord(&move, 1, pt.x);
    kp::msg::SetWord(&move, 2, pt.y);
    HWND hHost = nullptr;
    frame->GetHostHwnd(&hHost);
    if (hHost)
        ScreenToClient(hHost, &pt);
    kp::msg::SetWord(&move, 3, pt.x);
    kp::msg::SetWord(&move, 4, pt.y);
    kp::input::DeliverMessage(area, &move);
}

} // namespace host
