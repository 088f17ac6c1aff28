// CPlaySpeedRadioButtonGroup: the play-rate row of the normal player's main
// settings page, ten rate items from 0.5x to 3x. A click sends the rate's
// command to the main player's media control; the group shows the rate the
// control reports, paints the chosen and the hovered caption, hides 2.5x and 3x
// unless AllowHighRates, and is disabled whenever the playback admits no rate
// choice. Owned by the main page. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "module/StatReportContext.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

// Direct2D caching, "Player"/"enabledxva_3" and the remote toggle
// "pc_player_enable_speed_rates_250_300" all allow the 2.5x and 3x rates.
bool AllowHighRates();

// True when the host's detail record names the current playback, which then
// admits neither a rate choice nor the skip switch. False whenever the check's
// media control or the detail-information manager cannot be had.
bool MatchCurrentPlaybackDetail();

class CPlaySpeedRadioButtonGroup
{
public:
    static constexpr DWORD kHighlightColor = 0xFFFF5C38;
    static constexpr DWORD kNormalColor = 0xFFFFFFFF;

    CPlaySpeedRadioButtonGroup();
    ~CPlaySpeedRadioButtonGroup();
    CPlaySpeedRadioButtonGroup(const CPlaySpeedRadioButtonGroup&) = delete;
    CPlaySpeedRadioButtonGroup& operator=(const CPlaySpeedRadioButtonGroup&) = delete;

    void Init(IKPFrame* pParent, LPCWSTR pszGroupName);
    void Refresh();
    HRESULT OnItemEvent(UINT uEventId, IKPElement* pSender);
    void PaintItems(const std::u16string& strName);

    CRVKPRadioButton& Group() { return m_group; }
    // 11300 for a name the table lacks.
    UINT CommandOf(const std::u16string& strName) const;

private:
    HRESULT OnEvent(UINT uEventId, IKPElement* pSender, INRData* pData);

    CRVKPRadioButton m_group;
    CKPEventListenerPtr<CPlaySpeedRadioButtonGroup> m_spItemListener;
    CRVKPCheckBox m_items[10];
    CComPtr<ICtrl> m_spCtrl;
    std::map<std::u16string, UINT> m_mapCommand;
    std::map<std::u16string, LONG> m_mapRate;
    StatReportContext m_report;
};
