/*
 * Builds a pop-up for the next video and keeps its text and cover in step with the page-detail
 * service. Create makes the window from its layout and then advises the service; each
 * OnNextPlayInfo replaces the stored record and asks GetPicUrl for the cover. The download answers
 * later through OnPicDownloadComplete, which puts the picture in place. Showing and placing are
 * separate calls, and both do nothing until Create has succeeded.
 */
#include "controlbar/PlayerNextInfoTipsWindow.h"

#include "com/Bstr.h"
#include "kp/KPDirect2D.h"
#include "log/LogWriter.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"Src/KPNuvaro/CtrlBar/PlayerNextInfoTipsWindow"};
constexpr const char16_t* kDataServiceLib = u"DataServiceLib";
// In-process, local and remote server.
constexpr DWORD kServerContexts = 23;
// No owner z-order change, no activation, no z-order change.
constexpr UINT kPlaceFlags = 0x214;

// SetWindowLongW takes a LONG, so the handle is narrowed; window handles carry no more than 32
// significant bits, even in a 64-bit process.
LONG HandleToLong(HWND h)
{
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(h));
}

} // namespace

HWND GetWindowHwnd(IKPFrame* pElement)
{
    HWND hWnd = nullptr;
    if (pElement)
        pElement->GetHostHwnd(&hWnd);
    return hWnd;
}

CPlayerNextInfoTipsWindow::CPlayerNextInfoTipsWindow(IPlayerTipsInfoProvider* pTipsInfoProvider)
    : m_picDownloadMgr(this), m_pTipsInfoProvider(pTipsInfoProvider)
{
}

CPlayerNextInfoTipsWindow::~CPlayerNextInfoTipsWindow()
{
    // Called here while the sink is still whole: the service must be unadvised before the members
    // and base classes go. Inside a destructor the virtual call reaches this class's own version.
    Destroy();
    m_spUIPlayerNextInfoWnd.reset();
}

BOOL CPlayerNextInfoTipsWindow::Create(IKPFrame* pParent)
{
    static constexpr const char16_t* kFunction = u"CPlayerNextInfoTipsWindow::Create";
    // A second call changes nothing, not even the owner, whichever parent is passed.
    if (m_pWnd)
        return TRUE;
    if (!m_spUIPlayerNextInfoWnd)
        m_spUIPlayerNextInfoWnd = ui::UIPlayerNextInfoWnd::Make();
    // A layout kept from an attempt that failed later already has its root and is used again as it
    // is.
    if (m_spUIPlayerNextInfoWnd && !m_spUIPlayerNextInfoWnd->GetRoot())
        m_spUIPlayerNextInfoWnd->Create(pParent);
    // A layout that gave no window counts as one that could not be made.
    if (!m_spUIPlayerNextInfoWnd || !m_spUIPlayerNextInfoWnd->GetRoot()) {
        Trace(3, kFunction, logwriter::Format(u"[{}]m_spUIPlayerNextInfoWnd is nullptr", kFunction));
        m_spUIPlayerNextInfoWnd.reset();
        return FALSE;
    }
    HWND hOwner = GetWindowHwnd(pParent);
    CreateFromLayout(hOwner, m_spUIPlayerNextInfoWnd);
    if (!m_pWnd)
        return FALSE;
    // The cap goes on the window's own handle, now that it has one.
    SetHwndMaxDirect2DLevel(m_hWnd, 3);

    // The layout yields a child window; it is made a top-level pop-up, and the tool-window style
    // keeps it off the taskbar.
    ModifyStyle(WS_CHILD, WS_POPUP);
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    if (pParent && m_hWnd)
        SetWindowLongW(m_hWnd, GWL_HWNDPARENT, HandleToLong(hOwner));

    // Emptied first, so an element that the new layout lacks reads as null and not as one from an
    // earlier window.
    m_spNextImage.Release();
    m_spSubTitle.Release();
    Util::KP::FindImageStatic(m_pWnd, u"nextImage", &m_spNextImage);
    Util::KP::FindStatic(m_pWnd, u"subTitle", &m_spSubTitle);
    ListenWindowEvents();
    UpdatePosition();

    // Without the service the window still counts as created; it then just receives no next-video
    // record. One service object is kept, so the sink isn't advised twice.
    if (!m_spDetailInfoMgr) {
        CComPtr<IPlayerPageDetailInfoMgr> spMgr;
        if (SUCCEEDED(CreateInstanceFromFile(kDataServiceLib, hostapi::CLSID_PlayerPageDetailInfoMgr(),
                                             nullptr, kServerContexts, IidOf<IPlayerPageDetailInfoMgr>(),
                                             reinterpret_cast<void**>(&spMgr), nullptr)) &&
            spMgr) {
            m_spDetailInfoMgr = spMgr;
            DispEventAdviseDetail(m_spDetailInfoMgr);
        }
    }
    return TRUE;
}

void CPlayerNextInfoTipsWindow::Destroy()
{
    if (m_spDetailInfoMgr) {
        DispEventUnadviseDetail(m_spDetailInfoMgr);
        // Unadvised before it goes; left empty so the destructor's own call skips it.
        m_spDetailInfoMgr.Release();
    }
}

void CPlayerNextInfoTipsWindow::Show(BOOL bShow)
{
    static constexpr const char16_t* kFunction = u"CPlayerNextInfoTipsWindow::Show";
    Trace(1, kFunction, logwriter::Format(u"[{}]bShow={}", kFunction, bShow));
    if (!m_pWnd)
        return;
    // Checked on hiding too, where it changes nothing. With an id and a title but no picture
    // address, Show(TRUE) ends in SW_HIDE.
    if (m_strVid.empty() || m_strTitle.empty() || m_strPicUrl.empty()) {
        Trace(1, kFunction,
              logwriter::Format(u"[{}]next infodata is not legal and do not show tips", kFunction));
        bShow = FALSE;
    }
    // A local reference keeps the window element alive across both calls. SW_SHOWNOACTIVATE leaves
    // the keyboard focus with the player.
    CComPtr<IKPWnd> spWnd = m_pWnd.p;
    spWnd->Invalidate(0);
    spWnd->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CPlayerNextInfoTipsWindow::Hide()
{
    Show(FALSE);
}

void CPlayerNextInfoTipsWindow::SetBottomOffset(int nOffset)
{
    m_nBottomOffset = nOffset;
}

void CPlayerNextInfoTipsWindow::SetAnchorElement(IKPFrame* pAnchor)
{
    m_spAnchor = pAnchor;
}

void CPlayerNextInfoTipsWindow::UpdatePosition()
{
    if (!m_pWnd || !m_pTipsInfoProvider)
        return;
    // The element size is unscaled, so it is scaled before use with screen coordinates. At 150
    // percent with a 200 x 80 element, offset 40 and a reference bottom of 1000, the window is 300
    // x 120, stands 15 from the left, and its top is 1000 - 120 - 30 - 60 = 790.
    SIZE size{0, 0};
    m_pWnd->GetSize(&size);
    Util::KP::DPI::ScaleSIZE(&size);
    const LONG nLeft = Util::KP::DPI::ScaleX(10);
    const LONG nBottomGap = Util::KP::DPI::ScaleX(20);
    const LONG nExtra = Util::KP::DPI::ScaleX(m_nBottomOffset);
    RECT rc{0, 0, 0, 0};
    if (m_pTipsInfoProvider->IsFullScreen())
        ::GetWindowRect(m_hWndParent, &rc);
    else if (m_spAnchor)
        m_spAnchor->GetScreenRect(&rc);
    SetWindowPos(m_hWnd, nullptr, rc.left + nLeft, rc.bottom - size.cy - nBottomGap - nExtra, size.cx,
                 size.cy, kPlaceFlags);
}

std::u16string CPlayerNextInfoTipsWindow::GetPicUrl()
{
    // Asks for a download only when no file is known and none is on its way, so repeated calls
    // don't pile up requests. The path returned is usually still empty then; OnPicDownloadComplete
    // fills it in.
    if (m_strPicPath.empty() && m_picDownloadMgr.GetState() != CPicDownloadMgr::kDownloading) {
        if (!m_strPicUrl.empty())
            m_picDownloadMgr.RequestPic(SysAllocStringView(m_strPicUrl), nullptr, nullptr);
        else
            Trace(2, u"CPlayerNextInfoTipsWindow::GetPicUrl",
                  u"[CPlayerNextInfoTipsWindow::GetPicUrl]cannot get next video picUrl");
    }
    return m_strPicPath;
}

void CPlayerNextInfoTipsWindow::OnNextPlayInfo(BSTR, BSTR bstrCid, BSTR bstrVid, BSTR bstrTitle,
                                               BSTR bstrPicUrl, BSTR bstrTask)
{
    Trace(1, u"CPlayerNextInfoTipsWindow::OnNextPlayInfo",
          logwriter::Format(u"[CPlayerNextInfoTipsWindow::OnNextPlayInfo]Get Next Info,Cid is{}, Vid "
                            u"is{},title is {},url is {}, videoDetailTask is {}",
                            BstrView(bstrCid), BstrView(bstrVid), BstrView(bstrTitle), BstrView(bstrPicUrl),
                            BstrView(bstrTask)));
    m_strVid = BstrView(bstrVid);
    m_strTitle = BstrView(bstrTitle);
    m_strPicUrl = BstrView(bstrPicUrl);
    // Must come before GetPicUrl below: with the old path still stored, it would return the
    // previous video's cover and request nothing.
    m_strPicPath.clear();
    if (m_spSubTitle)
        m_spSubTitle->SetText(CComBSTR(m_strTitle));
    // The placeholder shows until the cover is there.
    if (m_spNextImage)
        m_spNextImage->SetHidden(1);
    std::u16string strPath = GetPicUrl();
    if (m_spNextImage)
        m_spNextImage->SetImage(CComBSTR(strPath));
}

void CPlayerNextInfoTipsWindow::OnPicDownloadComplete(CPicDownloadMgr* pMgr)
{
    static constexpr const char16_t* kFunction = u"CPlayerNextInfoTipsWindow::OnPicDownloadComplete";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s] enter", kFunction));
    if (pMgr != &m_picDownloadMgr)
        return;
    CComBSTR bstrPath;
    m_picDownloadMgr.GetPicFilePath(&bstrPath);
    // No file, so the placeholder stays and m_strPicPath remains empty, which lets a later
    // GetPicUrl ask again.
    if (bstrPath.Length() == 0)
        return;
    m_strPicPath = bstrPath.Str();
    if (m_spNextImage) {
        m_spNextImage->SetHidden(0);
        m_spNextImage->SetImage(bstrPath);
    }
}
