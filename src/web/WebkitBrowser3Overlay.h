// CWebkitBrowser3Overlay: the loading and error overlay the WebView2 browser
// frame draws over its frame: a centred vertical stack with the loading icon
// and text, the error image and text, and a row with the retry and the
// network-repair buttons. Built once under the frame; the frame listens to the
// two buttons' clicks. Owned by value by the frame, which calls Destroy before
// its frame goes. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <string>

class CWebkitBrowser3Overlay
{
public:
    CWebkitBrowser3Overlay() = default;
    CWebkitBrowser3Overlay(const CWebkitBrowser3Overlay&) = delete;
    CWebkitBrowser3Overlay& operator=(const CWebkitBrowser3Overlay&) = delete;

    // Builds the elements under pParent; true when built now or before.
    bool Create(IKPFrame* pParent);
    bool IsCreated() const { return m_pStack != nullptr; }
    // Hides every element, then takes each out of its tree (the root stack last).
    void Destroy();

    void ShowLoading(bool bShow);
    void ShowErrorPage(bool bShow, bool bWithRepair);
    void SetErrorText(const std::u16string& strText);
    void SetLoadingTextColor(DWORD argb);
    void SetErrorTextColor(DWORD argb);
    void SetErrorImage(const std::u16string& strPath);

    bool IsLoadingShown() const { return m_bLoadingShown; }
    bool IsErrorShown() const { return m_bErrorShown; }
    IKPButton* RetryButton() const { return m_pRetryBtn; }
    IKPButton* RepairButton() const { return m_pRepairBtn; }

private:
    void _UpdateStack();

    CComPtr<IKPStackPanel> m_pStack;
    CComPtr<IKPGifAnimation> m_pIcon;
    CComPtr<IKPStatic> m_pLoadingText;
    CComPtr<IKPImageStatic> m_pErrorImg;
    CComPtr<IKPStatic> m_pErrorText;
    CComPtr<IKPStackPanel> m_pRetryStack;
    CComPtr<IKPButton> m_pRetryBtn;
    CComPtr<IKPButton> m_pRepairBtn;
    bool m_bLoadingShown = false;
    bool m_bErrorShown = false;
};
