// CWebViewContextBase: what both browser frames give the page methods alike:
// the host objects their pages reach (made on first use with the frame's class
// context), the system-start object, the last URL of the main frame, the trust
// check of an owner's own page commands, and "SetInfo"'s deferred write: the
// pair waits for message 2025 on the frame's message window, so the host write
// happens after the page call has returned. A private base of each frame, which
// releases the host objects and destroys the window at points of its own
// teardown. UI thread only.
#pragma once

#include "com/Bstr.h"
#include "web/MessageWindow.h"
#include "web/NuvaroSystemStart.h"
#include "web/WebViewContext.h"
#include "web/WebViewHelpers.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

class CWebViewContextBase : public IWebViewContext
{
public:
    CWebViewContextBase(const CWebViewContextBase&) = delete;
    CWebViewContextBase& operator=(const CWebViewContextBase&) = delete;

    // The page trust rule for an owner's own page commands (traced when refused).
    bool CheckTrustedCaller(std::u16string_view what);
    std::u16string GetLastUrl() override { return std::u16string(BstrView(m_bsLastUrl.m_str)); }
    CNuvaroSystemStart& GetSystemStartObject() { return m_systemStart; }
    HWND GetMessageHwnd() const { return m_messageWindow.GetHwnd(); }

protected:
    // dwHostObjectContext: the class context the frame makes its host objects with.
    explicit CWebViewContextBase(DWORD dwHostObjectContext);
    ~CWebViewContextBase() = default;

    // IWebViewContext
    void PostSetInfo(const std::u16string& strKey, const std::u16string& strValue) override;
    IHostWebApi* GetHostWebApi() override { return m_hostObjects.HostWebApi(); }
    IUserData* GetUserData() override { return m_hostObjects.UserData(); }
    INuvaroMainModule* GetMainModule() override { return m_hostObjects.MainModule(); }
    IHostObserverCenter* GetObserverCenter() override { return m_hostObjects.ObserverCenter(); }
    CNuvaroSystemStart* GetSystemStart() override { return &m_systemStart; }

    webview::CViewHostObjects m_hostObjects;
    CComBSTR m_bsLastUrl;
    CNuvaroSystemStart m_systemStart;
    Helpers::GUI::MessageWindow m_messageWindow;
    // "SetInfo" pairs waiting for their posted message, by the message's wParam.
    std::map<WPARAM, std::pair<std::u16string, std::u16string>> m_pendingInfo;

private:
    WPARAM m_nextInfoId = 1;
};

constexpr UINT kSetInfoMessage = 2025;
