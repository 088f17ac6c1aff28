// CLanguageRadioButtonGroup: the language section's radio group of up to four
// spoken-language versions of the current video. Refresh puts the host's list
// on the items and selects the current version; a user's choice reopens the
// programme in the chosen version through a host URL command. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/HostObserverCenter.h"
#include "module/StatReportContext.h"
#include "settings/LanguageInfoHelper.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

class CLanguageRadioButtonGroup
{
public:
    CLanguageRadioButtonGroup();
    ~CLanguageRadioButtonGroup();
    CLanguageRadioButtonGroup(const CLanguageRadioButtonGroup&) = delete;
    CLanguageRadioButtonGroup& operator=(const CLanguageRadioButtonGroup&) = delete;

    void Init(IKPElement* pParent, LPCWSTR pszGroupName);
    void Refresh();
    HRESULT OnSelectionChanged(INRData* pData);

private:
    CRVKPRadioButton m_rbgLanguage;
    CKPEventListenerHelper<CLanguageRadioButtonGroup> m_listener;
    CRVKPCheckBox m_items[4];
    std::map<std::u16string, LanguageInfo> m_mapItems;
    BOOL m_bRefreshing = FALSE;
    StatReportContext m_report;
    CComPtr<IHostObserverCenter> m_spObserverCenter;
};
