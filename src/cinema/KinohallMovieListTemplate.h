// CKinohallMovieListTemplate: one cell of the programme list: a programme's
// start time and title behind an icon that marks the programme now playing or,
// under the pointer, offers watching on demand. A click reports it and plays
// the programme through a host play command. The list builds 15 cells once and
// refills them; it holds each by a shared pointer. UI thread only.
#pragma once

#include "cinema/UIMovieListTemplateFrame.h"
#include "core/NRData.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPFrame.h"

#include <memory>
#include <string>

class CKinohallMovieListTemplate : public CRVKPFrame
{
public:
    CKinohallMovieListTemplate();
    ~CKinohallMovieListTemplate() override;

    // CRVKPFrame
    void Destroy() override;

    BOOL Create(IKPElement* pParent, INRData* pItem);
    // Refills the cell; without an item it is hidden and FALSE is returned.
    BOOL ResetMovieTemplate(INRData* pItem, const std::u16string& strRoomTitle);
    void SetPlayingStyle();
    void SetShown(BOOL bShown);
    int GetContentWidth() const;

    HRESULT OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                      BOOL* pbContinue, void* pReserved);

    INRData* GetItem() const { return m_spItem; }
    BOOL IsPlaying() const { return m_bPlaying; }

private:
    BOOL _PlayItem(INRData* pItem, std::u16string strStatistics);
    void _SetNormalStyle();
    void _SetTextColors(DWORD argb);

    CComPtr<IKPFrame> m_spRoot;
    CComPtr<IKPStackPanel> m_spRow;
    CComPtr<IKPImageStatic> m_spPlayingIcon;
    CComPtr<IKPImageStatic> m_spDianboIcon;
    CComPtr<IKPStatic> m_spTime;
    CComPtr<IKPStatic> m_spTitle;
    CKPEventListenerHelper<CKinohallMovieListTemplate> m_eventHelper;
    CKPMessageListenerPtr<CKinohallMovieListTemplate> m_spMessageListener;
    CComPtr<INRData> m_spItem;
    std::shared_ptr<ui::UIMovieListTemplateFrame> m_spLayout;
    StatReportContext m_reportContext;
    std::u16string m_strRoomTitle;
    // The list marked this cell as the programme now playing (until the next refill).
    BOOL m_bPlaying = FALSE;
};
