// Test and demo-host side of the feedback and report helpers (BusinessFeedback.h).
#pragma once

#include "com/Types.h"

#include <map>
#include <string>
#include <vector>

namespace businesscontrol {

struct RecordedBusinessCall
{
    std::u16string function; // "OpenFeedbackWindow", "RunUploadLogProcess", "VideoReportEventSafety"
    LONG lValue = 0;         // the kind (feedback, report) or the flag (upload)
    std::u16string text;     // the source (feedback), the module (upload), the event (report)
    std::map<std::u16string, std::u16string> values;
};

std::vector<RecordedBusinessCall> RecordedBusinessCalls();
void ClearBusinessCalls();

} // namespace businesscontrol
