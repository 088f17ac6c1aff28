// The host's statistics object (GetStatisticInst). Reports are fire and
// forget: callers ignore the results. UI thread.
#pragma once

#include "com/Unknown.h"

struct IStatistic : IUnknown
{
    // A text report of a kind; action reports use kind 2.
    virtual HRESULT Report(LONG lKind, LPCWSTR pszText) = 0;
    virtual HRESULT ReportEvent(LPCWSTR pszPage, LPCWSTR pszModule, LPCWSTR pszArea, LPCWSTR pszElement,
                                LPCWSTR pszAction, LPCWSTR pszExtra) = 0;
    // The same six texts and a sequence number as decimal text.
    virtual HRESULT ReportEventSeq(LPCWSTR pszPage, LPCWSTR pszModule, LPCWSTR pszArea, LPCWSTR pszElement,
                                   LPCWSTR pszAction, LPCWSTR pszExtra, LPCWSTR pszSeq) = 0;
};
KH_DECLARE_IID(IStatistic, "{9A4C1E2B-7D3F-4B65-8C21-5E0F6A9B3D47}");

constexpr LONG kStatisticKindAction = 2;
