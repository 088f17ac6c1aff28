/*
 * Builds and drives one group of toolkit elements that shows either a loading state or an error
 * state over a page. Create assembles the whole tree from local pointers and hands them to the
 * members only at the end, so the stack member doubles as the "already built" mark. ShowLoading
 * and ShowErrorPage each record a flag, switch their own elements, hide the other state's elements
 * when turned on, and finish in _UpdateStack, which decides whether the root is visible. The
 * setters act on live elements and remember nothing, so Create has to come first. Destroy undoes
 * it all and allows another Create.
 */
#include "web/WebkitBrowser3Overlay.h"

#include "toolkit/UtilKP.h"

namespace {

constexpr DWORD kTextColor = 0xFF999999;
constexpr DWORD kRepairColor = 0xFFFF5C38;

// Returns null when the toolkit cannot create the font object. The face name is set only when one
// is passed; otherwise the new object keeps the face it came with.
CComPtr<IKPFont> MakeFont(double dPoints, const char16_t* pszFace = nullptr)
{
    CComPtr<IKPFont> font;
    if (!Util::KP::CreateFontObject(&font))
        return nullptr;
    font->SetSize(dPoints);
    if (pszFace)
        font->SetFaceName(CComBSTR(pszFace));
    return font;
}

CComPtr<IKPImage> MakeImage(const char16_t* pszPath)
{
    // On failure SetPath is skipped and the pointer comes back null, so callers must be ready to
    // hand a null image on.
    CComPtr<IKPImage> image;
    if (Util::KP::CreateImageObject(&image))
        image->SetPath(CComBSTR(pszPath));
    return image;
}

// Attaches a child and lets it size itself to its content in both directions. Parents must be
// placed before their children are of use, which is why Create works from the root stack
// downwards.
void Place(IKPFrame* pChild, IKPElement* pParent)
{
    pChild->SetParent(pParent, nullptr);
    pChild->SetAutoWidth(1);
    pChild->SetAutoHeight(1);
}

// Flips the sense, since the toolkit stores "hidden": shown true becomes SetHidden(0). Null is
// accepted, which lets the show methods and Destroy run when nothing has been built.
void SetShown(IKPFrame* pElement, bool bShown)
{
    if (pElement)
        pElement->SetHidden(bShown ? 0 : 1);
}

} // namespace

bool CWebkitBrowser3Overlay::Create(IKPFrame* pParent)
{
    // A repeated call succeeds without touching the tree, and its pParent is ignored, even when
    // null, because this test comes first.
    if (m_pStack)
        return true;
    if (!pParent)
        return false;
    CComPtr<IKPStackPanel> stack, retryStack;
    CComPtr<IKPGifAnimation> icon;
    CComPtr<IKPStatic> loadingText, errorText;
    CComPtr<IKPImageStatic> errorImg;
    CComPtr<IKPButton> retry, repair;
    // Every object is created before the first one is placed. If any creation fails, the local
    // pointers release what exists, pParent has gained no children and the members stay null, so
    // Create can be tried again.
    if (!Util::KP::CreateStackPanel(&stack) || !Util::KP::CreateGifAnimation(&icon) ||
        !Util::KP::CreateStatic(&loadingText) || !Util::KP::CreateImageStatic(&errorImg) ||
        !Util::KP::CreateStatic(&errorText) || !Util::KP::CreateStackPanel(&retryStack) ||
        !Util::KP::CreateButton(&retry) || !Util::KP::CreateButton(&repair))
        return false;

    Place(stack, pParent);
    stack->SetName(CComBSTR(u"frmLoadingStack"));
    stack->SetOrientation(0);
    stack->SetAnchor(CComBSTR(u"CENTER"));

    Place(icon, stack);
    icon->SetName(CComBSTR(u"frmLoadingIcon"));
    icon->SetAnchor(CComBSTR(u"CENTER"));
    icon->SetGifPath(CComBSTR(u"platformres:Common\\loading.gif"));
    stack->SetChildOrder(icon, 0);

    Place(loadingText, stack);
    loadingText->SetName(CComBSTR(u"frmLoadingText"));
    loadingText->SetText(CComBSTR(u"正在加载，请稍候"));
    loadingText->SetMargin(0, 10, 0, 0);
    loadingText->SetFont(MakeFont(10));
    loadingText->SetTextColor(kTextColor);
    stack->SetChildOrder(loadingText, 1);

    Place(errorImg, stack);
    errorImg->SetName(CComBSTR(u"frmErrorImg"));
    // The error elements start hidden, and share the stack with the loading ones, in child order 0
    // to 3.
    errorImg->SetHidden(1);
    errorImg->SetImage(CComBSTR(u"platformres:Common\\no_result.svg"));
    stack->SetChildOrder(errorImg, 2);

    Place(errorText, stack);
    errorText->SetName(CComBSTR(u"frmErrorText"));
    errorText->SetHidden(1);
    errorText->SetText(CComBSTR(u"很抱歉，加载失败了"));
    errorText->SetMargin(5, 10, 0, 0);
    errorText->SetFont(MakeFont(10));
    errorText->SetTextColor(kTextColor);
    stack->SetChildOrder(errorText, 3);

    Place(retryStack, stack);
    retryStack->SetName(CComBSTR(u"frmRetryStack"));
    // Orientation 1 puts the two buttons side by side, where the root stack uses 0 to run
    // downwards.
    retryStack->SetOrientation(1);
    retryStack->SetAnchor(CComBSTR(u"CENTER"));

    Place(retry, retryStack);
    retry->SetName(CComBSTR(u"frmErrorRetryBtn"));
    retry->SetText(CComBSTR(u"刷新"), 1);
    retry->SetMargin(0, 7, 0, 0);
    retry->SetCursor(CComBSTR(u"hand"));
    retry->SetHidden(1);
    retry->SetStyle(CComBSTR(u"WebkitBrowserButtonRetry"));

    Place(repair, retryStack);
    repair->SetText(CComBSTR(u"网络修复"), 1);
    repair->SetAnchor(CComBSTR(u"TOPCENTER"));
    repair->SetMargin(10, 10, 0, 0);
    repair->SetCursor(CComBSTR(u"hand"));
    // Looks 0, 1 and 2 get the same colour, so among them only the icon changes.
    for (LONG nLook : {0, 1, 2})
        repair->SetLookTextColor(nLook, kRepairColor);
    repair->SetIconNormal(MakeImage(u"@cataloxpluginres:CataloxPanel\\errorPage\\netrepair_normal.svg"));
    repair->SetIconHover(MakeImage(u"@cataloxpluginres:CataloxPanel\\errorPage\\netrepair_hover.svg"));
    repair->SetIconPressed(MakeImage(u"@cataloxpluginres:CataloxPanel\\errorPage\\netrepair_click.svg"));
    repair->SetFont(MakeFont(9, u"Microsoft YaHei"));

    // Reached only once everything is set up, so IsCreated never reports a half-built overlay.
    m_pStack = stack;
    m_pIcon = icon;
    m_pLoadingText = loadingText;
    m_pErrorImg = errorImg;
    m_pErrorText = errorText;
    m_pRetryStack = retryStack;
    m_pRetryBtn = retry;
    m_pRepairBtn = repair;
    return true;
}

void CWebkitBrowser3Overlay::Destroy()
{
    // Raw pointers are enough here, because the members keep their references until the releases
    // below. Children stand before the stacks that hold them, so no container is removed while its
    // children are still inside. Entries are null when nothing was built, and both loops skip
    // them.
    IKPFrame* all[] = {m_pIcon,     m_pLoadingText, m_pErrorImg,   m_pErrorText,
                       m_pRetryBtn, m_pRepairBtn,   m_pRetryStack, m_pStack};
    for (IKPFrame* p : all)
        SetShown(p, false);
    for (IKPFrame* p : all)
        if (p) {
            p->ShowWindow(0);
            p->Remove();
        }
    // Out of the tree first, then emptied, so a later Create builds them anew.
    m_pIcon.Release();
    m_pLoadingText.Release();
    m_pErrorImg.Release();
    m_pErrorText.Release();
    m_pRetryBtn.Release();
    m_pRepairBtn.Release();
    m_pRetryStack.Release();
    m_pStack.Release();
    m_bLoadingShown = m_bErrorShown = false;
}

void CWebkitBrowser3Overlay::ShowLoading(bool bShow)
{
    m_bLoadingShown = bShow;
    SetShown(m_pIcon, bShow);
    SetShown(m_pLoadingText, bShow);
    if (bShow) {
        SetShown(m_pErrorImg, false);
        SetShown(m_pErrorText, false);
        SetShown(m_pRetryBtn, false);
        SetShown(m_pRepairBtn, false);
    }
    _UpdateStack();
}

// The repair button needs both arguments: (true, false) shows image, text and retry only, and
// (false, true) shows none of them.
void CWebkitBrowser3Overlay::ShowErrorPage(bool bShow, bool bWithRepair)
{
    m_bErrorShown = bShow;
    SetShown(m_pErrorImg, bShow);
    SetShown(m_pErrorText, bShow);
    SetShown(m_pRetryBtn, bShow);
    SetShown(m_pRepairBtn, bShow && bWithRepair);
    if (bShow) {
        SetShown(m_pIcon, false);
        SetShown(m_pLoadingText, false);
    }
    _UpdateStack();
}

void CWebkitBrowser3Overlay::_UpdateStack()
{
    // The root stays visible while either flag is set; hiding it takes the whole group off the
    // page whatever its children's own state.
    SetShown(m_pStack, m_bLoadingShown || m_bErrorShown);
}

void CWebkitBrowser3Overlay::SetErrorText(const std::u16string& strText)
{
    // Without a built overlay the text is dropped, and a later Create starts again from its
    // default wording.
    if (m_pErrorText)
        m_pErrorText->SetText(CComBSTR(strText));
}

void CWebkitBrowser3Overlay::SetLoadingTextColor(DWORD argb)
{
    if (m_pLoadingText)
        m_pLoadingText->SetTextColor(argb);
}

void CWebkitBrowser3Overlay::SetErrorTextColor(DWORD argb)
{
    if (m_pErrorText)
        m_pErrorText->SetTextColor(argb);
}

void CWebkitBrowser3Overlay::SetErrorImage(const std::u16string& strPath)
{
    if (m_pErrorImg)
        m_pErrorImg->SetImage(CComBSTR(strPath));
}
