// CKinohallNavigation: the strip of room tabs at the top of the cinema player
// window. Hovering a tab previews the room's programmes (through the player's
// IKinohallCallback) and, at most once a minute, asks the host to refresh the
// hovered room; clicking a tab switches the cinema to that room through a host
// command. Two page buttons move the 15 reused tabs over the room column and
// load further pages of rooms from the catalogue plug-in (the paging half lives
// in KinohallNavigationPaging.cpp). The player creates it, owns it and deletes
// it; the bar keeps the callback as a raw pointer. UI thread only.
//
// m_currentTab is the current room's index in the whole room column (not a
// tab position), so clicks and the scroll to the current room agree after the
// bar was paged.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "cinema/UIKinohallNavigationFrame.h"
#include "cinema/data/PbkModelCallbakProxy.h"
#include "com/Bstr.h"
#include "core/NRData.h"
#include "hostapi/ChannelPageService.h"
#include "module/StatReportContext.h"
#include "module/UnknownEventImpl.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPFrame.h"

#include <memory>
#include <string>
#include <vector>

class CKinohallNavigation : public CRVKPFrame, public IUnknownEventImpl<IPbkModelCallback>
{
public:
    static constexpr int kBuiltTabCount = 15;
    static constexpr int kTabWidth = 148;
    static constexpr UINT kTimerCursorWatch = 1;
    static constexpr UINT kTimerHoverRearm = 2;

    CKinohallNavigation();
    ~CKinohallNavigation() override;

    // CRVKPFrame
    void Destroy() override;

    // Operations of the player window.
    BOOL Create(IKPFrame* pParent, INRData* pColumnData, IKinohallCallback* pCallback, int nCurrentIndex,
                BSTR bstrRoomId);
    BOOL ResetChannelList(INRData* pColumnData, int nOffset, int nCurrentIndex, BSTR bstrRoomId, BOOL bKeep);
    int ResetChannelListByOffsetIndex();
    void ResetPageContext();
    void Relayout();
    void StartCursorWatch();
    void StopTimers();
    void ClearTabButtons();
    int GetRoomTabCenterX(BSTR bstrRoomId);

    // Tabs.
    void UpdateTabVisibility();
    void UpdateTabStyles();
    void UpdateHoverStyles(const std::u16string& strHoverRoomId);
    int FindTabIndex(const std::u16string& strRoomId) const;
    static std::u16string FormatWatchNum(const std::u16string& strCount);

    // Handlers.
    HRESULT OnEvent(UINT nEventId, IKPElement* pSender, INRData* pData);
    HRESULT OnTimer(UINT nTimerId);

    // Paging (KinohallNavigationPaging.cpp).
    void UpdatePageButtons(int n, int k);
    HRESULT OnLeftBtnClick(INRData* pClick);
    HRESULT OnRightBtnClick(INRData* pClick);
    void ScrollToCurrentTab(int n, int k);

    // IPbkModelCallback
    HRESULT OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2, UINT uRequestId,
                            UINT uParam3) override;

    // State, for the player and for tests.
    int GetOffsetIndex() const { return m_iOffsetIndex; }
    int GetCurrentTab() const { return m_currentTab; }
    int GetShownTabCount() const { return m_nShowTabCount; }
    BOOL IsLoading() const { return m_bIsLoading; }
    BOOL HasPrevPage() const { return m_bHasPrevPage; }
    BOOL HasNextPage() const { return m_bHasNextPage; }
    const std::u16string& GetPageContext() const { return m_strPageContext; }
    const std::u16string& GetPrePageContext() const { return m_strPrePageContext; }
    std::u16string GetRoomId() const { return m_bstrRoomid.Str(); }
    BOOL IsHoverRefreshArmed() const { return m_bHoverRefreshArmed; }
    size_t GetTabCount() const { return m_vecTabButtons.size(); }
    IKPButton* GetTabButton(size_t i) const
    {
        return i < m_vecTabButtons.size() ? m_vecTabButtons[i].p : nullptr;
    }

private:
    void _UpdateIsHaveNextPage();
    void _PreLoadNextPage(BOOL bNext);
    // A page button click: remembers where the move starts.
    void _BeginPageMove();
    // Takes the offset as the settled page and shows its rooms, tabs and page buttons.
    void _ShowSettledPage(int n, int k);
    void _UpdateCurrentTabWhenLayout();
    void _TakePageContexts();
    void _RewriteTabs();
    void _SendReport(const std::u16string& strElement);
    int _ItemCount() const;
    int _TabPosition(IKPElement* pSender) const;
    void _UpdateRowSize();

    CComPtr<IKPDockPanel> m_spBarPanel;
    CComPtr<IKPButton> m_spLeftBtn;
    CComPtr<IKPStackPanel> m_spFilterButtonStackPanel;
    CComPtr<IKPButton> m_spRightBtn;
    std::vector<CComPtr<IKPButton>> m_vecTabButtons;
    std::vector<CComPtr<IKPStatic>> m_vecTitles;
    std::vector<CComPtr<IKPStatic>> m_vecWatchNums;
    std::vector<CComPtr<IKPStackPanel>> m_vecTabPanels;
    CKPEventListenerHelper<CKinohallNavigation> m_pageButtonListener;
    CKPEventListenerPtr<CKinohallNavigation> m_spTabListener;
    StatReportContext m_reportContext;
    std::u16string m_strTheaterName;
    CComPtr<INRData> m_spColumnData;
    int m_iOffsetIndex = 0;
    int m_iOffsetBeforeClick = 0;
    int m_iSettledOffset = 0;
    int m_currentTab = 0;
    int m_nShowTabCount = 0;
    int m_nBuiltTabCount = kBuiltTabCount;
    IKinohallCallback* m_pCallback = nullptr; // the player, not owned
    std::shared_ptr<ui::UIKinohallNavigationFrame> m_spLayout;
    CComBSTR m_bstrRoomid;
    CNRTimerCallbackPtr<CKinohallNavigation> m_spTimerCallback;
    BOOL m_bHoverRefreshArmed = TRUE;
    CComBSTR m_bstrPrevRoomid;
    int m_nTabWidth = kTabWidth;
    CComPtr<IChannelPagePreloader> m_spPagePreloader;
    CComPtr<DataManager::CPbkModelCallbakProxy> m_spRequestProxy;
    std::u16string m_strChannelId = u"channel_video_hall";
    std::u16string m_strPageContext;
    std::u16string m_strPrePageContext;
    BOOL m_bHasPrevPage = FALSE;
    BOOL m_bHasNextPage = FALSE;
    BOOL m_bIsNextBtnClick = FALSE;
    BOOL m_bIsLoading = FALSE;
    BOOL m_bFirstPage = TRUE;
    BOOL m_bUpdating = FALSE;
    // Set when the current room changed: the next layout pass brings its tab into
    // view. A page move clears it, so the bar stays where the user paged to.
    BOOL m_bFollowCurrentTab = TRUE;
};
