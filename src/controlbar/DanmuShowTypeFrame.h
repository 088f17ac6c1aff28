// CDanmuShowTypeFrame: the show-type row of the bullet-comment settings page.
// Its three two-state buttons show (checked) or hide scrolling, top and bottom
// comments; a click writes the opposite into the record's hide flag,
// republishes the settings and reports. Bound once by the page, refreshed from
// the record by it. UI thread only.
#pragma once

#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"

class CDanmuShowTypeFrame : public CRVKPFrame
{
public:
    CDanmuShowTypeFrame();
    ~CDanmuShowTypeFrame() override;

    // Binds the named frame under the parent and the three buttons under the same
    // parent; nothing without a parent or a name.
    void Init(IKPElement* pParent, LPCWSTR pszFrameName);
    // Puts the record's flags on the buttons without reporting or republishing.
    void Refresh();

private:
    void OnScrollFaceChanged(INRData* pData);
    void OnTopFaceChanged(INRData* pData);
    void OnBottomFaceChanged(INRData* pData);
    void OnFaceChanged(CRVKPButton& button, bool& bHideFlag, LPCWSTR pszHiddenText, LPCWSTR pszShownText);

    CKPEventListenerHelper<CDanmuShowTypeFrame> m_eventHelper;
    CRVKPButton m_btnScroll;
    CRVKPButton m_btnTop;
    CRVKPButton m_btnBottom;
    int m_nUpdating = 0;
    StatReportContext m_statReport;
};
