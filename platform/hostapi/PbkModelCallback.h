// IPbkModelCallback: the completion interface of the host's data requests.
// A data service holds the callback it was given and calls it once per request,
// later, on the UI thread. Of the six values the second is the result code
// (0 = success) and the fifth the request id that the request call returned.
#pragma once

#include "com/Unknown.h"

struct IPbkModelCallback : IUnknown
{
    virtual HRESULT OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2, UINT uRequestId,
                                    UINT uParam3) = 0;
};
KH_DECLARE_IID(IPbkModelCallback, "{5EFA17F1-389F-4AF0-99C1-9BA62EDE1D0E}");
