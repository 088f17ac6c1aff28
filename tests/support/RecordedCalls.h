// Reads of what a host media control recorded (IMediaCtrlRecorder): its calls
// as text and its ExecCommand ids, in order; and its events fired to the sinks.
// Each takes the control through any of its interfaces and fails the running
// test when nothing records behind it, so a missing control never reads as
// "no calls". Header only: suites that do not link kh_test_support use it too.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Variant.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace khtest {

inline CComQIPtr<IMediaCtrlRecorder> RecorderOf(IUnknown* pCtrl)
{
    CComQIPtr<IMediaCtrlRecorder> spRec(pCtrl);
    if (!spRec)
        ADD_FAILURE() << "no call recorder behind this media control";
    return spRec;
}

// Every recorded call, or only those that start with prefix.
inline std::vector<std::u16string> RecordedCalls(IUnknown* pCtrl, std::u16string_view prefix = {})
{
    std::vector<std::u16string> out;
    auto spRec = RecorderOf(pCtrl);
    LONG n = 0;
    if (!spRec || FAILED(spRec->GetCallCount(&n)))
        return out;
    for (LONG i = 0; i < n; ++i) {
        CComBSTR call;
        spRec->GetCall(i, &call);
        if (call.View().starts_with(prefix))
            out.emplace_back(call.View());
    }
    return out;
}

// How many recorded calls read exactly call.
inline size_t CountRecordedCalls(IUnknown* pCtrl, std::u16string_view call)
{
    size_t n = 0;
    for (const auto& c : RecordedCalls(pCtrl))
        n += c == call;
    return n;
}

// The newest recorded call; empty when there is none.
inline std::u16string LastRecordedCall(IUnknown* pCtrl)
{
    auto calls = RecordedCalls(pCtrl);
    return calls.empty() ? std::u16string() : calls.back();
}

inline std::vector<UINT> RecordedCommands(IUnknown* pCtrl)
{
    std::vector<UINT> out;
    auto spRec = RecorderOf(pCtrl);
    LONG n = 0;
    if (!spRec || FAILED(spRec->GetCommandCount(&n)))
        return out;
    for (LONG i = 0; i < n; ++i) {
        UINT id = 0;
        spRec->GetCommand(i, &id);
        out.push_back(id);
    }
    return out;
}

// Forgets what both process-wide media controls (the cinema's and the main
// player's) recorded; one that does not exist yet is skipped.
inline void ResetMediaCtrlRecords()
{
    for (IUnknown* p :
         {static_cast<IUnknown*>(NU_GetKinohallMediaCtrl()), static_cast<IUnknown*>(NU_GetMainMediaCtrl())})
        if (CComQIPtr<IMediaCtrlRecorder> spRec{p})
            spRec->Reset();
}

// Fires one event to every sink the control has; arguments in natural order
// (the recorder takes them last first, as Invoke does).
inline void FireCtrlEvent(IUnknown* pCtrl, DISPID dispid, const std::vector<CComVariant>& args)
{
    auto spRec = RecorderOf(pCtrl);
    if (!spRec)
        return;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS dp{};
    dp.rgvarg = reversed.empty() ? nullptr : reversed.data();
    dp.cArgs = static_cast<UINT>(reversed.size());
    spRec->FireEvent(dispid, &dp);
}

} // namespace khtest
