// CLongPressPlaySpeedRateRadioButtonGroup: the high-quality player's choice of
// the long-press play rate. Each item sends its rate's command to the main
// player's media control; the group shows the rate stored for the user.
// UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

class CLongPressPlaySpeedRateRadioButtonGroup
{
public:
    CLongPressPlaySpeedRateRadioButtonGroup();
    ~CLongPressPlaySpeedRateRadioButtonGroup();

    void Init(IKPElement* pParent, LPCWSTR pszGroupName);
    HRESULT OnSelectionChanged(INRData* pData);

    // The stored rate in percent (the user's text times 100, truncated; 0 when absent).
    static LONG StoredRatePercent();
    // The item whose rate matches the stored one, or an empty name.
    std::u16string NameOfStoredRate() const;
    UINT CommandOf(const std::u16string& strName) const;
    bool HighRatesAllowed() const { return m_bAllowHighRates; }

private:
    void LoadSelection();

    CRVKPRadioButton m_group;
    CKPEventListenerHelper<CLongPressPlaySpeedRateRadioButtonGroup> m_listener;
    CRVKPCheckBox m_items[4];
    CComPtr<ICtrl> m_spCtrl;
    std::map<std::u16string, UINT> m_mapCommand;
    std::map<std::u16string, LONG> m_mapRate;
    bool m_bAllowHighRates;
};
