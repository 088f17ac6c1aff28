// CSliderVolume: the vertical volume slider of the volume pop-up. Shows the
// host volume on the slider and the number, turns drags, wheel turns and arrow
// keys into volume settings on the media control of its player type, and shows
// the value in a tooltip near the cursor. Bound to the pop-up's elements when
// the pop-up's window is built; a plain member of the pop-up, which hands it
// its messages. Its media control is its own (ICtrlEventImpl). UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "controlbar/ICtrlEventImpl.h"
#include "kp/KP.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/ToolTip.h"

#include <string>

class CSliderVolume : public ICtrlEventImpl
{
public:
    static constexpr LONG kStep = 5;
    static constexpr LONG kMaxHostVolume = 1000;

    CSliderVolume();
    ~CSliderVolume() override;
    CSliderVolume(const CSliderVolume&) = delete;
    CSliderVolume& operator=(const CSliderVolume&) = delete;

    // Binds "sliderVolume" and "staticVolume" under the parent once the frame of
    // that name is there; 1 when bound now, 0 when already bound or the frame is missing.
    BOOL Init(IKPElement* pParent, LPCWSTR pszFrameName, LONG lPlayerType);

    // Both sinks: the host's volume (control 1106) changed.
    void OnValueChanged(UINT uCtrlId, LONG lValue, double dValue) override;
    // The slider's position event.
    HRESULT OnPosChanged(INRData* pData);

    // Messages handed on by the pop-up (screen coordinates).
    void OnMouseMove(LONG x, LONG y);
    void OnLButtonDown(LONG x, LONG y);
    void OnLButtonUp(LONG x, LONG y);
    // The Win32 wheel message's wParam: delta in the high word, key state in the low one.
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    void OnKeyDown(LONG lKeyCode);
    void OnDrag(LONG x, LONG y);
    void OnDragStart(LONG x, LONG y);
    void OnDragEnd(LONG x, LONG y);
    void ResetHover();

    void RefreshFromHost();

    // State.
    BOOL IsBound() const { return m_spFrame != nullptr; }
    IKPSlider* GetSlider() const { return m_spSlider; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsKeyStep() const { return m_bKeyStep; }
    CToolTip& GetToolTip() { return m_toolTip; }

private:
    void UpdateValue(LONG lValue);
    LONG GetSliderValue() const;
    void StepVolume(bool bDown);
    void SetHoverState(BOOL bHover, BOOL bPressed);
    BOOL IsCursorOverSlider() const;
    BOOL IsSliderVisible() const;
    void ShowVolumeTip(LONG lValue, BOOL bHintAllowed);
    RECT SliderScreenRectUnscaled() const;

    CKPEventListenerHelper<CSliderVolume> m_events;
    CToolTip m_toolTip;
    CComPtr<IKPFrame> m_spFrame; // non-null once bound
    CComPtr<IKPSlider> m_spSlider;
    CComPtr<IKPStatic> m_spNumber;
    BOOL m_bKeyStep = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bDragging = FALSE;
};
