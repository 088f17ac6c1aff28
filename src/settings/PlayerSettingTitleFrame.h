// CPlayerSettingTitleFrame: the title bar of the settings float window: the
// title text, the return button (back to the main page) and the reset button
// (the bullet-comment page's defaults). Bound in the float window's layout; a
// member of the float window, which is also its callback. UI thread only.
#pragma once

#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPStatic.h"

class PlayerSettingTitleFrameCallback
{
public:
    virtual void OnReturn() = 0;
    virtual void OnReset() = 0;

protected:
    ~PlayerSettingTitleFrameCallback() = default;
};

class CPlayerSettingTitleFrame : public CRVKPFrame
{
public:
    CPlayerSettingTitleFrame();
    ~CPlayerSettingTitleFrame() override;

    // 0 when the frame is not found.
    BOOL Create(IKPElement* pParent, LPCWSTR pszFrameName);
    void SetCallback(PlayerSettingTitleFrameCallback* pCallback) { m_pCallback = pCallback; }
    void SetTitle(LPCWSTR pszTitle);
    void ShowReturnButton(BOOL bShow);
    void ShowResetButton(BOOL bShow);

private:
    HRESULT OnReturnClick(INRData* pData);
    HRESULT OnResetClick(INRData* pData);

    CKPEventListenerHelper<CPlayerSettingTitleFrame> m_listener;
    CRVKPStatic m_title;
    CRVKPButton m_btnReturn;
    CRVKPButton m_btnReset;
    PlayerSettingTitleFrameCallback* m_pCallback = nullptr;
};
