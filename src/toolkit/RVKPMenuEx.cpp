/*
 * Builds a pop-up menu step by step and then shows it. Create opens an update batch, AddItem and
 * AddSeparator fill the menu inside it, and TrackPopupMenu closes the batch before display. A
 * submenu comes from a second wrapper, whose menu is passed to AddItem once its own items are in.
 */
#include "toolkit/RVKPMenuEx.h"

#include "BusinessServices/BusinessServices.h"
#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPMenuEx.cpp";
}

BOOL CRVKPMenuEx::Create(IKPElement* pParent)
{
    // One wrapper builds one menu: a second Create is refused while a menu is held.
    if (m_pMenuEx) {
        NRAssert(u"!m_pMenuEx", kSource, __LINE__);
        return FALSE;
    }
    CComPtr<IKPMenu> menu;
    Util::KP::CreateMenuEx(&menu);
    if (!menu) {
        NRAssert(u"m_pMenuEx", kSource, __LINE__);
        return FALSE;
    }
    m_pMenuEx = menu.p;
    HRESULT hr = m_pMenuEx->SetParent(pParent, nullptr);
    m_pMenuEx->SetMenuOption(0, 1);
    m_pMenuEx->BeginUpdate();
    m_pMenuEx->SetMenuOption(1, 0);
    m_pMenuEx->SetMenuOption(2, 0);
    // Reports only whether SetParent succeeded; the menu is kept and its batch stays open even
    // when this is FALSE.
    return SUCCEEDED(hr);
}

void CRVKPMenuEx::AddItem(LPCWSTR pszName, LPCWSTR pszText, LPCWSTR pszIcon, BOOL bEnabled, LONG nFlag,
                          IKPMenu* pSubMenu)
{
    CComPtr<IKPMenuItem> item;
    if (m_pMenuEx)
        m_pMenuEx->CreateItem(&item);
    if (!item) {
        NRAssert(u"pMenuItem", kSource, __LINE__);
        return;
    }
    Util::KP::SetName(item, pszName);
    CComBSTR text(WStrLen(pszText) ? pszText : pszName);
    item->SetText(text, 1);
    if (WStrLen(pszIcon)) {
        CComBSTR icon(pszIcon);
        item->SetIcon(icon);
        item->SetIconBox(16, 30);
    }
    item->SetEnabled(bEnabled);
    item->SetItemFlag(nFlag);
    if (pSubMenu) {
        // The submenu's batch is closed here because TrackPopupMenu ends only the batch of the
        // menu it shows.
        pSubMenu->EndUpdate();
        item->SetSubMenu(pSubMenu);
    }
    m_pMenuEx->AddItem(item);
}

void CRVKPMenuEx::AddSeparator()
{
    CComPtr<IKPMenuItem> item;
    if (m_pMenuEx)
        m_pMenuEx->CreateItem(&item);
    if (!item) {
        NRAssert(u"pMenuItem", kSource, __LINE__);
        return;
    }
    item->SetSeparator(1);
    m_pMenuEx->AddItem(item);
}

void CRVKPMenuEx::SetWidth(int cx)
{
    if (m_pMenuEx)
        m_pMenuEx->SetWidth(cx);
}

void CRVKPMenuEx::SetOption368(LONG nValue)
{
    if (m_pMenuEx)
        m_pMenuEx->SetOption368(nValue);
}

void CRVKPMenuEx::SetListener(IKPEventListener* pListener, UINT nEventId)
{
    CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(m_pMenuEx.p));
    if (supporter && pListener)
        supporter->AddEventListener(nEventId, pListener);
}

BOOL CRVKPMenuEx::TrackPopupMenu(UINT nFlags, LONG x, LONG y)
{
    if (!m_pMenuEx)
        return FALSE;
    m_pMenuEx->EndUpdate();
    // The state is on just for the duration of the tracking call and is reset before the result is
    // examined, so a failed call does not leave it set.
    SetXPMenuState(1);
    HRESULT hr = m_pMenuEx->TrackPopupMenu(nFlags, x, y);
    SetXPMenuState(0);
    return SUCCEEDED(hr);
}
