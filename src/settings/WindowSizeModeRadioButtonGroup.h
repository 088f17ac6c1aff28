// CWindowSizeModeRadioButtonGroup: the window-size section's radio group; each
// item is a window-size mode of the main player's media control (1 the
// recommended size, 2 a custom size). Items carry element-report ids rather
// than click reports. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

class CWindowSizeModeRadioButtonGroup
{
public:
    CWindowSizeModeRadioButtonGroup();
    ~CWindowSizeModeRadioButtonGroup();
    CWindowSizeModeRadioButtonGroup(const CWindowSizeModeRadioButtonGroup&) = delete;
    CWindowSizeModeRadioButtonGroup& operator=(const CWindowSizeModeRadioButtonGroup&) = delete;

    void Init(IKPElement* pParent, LPCWSTR pszGroupName);
    void Refresh();
    // The selected item's mode; 1 for an unknown or no selection.
    LONG GetSelectedMode() const;
    // The first item of the mode; "recommend_size" when none.
    std::u16string NameOfMode(LONG lMode) const;
    // Gives the element its report id and page parameters (skipped without a reporter).
    static void TagItemForReport(IUnknown* pElement, LPCWSTR pszName);
    HRESULT OnSelectionChanged(INRData* pData);

private:
    CRVKPRadioButton m_rbgWindowSizeMode;
    CKPEventListenerHelper<CWindowSizeModeRadioButtonGroup> m_listener;
    CRVKPCheckBox m_items[2];
    CComPtr<ICtrl> m_spCtrl;
    std::map<int, std::u16string> m_mapIndexName;
    std::map<std::u16string, LONG> m_mapNameMode;
};
