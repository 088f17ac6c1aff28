// CPlayerSettingDanmuSettingFrame: the bullet-comment page of the settings
// float window (page 1): the show-type row, the lines, font size, opacity and
// speed sliders and the coloured-comment switch over the process-wide
// DanmuSettings record. Every change republishes the record, tells the host
// ("ClickDanmuSetting") and reports; a slider's report waits for the end of
// the gesture. The host's "SetInfo_OnDanmuMaxLineSupport" caps the lines.
// A member of the float window. UI thread only.
#pragma once

#include "controlbar/DanmuShowTypeFrame.h"
#include "module/HostNoticeLink.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPImageStatic.h"
#include "toolkit/RVKPSlider.h"
#include "toolkit/RVKPStatic.h"

#include <functional>
#include <string>

// The page's click report: area "弹幕显示设置", extra "弹幕设置浮层".
void ReportDanmuPageClick(const std::u16string& strElement);

class CPlayerSettingDanmuSettingFrame : public CRVKPFrame
{
public:
    using ReportFunction = std::function<void(const std::u16string&)>;

    // Subscribes to "SetInfo_OnDanmuMaxLineSupport".
    CPlayerSettingDanmuSettingFrame();
    ~CPlayerSettingDanmuSettingFrame() override;

    BOOL Init(IKPElement* pContainer);
    void Show(BOOL bShow);
    void Refresh();
    void ResetToDefault();
    HRESULT Observe(const std::u16string& strName, const std::u16string& strValue);
    void SendClickDanmuSetting(const std::string& strType, const std::string& strStatus);

    HRESULT OnLinesChanged(INRData* pData);
    HRESULT OnFontChanged(INRData* pData);
    HRESULT OnAlphaChanged(INRData* pData);
    HRESULT OnSpeedChanged(INRData* pData);
    HRESULT OnColorFaceChanged(INRData* pData);

    // The maximum supported lines (process-wide; 20 at load).
    static int MaxSupportedLines();
    static void SetMaxSupportedLinesForTests(int nLines);
    CHostNoticeLink& NoticeLink() { return m_noticeLink; }

private:
    void ApplyMaxLines();
    void ScheduleReport(const std::u16string& strName);
    void AfterChange(const std::string& strType, const std::string& strStatus);

    CKPEventListenerHelper<CPlayerSettingDanmuSettingFrame> m_listener;
    CDanmuShowTypeFrame m_showType;
    CRVKPSlider m_sliderLines;
    CRVKPStatic m_valueLines;
    CRVKPSlider m_sliderFont;
    CRVKPStatic m_valueFont;
    CRVKPImageStatic m_fontDots[5];
    CRVKPSlider m_sliderAlpha;
    CRVKPStatic m_valueAlpha;
    CRVKPSlider m_sliderSpeed;
    CRVKPStatic m_valueSpeed;
    CRVKPButton m_btnColor;
    CRVKPFrame m_rowColor;
    CHostNoticeLink m_noticeLink;
    int m_nRefreshing = 0;
    ReportFunction m_report;
};
