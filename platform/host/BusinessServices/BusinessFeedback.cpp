/*
 * Turns feedback, log upload and event report calls into uniform records that the control side can
 * read back or clear. Each entry point flattens its arguments into a name, a number, a text and a
 * map, and one lock guards the shared list.
 */
#include "BusinessServices/BusinessFeedback.h"
#include "BusinessServices/BusinessFeedbackControl.h"
#include "log/Recording.h"

#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Returns a bare reference, so callers must hold Lock() for as long as they use it.
std::vector<businesscontrol::RecordedBusinessCall>& Calls()
{
    static std::vector<businesscontrol::RecordedBusinessCall> s_calls;
    return s_calls;
}

void Record(businesscontrol::RecordedBusinessCall call)
{
    std::lock_guard guard(Lock());
    Calls().push_back(std::move(call));
    records::Keep(Calls());
}

// A std::u16string must not be built from a null pointer, so null becomes an empty text.
std::u16string Text(LPCWSTR psz)
{
    return psz ? std::u16string(psz) : std::u16string();
}

} // namespace

namespace business {

void OpenFeedbackWindow(const OpenFeedbackWindowParams& params)
{
    // Any non-zero flag is recorded as "1", so 5 and 1 look the same afterwards.
    Record({u"OpenFeedbackWindow",
            params.lKind,
            params.strSource,
            {{u"text", params.strText},
             {u"mode", params.strMode},
             {u"flag", std::u16string(1, char16_t(u'0' + (params.lFlag ? 1 : 0)))},
             {u"extra", params.strExtra}}});
}

// The unnamed arguments, the window and three numbers, do not reach the record.
void RunUploadLogProcess(HWND, LONG lFlag, LPCWSTR pszModule, LONG, LPCWSTR pszSource, LONG,
                         LPCWSTR pszFunction, LONG, LPCWSTR pszText1, LPCWSTR pszText2)
{
    Record({u"RunUploadLogProcess",
            lFlag,
            Text(pszModule),
            {{u"source", Text(pszSource)},
             {u"function", Text(pszFunction)},
             {u"text1", Text(pszText1)},
             {u"text2", Text(pszText2)}}});
}

void VideoReportEventSafety(LONG lKind, LPCWSTR pszEvent,
                            const std::map<std::u16string, std::u16string>& params)
{
    Record({u"VideoReportEventSafety", lKind, Text(pszEvent), params});
}

} // namespace business

namespace businesscontrol {

std::vector<RecordedBusinessCall> RecordedBusinessCalls()
{
    std::lock_guard guard(Lock());
    // Returns a copy made under the lock, which later calls do not change.
    return Calls();
}

void ClearBusinessCalls()
{
    std::lock_guard guard(Lock());
    Calls().clear();
}

} // namespace businesscontrol
