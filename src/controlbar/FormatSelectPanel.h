// CFormatSelectPanel: the list of the definition window: eight fixed entries
// filled from the current video's definitions, which it also picks (on-demand
// or live list, the copyright filter, at most eight), sizes (wide while a login
// badge shows on "fhd") and marks (the media control's current definition).
// A member of the window; its entries live as long as it. UI thread only.
#pragma once

#include "controlbar/FormatItemFrame.h"

#include <array>
#include <vector>

// The window's side of the panel.
struct IFormatSelectPanelCallback
{
    virtual void OnFormatSelected(LPCWSTR pszFormatName) = 0;
};

// The current definitions for a player type (1 main, 2 cinema; none for others),
// from the play type of that player's media control.
std::vector<CFormatItemFrame::FormatInfoPtr> GetCurrentFormatInfo(int nPlayerType);
// The same for a known play type: 2 the live list, 1 the on-demand list, none otherwise.
std::vector<CFormatItemFrame::FormatInfoPtr> GetFormatInfoOfPlayType(LONG lPlayType);

class CFormatSelectPanel final : public IFormatItemCallback
{
public:
    static constexpr int kItemCount = 8;

    CFormatSelectPanel() = default;
    ~CFormatSelectPanel();
    CFormatSelectPanel(const CFormatSelectPanel&) = delete;
    CFormatSelectPanel& operator=(const CFormatSelectPanel&) = delete;

    // Binds once to the named list under pRoot and builds the entries "0" to "7" in it.
    BOOL Bind(IKPElement* pRoot, LPCWSTR pszName, int nPlayerType);
    // Every entry's unbinding.
    void Unbind();
    // Refills the entries from the current definitions; bClear empties them first.
    void Update(BOOL bClear);
    void SetCallback(IFormatSelectPanelCallback* pCallback) { m_pCallback = pCallback; }
    void SetFhdNeedLogin(BOOL bNeedLogin);
    void SetSkinMode(int nSkin);

    // IFormatItemCallback
    void OnFormatItemClick(LPCWSTR pszFormatName) override;

    CFormatItemFrame& Item(int nIndex) { return m_items[nIndex]; }
    IKPStackPanel* GetList() const { return m_spList; }
    int GetPlayerType() const { return m_nPlayerType; }

private:
    std::array<CFormatItemFrame, kItemCount> m_items;
    CComPtr<IKPStackPanel> m_spList;
    IFormatSelectPanelCallback* m_pCallback = nullptr;
    int m_nPlayerType = 1;
    BOOL m_bFhdNeedLogin = FALSE;
};
