// One page call as the page methods' rows see it (WebPageMethods.h): the
// page's arguments, the result to set and the view the call arrived in, with
// the result forms both bridges write. Lives for one call; UI thread only.
#pragma once

#include "web/WebPageMethods.h"

#include "com/Bstr.h"

#include <string>
#include <string_view>

struct IElementReporter;
struct IHostWebApi;

namespace webpage {

// The page's arguments: element 0 is the page's first.
class PageArgs
{
public:
    explicit PageArgs(DISPPARAMS* pArgs) : m_pArgs(pArgs) {}
    UINT Count() const { return m_pArgs && m_pArgs->rgvarg ? m_pArgs->cArgs : 0; }
    bool Exists() const { return m_pArgs != nullptr; }
    const VARIANT* At(UINT i) const { return i < Count() ? &m_pArgs->rgvarg[i] : nullptr; }
    bool IsText(UINT i) const { return At(i) && At(i)->vt == VT_BSTR; }
    bool IsInt(UINT i) const { return At(i) && At(i)->vt == VT_I4; }
    bool IsBool(UINT i) const { return At(i) && At(i)->vt == VT_BOOL; }
    bool IsNonEmptyText(UINT i) const { return IsText(i) && SysStringLen(At(i)->bstrVal) > 0; }
    std::u16string Text(UINT i) const { return IsText(i) ? std::u16string(BstrView(At(i)->bstrVal)) : u""; }
    BSTR Bstr(UINT i) const { return IsText(i) ? At(i)->bstrVal : nullptr; }
    LONG Int(UINT i) const { return IsInt(i) ? At(i)->lVal : 0; }
    bool Bool(UINT i) const { return IsBool(i) && At(i)->boolVal != VARIANT_FALSE; }
    bool AllTexts(UINT n) const
    {
        for (UINT i = 0; i < n; ++i)
            if (!IsText(i))
                return false;
        return true;
    }
    // Exactly one argument, a non-empty text.
    bool OneNonEmptyText() const { return Count() == 1 && IsNonEmptyText(0); }

private:
    DISPPARAMS* m_pArgs;
};

// The result forms; each does nothing without a result.
void SetTextResult(VARIANT* pResult, std::u16string_view text);
void SetNumberResult(VARIANT* pResult, LONG lValue);
// Takes bstrText over (freed without a result); null reads as the empty text.
void SetOwnedTextResult(VARIANT* pResult, BSTR bstrText);

struct PageCall
{
    IWebViewContext& context;
    PageArgs args;
    VARIANT* pResult;

    // The view's host web API, asked for once a call.
    IHostWebApi* Api()
    {
        if (!m_pApi)
            m_pApi = context.GetHostWebApi();
        return m_pApi;
    }
    void Text(std::u16string_view text) { SetTextResult(pResult, text); }
    void Number(LONG lValue) { SetNumberResult(pResult, lValue); }
    void Flag(bool bValue) { SetFlagResult(pResult, bValue); }
    // A number or a text of the host web API, when there is one and a result to set.
    void ApiNumber(HRESULT (IHostWebApi::*get)(LONG*));
    void ApiText(HRESULT (IHostWebApi::*get)(BSTR*));
    // A text of the process shared context's element reporter, when there is one.
    void ReporterText(HRESULT (IElementReporter::*get)(BSTR*));
    // The host's answer to a command URL; lPreset without the host web API.
    LONG OpenCommand(const std::u16string& strCommand, LONG lPreset = 2);
    // The trace function name "<view class>::<method>".
    std::u16string Function(std::u16string_view method) const
    {
        return std::u16string(context.GetLogClassName()) + u"::" + std::u16string(method);
    }

    IHostWebApi* m_pApi = nullptr;
};

} // namespace webpage
