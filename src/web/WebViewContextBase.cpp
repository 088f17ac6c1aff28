/*
 * Carries a page's information write past the end of the call that asked for it. PostSetInfo parks
 * the pair in a map under a new number and posts that number as the wParam; the handler set up in
 * the constructor finds the pair again and hands it to the host.
 */
#include "web/WebViewContextBase.h"

#include "BusinessServices/BusinessServices.h"
#include "web/WebPageTrust.h"
#include "win/WindowManager.h"

CWebViewContextBase::CWebViewContextBase(DWORD dwHostObjectContext) : m_hostObjects(dwHostObjectContext)
{
    m_messageWindow.Create(u"");
    m_messageWindow.Handlers().AddHandler(kSetInfoMessage, [this](UINT, WPARAM wParam, LPARAM, BOOL&) {
        auto it = m_pendingInfo.find(wParam);
        if (it != m_pendingInfo.end()) {
            auto pair = std::move(it->second);
            // The entry leaves the map before the host call, so that call holds no iterator into
            // it.
            m_pendingInfo.erase(it);
            business::SetCommonInfo(pair.first.c_str(), pair.second.c_str(), 1, nullptr);
        }
        return LRESULT(0);
    });
}

bool CWebViewContextBase::CheckTrustedCaller(std::u16string_view what)
{
    return webpage::CheckTrustedCaller(*this, what);
}

void CWebViewContextBase::PostSetInfo(const std::u16string& strKey, const std::u16string& strValue)
{
    HWND hWnd = m_messageWindow.GetHwnd();
    if (!hWnd)
        return;
    WPARAM id = m_nextInfoId++;
    m_pendingInfo[id] = {strKey, strValue};
    // A message that was not queued will not reach the handler, so its pair is dropped here.
    if (!PostMessageW(hWnd, kSetInfoMessage, id, 0))
        m_pendingInfo.erase(id);
}
