// CVideoScaleRadioButtonGroup: the scale section's radio group; each item is a
// scale mode of the main player's media control (1 native, 2 fill, 3 16:9,
// 4 4:3; the high-quality player offers only the first two). UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

class CVideoScaleRadioButtonGroup
{
public:
    CVideoScaleRadioButtonGroup();
    ~CVideoScaleRadioButtonGroup();
    CVideoScaleRadioButtonGroup(const CVideoScaleRadioButtonGroup&) = delete;
    CVideoScaleRadioButtonGroup& operator=(const CVideoScaleRadioButtonGroup&) = delete;

    void Init(IKPElement* pParent, LPCWSTR pszGroupName);
    void Refresh();
    // The selected item's mode; 1 for an unknown or no selection.
    LONG GetSelectedMode() const;
    // The first item of the mode; "original_scale" when none.
    std::u16string NameOfMode(LONG lMode) const;
    HRESULT OnSelectionChanged(INRData* pData);

private:
    CRVKPRadioButton m_rbgScale;
    CKPEventListenerHelper<CVideoScaleRadioButtonGroup> m_listener;
    CRVKPCheckBox m_items[4];
    CComPtr<ICtrl> m_spCtrl;
    std::map<int, std::u16string> m_mapIndexName;
    std::map<std::u16string, LONG> m_mapNameMode;
    StatReportContext m_report;
};
