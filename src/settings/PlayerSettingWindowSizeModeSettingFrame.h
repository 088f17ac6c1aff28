// CPlayerSettingWindowSizeModeSettingFrame: the window-size section of the
// settings float window, built into the high-quality main page's container
// "WindowSizeModeRadioGroup"; it owns its frame and holds the window-size
// radio group. Built only in the high-quality player. UI thread only.
#pragma once

#include "settings/WindowSizeModeRadioButtonGroup.h"
#include "toolkit/RVKPFrame.h"

class CPlayerSettingWindowSizeModeSettingFrame : public CRVKPFrame
{
public:
    CPlayerSettingWindowSizeModeSettingFrame() = default;
    ~CPlayerSettingWindowSizeModeSettingFrame() override;

    // 0 outside the high-quality player or without a frame.
    BOOL Create(IKPElement* pContainer);
    // Refreshes the group, then shows or hides the frame.
    void Show(BOOL bShow);
    void Refresh();

    CWindowSizeModeRadioButtonGroup& Group() { return m_group; }

private:
    CWindowSizeModeRadioButtonGroup m_group;
};
