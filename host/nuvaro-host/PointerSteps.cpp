/*
 * Moves the pointer onto the video area, found by its element name, or reports that none is shown.
 */
#include "nuvaro-host/PointerSteps.h"

#include "kp/KPStateView.h"
#include "nuvaro-host/StepInput.h"

namespace host {

StepTable PointerSteps()
{
    static const StepSyntax steps[] = {
        {"hover-video", StepArg::None, "hover-video",
         "the pointer onto the video (in full screen the control bars show)"},
    };
    return steps;
}

void RunPointerStep(const std::string& verb, CTranscript& transcript)
{
    (void)verb; // the one pointer step
    transcript.Step("pointer over the video");
    CComPtr<IKPElement> area = FindInWindows(u"PlayerAreaContainer");
    // A missing area gives a zero rectangle, so the test below covers both no element and an
    // element without size.
    const RECT r = area ? kp::inspect::Describe(area).screenRect : RECT{};
    if (r.right <= r.left || r.bottom <= r.top) {
        transcript.NotDone("no video area is shown");
        return;
    }
    MoveOver(area);
}

} // namespace host
