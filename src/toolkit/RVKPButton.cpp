/*
 * Binds to a named button, then forwards calls to it, and does nothing or returns an empty result
 * while no button is held. BindByName hooks up two listeners: one can stop key messages, the other
 * turns face changes into check states. Detach undoes both and lets go of the button, whereas the
 * destructor removes a button that is still held.
 */
#include "toolkit/RVKPButton.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {
constexpr const char16_t* kSource = u"RVKPButton.cpp";

// Returns an empty pointer if no image object was created; callers test for that and leave the
// button's present image for that state alone.
CComPtr<IKPImage> MakeImage(LPCWSTR pszPath)
{
    CComPtr<IKPImage> image;
    if (Util::KP::CreateImageObject(&image))
        Util::KP::SetImagePath(image, pszPath);
    return image;
}
} // namespace

CRVKPButton::CRVKPButton() : m_messageHelper(this), m_eventHelper(this) {}

CRVKPButton::~CRVKPButton()
{
    if (m_pBtn) {
        // The local reference keeps the button alive until Remove returns, whatever happens to
        // m_pBtn during the call.
        CComPtr<IKPButton> btn = m_pBtn.p;
        btn->Remove();
    }
}

BOOL CRVKPButton::BindByName(IKPElement* pParent, LPCWSTR pszName, BOOL bKeyFlag, BOOL bFaceFlag)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 44);
        return FALSE;
    }
    CComPtr<IKPButton> btn;
    Util::KP::FindButton(pParent, pszName, &btn);
    if (!btn) {
        NRAssert(u"m_pBtn", kSource, 48);
        return FALSE;
    }
    // The member and both flags change only once the button is found, so a failed bind leaves an
    // earlier binding as it was.
    m_pBtn = btn.p;
    m_messageHelper.Listen(m_pBtn);
    m_messageHelper.ListenMessage(m_pBtn, KPMsg_KeyDown, &CRVKPButton::OnKeyDown);
    m_eventHelper.Listen(m_pBtn, KPEvent_FaceChanged, &CRVKPButton::OnFaceChanged);
    m_bKeyFlag = bKeyFlag;
    m_bFaceFlag = bFaceFlag;
    return TRUE;
}

void CRVKPButton::Detach()
{
    // Listeners go while m_pBtn still holds the button; releasing it also makes the destructor
    // skip Remove.
    m_messageHelper.UnlistenAll();
    m_eventHelper.UnlistenAll();
    m_pBtn.Release();
}

int CRVKPButton::OnKeyDown(tagBaseArg* pArg, BOOL* pbHandled, LRESULT*, BOOL* pbContinue)
{
    LONG vk = kp::msg::VirtualKey(pArg);
    // Only these two keys are stopped, and only with the key flag at 0; other keys leave both
    // outputs untouched.
    if ((vk == VK_SPACE || vk == VK_RETURN) && !m_bKeyFlag) {
        if (pbHandled)
            *pbHandled = 1;
        if (pbContinue)
            *pbContinue = 0;
    }
    return 0;
}

void CRVKPButton::OnFaceChanged(INRData* pData)
{
    if (m_bFaceFlag || !pData || !m_pBtn)
        return;
    static const CComBSTR kFace = BstrFromUtf8("nFace");
    LONGLONG nFace = 0;
    pData->GetIntW(kFace, &nFace);
    // The mapping is inverted: face 0 checks the button (state 1), and any other face, say 2,
    // clears it (state 0). Since nFace starts at 0, a read that stores nothing also gives state 1.
    m_pBtn->SetCheckState(nFace == 0 ? 1 : 0);
}

void CRVKPButton::SetEnabled(BOOL bEnabled)
{
    if (m_pBtn)
        m_pBtn->SetEnabled(bEnabled);
}

void CRVKPButton::SetHidden(BOOL bHidden)
{
    if (m_pBtn)
        m_pBtn->SetHidden(bHidden);
}

bool CRVKPButton::Show(int nCmdShow)
{
    return m_pBtn && SUCCEEDED(m_pBtn->ShowWindow(nCmdShow));
}

LONG CRVKPButton::GetCheck() const
{
    LONG n = 0;
    if (m_pBtn)
        m_pBtn->GetCheckState(&n);
    return n;
}

void CRVKPButton::SetCheck(LONG nState)
{
    if (m_pBtn)
        m_pBtn->SetCheckState(nState);
}

HRESULT CRVKPButton::GetText(BSTR* pbstrText) const
{
    // On E_FAIL for a missing button the output is not written, so the caller should initialize
    // it.
    return m_pBtn ? m_pBtn->GetText(pbstrText) : E_FAIL;
}

void CRVKPButton::SetText(LPCWSTR pszText)
{
    if (!m_pBtn)
        return;
    CComBSTR text(pszText);
    m_pBtn->SetText(text, 1);
}

void CRVKPButton::SetTipText(LPCWSTR pszText)
{
    if (!m_pBtn)
        return;
    CComBSTR text(pszText);
    m_pBtn->SetToolTip(text);
}

void CRVKPButton::GetSize(SIZE* pSize) const
{
    if (m_pBtn && pSize)
        m_pBtn->GetSize(pSize);
}

void CRVKPButton::GetScreenRect(RECT* pRect) const
{
    if (!pRect) {
        NRAssert(u"pRect", kSource, 121);
        return;
    }
    if (m_pBtn)
        m_pBtn->GetScreenRect(pRect);
}

void CRVKPButton::SetMargin(const RECT& rc)
{
    if (m_pBtn)
        m_pBtn->SetMargin(rc.left, rc.top, rc.right, rc.bottom);
}

void CRVKPButton::SetCursor(LPCWSTR pszCursor)
{
    if (m_pBtn)
        m_pBtn->SetCursorByName(pszCursor);
}

bool CRVKPButton::HasFocus() const
{
    if (!m_pBtn)
        return false;
    HWND hHost = nullptr;
    m_pBtn->GetHostHwnd(&hHost);
    // Windows gives keyboard focus to windows, so the test is on the button's host window.
    // GetFocus reports only windows of the calling thread's message queue.
    return hHost && GetFocus() == hHost;
}

void CRVKPButton::SetImages(LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed)
{
    if (!m_pBtn)
        return;
    if (auto image = MakeImage(pszNormal))
        m_pBtn->SetBkImageNormal(image);
    if (auto image = MakeImage(pszHover))
        m_pBtn->SetBkImageHover(image);
    if (auto image = MakeImage(pszPressed))
        m_pBtn->SetBkImagePressed(image);
}

void CRVKPButton::SetImagesEx(LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed,
                              LPCWSTR pszCheckedNormal, LPCWSTR pszCheckedHover, LPCWSTR pszCheckedPressed)
{
    // Sets the three unchecked states; the rest of the method covers the checked ones.
    SetImages(pszNormal, pszHover, pszPressed);
    if (!m_pBtn)
        return;
    if (auto image = MakeImage(pszCheckedNormal))
        m_pBtn->SetCheckedBkImageNormal(image);
    if (auto image = MakeImage(pszCheckedHover))
        m_pBtn->SetCheckedBkImageHover(image);
    if (auto image = MakeImage(pszCheckedPressed))
        m_pBtn->SetCheckedBkImagePressed(image);
}
