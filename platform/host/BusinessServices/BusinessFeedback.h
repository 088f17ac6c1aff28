// Stand-in of the host business library's feedback and report helpers: the
// feedback window, the log upload process and the safe video event report.
// Each call is recorded (BusinessFeedbackControl.h) rather than acted on.
// Thread-safe.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>

namespace business {

struct OpenFeedbackWindowParams
{
    LONG lKind = 0;
    std::u16string strSource; // "columnplayer_<vid>" ...
    std::u16string strText;   // what the user saw
    std::u16string strMode;   // "default old mode" ...
    LONG lFlag = 0;
    std::u16string strExtra;
};

void OpenFeedbackWindow(const OpenFeedbackWindowParams& params);

// Starts the host's log upload for the calling module and source place.
void RunUploadLogProcess(HWND hWnd, LONG lFlag, LPCWSTR pszModule, LONG lLevel, LPCWSTR pszSource, LONG lLine,
                         LPCWSTR pszFunction, LONG lReserved, LPCWSTR pszText1, LPCWSTR pszText2);

// One named event with its parameters; lKind is the report channel (100 the video report).
void VideoReportEventSafety(LONG lKind, LPCWSTR pszEvent,
                            const std::map<std::u16string, std::u16string>& params);

} // namespace business
