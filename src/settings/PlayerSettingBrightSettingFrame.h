// CPlayerSettingBrightSettingFrame: the picture brightness section of the
// settings float window, built into the main page's container
// "VideoBrightSlider". It keeps the host setting "Player"/"brightness"
// (-100..100, shown as 0..200 %) and nothing else; the player applies it.
// UI thread only.
#pragma once

#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPSlider.h"
#include "toolkit/RVKPStatic.h"

#include <string>

class CPlayerSettingBrightSettingFrame : public CRVKPFrame
{
public:
    CPlayerSettingBrightSettingFrame();
    ~CPlayerSettingBrightSettingFrame() override;

    // Builds the layout under the container and listens to the slider and to the
    // pointer messages of the message supporter; 0 when nothing was built.
    BOOL Init(IKPElement* pContainer, IKPElement* pMessageSupporter);
    // Refreshes, then shows or hides the frame.
    void Show(BOOL bShow);
    // Moves the slider and the label to the stored setting; never writes it.
    void Refresh();

    HRESULT OnSliderPosChanged(INRData* pData);
    HRESULT OnTrackClick(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    // Maps a screen x (unscaled) on the slider's track to a setting and stores it.
    void OnTrackClickAt(LONG x);

    static std::u16string FormatPercentText(LONG nValue);

private:
    CRVKPSlider m_slider;
    CRVKPStatic m_label;
    CKPEventListenerHelper<CPlayerSettingBrightSettingFrame> m_eventListener;
    CKPMessageListenerHelper<CPlayerSettingBrightSettingFrame> m_messageListener;
    int m_nRefreshing = 0;
    StatReportContext m_report;
};
