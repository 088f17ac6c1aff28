// CRVKPMenuEx: builds and shows a KP pop-up menu. The menu is created under a
// parent, filled while its update batch is open and shown at a point (which
// closes the batch); the wrapper keeps the menu until it dies. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

class CRVKPMenuEx
{
public:
    CRVKPMenuEx() = default;
    CRVKPMenuEx(const CRVKPMenuEx&) = delete;
    CRVKPMenuEx& operator=(const CRVKPMenuEx&) = delete;

    BOOL Create(IKPElement* pParent);
    // An empty text shows the item's name; an empty icon path leaves the item without icon.
    void AddItem(LPCWSTR pszName, LPCWSTR pszText, LPCWSTR pszIcon, BOOL bEnabled, LONG nFlag,
                 IKPMenu* pSubMenu);
    void AddSeparator();
    void SetWidth(int cx);
    void SetOption368(LONG nValue);
    // Listens to one event of the menu (the item-chosen event 102 carries the item's "name").
    void SetListener(IKPEventListener* pListener, UINT nEventId);
    BOOL TrackPopupMenu(UINT nFlags, LONG x, LONG y);

    IKPMenu* GetMenu() const { return m_pMenuEx; }

private:
    ATL::CNRComPtr<IKPMenu> m_pMenuEx;
};
