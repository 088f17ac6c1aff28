// CKinohallMovieList: the pop-up strip under the room navigation bar that shows
// one room's programmes as a row of 15 reused cells. It opens when a room tab is
// hovered, points at the tab with an arrow, marks the programme now playing,
// pages through the room's programmes, and hides when the pointer leaves both
// the tab row and the strip. The player creates, owns and deletes it and calls
// it for the navigation bar (TabChange, ShowMovieList); the list keeps the
// player's IKinohallCallback as a raw pointer. UI thread only.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "cinema/KinohallMovieListTemplate.h"
#include "cinema/UIMovieListTipsWnd.h"
#include "com/Bstr.h"
#include "com/DispEventSink.h"
#include "core/NRData.h"
#include "hostapi/MediaCtrl.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPWindow.h"

#include <memory>
#include <string>
#include <vector>

class CKinohallMovieList;

// The list's sink on the cinema media control's events: only a layout change counts.
class CMovieListCtrlEvent : public com::CDispEventSink<CMovieListCtrlEvent>
{
public:
    explicit CMovieListCtrlEvent(CKinohallMovieList* pOwner);
    void OnLayoutChanged();
    static const com::DispTable<CMovieListCtrlEvent>& SinkTable();

private:
    CKinohallMovieList* m_pOwner; // the list that embeds the sink
};

// Its Create hides the window's Create(HWND) on purpose: the list is made only
// inside the player, beside its anchor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
class CKinohallMovieList : public CRVKPWindow
{
public:
    static constexpr int kBuiltItemCount = 15;

    CKinohallMovieList();
    ~CKinohallMovieList() override;

    // CRVKPWindow
    void Destroy() override;
    void ShowWindow(int nCmdShow) override;
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;

    // Operations of the player window.
    BOOL Create(IKPElement* pParent, IKPElement* pAnchor, IKinohallCallback* pCallback);
    BOOL ResetMovieList(INRData* pRoomList, int nReserved, BSTR bstrRoomId, int nTabIndex, BOOL bKeep);
    void TabChange(int nTabIndex, BSTR bstrRoomId);
    void ShowMovieList(BOOL bShow);
    void RefreshPlayingMovie();
    void UpdatePosition();
    void SetKeepOpen(BOOL bKeepOpen) { m_bKeepOpen = bKeepOpen; }

    // _IKinohallCtrlEvents
    void OnLayoutChanged();

    HRESULT OnLeftBtnClick(INRData* pData);
    HRESULT OnRightBtnClick(INRData* pData);
    int CountFittingItems(int nWidth) const;
    void ScrollToPlayingMovie(int n, int k);

    // State, for the player and for tests.
    int GetOffsetIndex() const { return m_iOffsetIndex; }
    int GetPlayingIndex() const { return m_iPlayingIndex; }
    int GetShowMovieCount() const { return m_iShowMovieCnt; }
    std::u16string GetRoomId() const { return m_bstrRoomid.Str(); }
    const std::u16string& GetRoomTitle() const { return m_strRoomTitle; }
    size_t GetItemCount() const { return m_vecItems.size(); }
    CKinohallMovieListTemplate* GetItem(size_t i) const
    {
        return i < m_vecItems.size() ? m_vecItems[i].get() : nullptr;
    }
    void SetOffsetIndex(int nOffset) { m_iOffsetIndex = nOffset; }

private:
    void Relayout();
    void UpdatePlayingIndex();
    void UpdatePageButtons(int n, int k);
    void FillItems();
    void UpdateCurPlayMovie();
    void AdviseCtrlEvent();
    void _ClearItems();
    void _AfterPageMove(int n, int k, const char16_t* pszElement);
    int _ProgrammeCount() const;
    int _FittingInRow() const;

    CComPtr<IKPStackPanel> m_spListPanel;
    CComPtr<IKPStackPanel> m_spItemRow;
    CComPtr<IKPDockPanel> m_spDockPanel;
    CComPtr<IKPImageStatic> m_spArrow;
    CComPtr<IKPButton> m_spLeftBtn;
    CComPtr<IKPButton> m_spRightBtn;
    CComPtr<IKPElement> m_spAnchor;
    std::vector<std::shared_ptr<CKinohallMovieListTemplate>> m_vecItems;
    StatReportContext m_reportContext;
    std::u16string m_strRoomTitle;
    CKPMessageListenerPtr<CKinohallMovieList> m_spListMessageListener;
    CKPEventListenerHelper<CKinohallMovieList> m_pageButtonListener;
    CComPtr<INRData> m_spRoomList;
    CComPtr<INRData> m_spRoom;
    int m_iOffsetIndex = 0;
    int m_iPlayingIndex = 0;
    IKinohallCallback* m_pCallback = nullptr; // the player, not owned
    int m_iShowMovieCnt = 0;
    int m_nBuiltItemCount = kBuiltItemCount;
    CComBSTR m_bstrRoomid;
    BOOL m_bKeepOpen = FALSE;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    BOOL m_bAdviseTried = FALSE;
    CMovieListCtrlEvent m_ctrlEvent;
    std::shared_ptr<ui::UIMovieListTipsWnd> m_spLayout;
};
#pragma GCC diagnostic pop
