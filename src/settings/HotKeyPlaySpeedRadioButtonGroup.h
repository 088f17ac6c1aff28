// CHotKeyPlaySpeedRadioButtonGroup: the long-press (hot-key) play rate row of
// the normal player's main settings page, four rate items. A click sends the
// rate's command to the main player's media control; the group shows the rate
// stored for the user and paints the chosen and the hovered caption. Owned by
// the main page. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

class CHotKeyPlaySpeedRadioButtonGroup
{
public:
    CHotKeyPlaySpeedRadioButtonGroup();
    ~CHotKeyPlaySpeedRadioButtonGroup();
    CHotKeyPlaySpeedRadioButtonGroup(const CHotKeyPlaySpeedRadioButtonGroup&) = delete;
    CHotKeyPlaySpeedRadioButtonGroup& operator=(const CHotKeyPlaySpeedRadioButtonGroup&) = delete;

    void Init(IKPFrame* pParent, LPCWSTR pszGroupName);
    void RefreshEnabled();
    HRESULT OnItemEvent(UINT uEventId, IKPElement* pSender);
    void PaintItems(const std::u16string& strName);

    CRVKPRadioButton& Group() { return m_group; }
    UINT CommandOf(const std::u16string& strName) const;
    bool HighRatesAllowed() const { return m_bAllowHighRates; }

private:
    HRESULT OnEvent(UINT uEventId, IKPElement* pSender, INRData* pData);
    void LoadSelection();

    CRVKPRadioButton m_group;
    CKPEventListenerPtr<CHotKeyPlaySpeedRadioButtonGroup> m_spItemListener;
    CRVKPCheckBox m_items[4];
    CComPtr<ICtrl> m_spCtrl;
    std::map<std::u16string, UINT> m_mapCommand;
    std::map<std::u16string, LONG> m_mapRate;
    bool m_bAllowHighRates = false;
};
