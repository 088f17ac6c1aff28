/*
 * Turns one flag word into a modal message box. The constructor loads the layout and chooses icon,
 * button set and default from the flags, and SetupButton stores each button's result code in the
 * button's own data. A click reaches OnButtonEvent, which reads the code back into m_nResult and
 * closes the window, and DoModal then returns it. The result starts as kCancel, so closing without
 * a click reports cancel. SetHintType, if wanted, comes between construction and DoModal.
 */
#include "dialogs/HintDlg.h"

#include "core/NRAssert.h"
#include "hostapi/ElementReporter.h"
#include "module/SharedInstance.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <optional>

namespace {
constexpr const char16_t* kSource = u"HintDlg.cpp";

// May return null, so callers test it; the lookup is repeated on each use rather than kept.
IElementReporter* ElementReporter()
{
    ProcessSharedContext* ctx = GetProcessSharedContext();
    return ctx ? ctx->pElementReporter : nullptr;
}

struct Margins
{
    LONG left, top, right, bottom;
};

// An empty field means the layout's own value stays, which differs from a margin of 0.
struct HintSpacing
{
    std::optional<Margins> frame;
    std::optional<LONG> contentMaxWidth;
    std::optional<Margins> content;
    std::optional<Margins> icon;
    std::optional<double> fontSize;
};

// The type is the row index, so row order matters. Type 3 and numbers outside 0 to 10 yield an
// empty entry; type 2 gives a text width of 225 and a font size of 9.
const HintSpacing& SpacingOf(int nType)
{
    static const HintSpacing kTable[11] = {
        /*0*/ {{}, {}, Margins{50, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
        /*1*/ {Margins{0, 0, 0, 40}, 250, Margins{0, -10, 0, 0}, {}, {}},
        /*2*/ {Margins{0, 15, 0, 40}, 225, Margins{50, 0, 0, 0}, Margins{-220, -5, 0, -5}, 9.0},
        /*3*/ {},
        /*4*/ {Margins{0, 0, 0, 40}, {}, Margins{95, 0, 0, 20}, Margins{-170, 0, 0, 20}, {}},
        /*5*/ {{}, {}, Margins{45, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
        /*6*/ {{}, 225, Margins{50, 0, 0, 20}, Margins{-220, 0, 0, 20}, 9.0},
        /*7*/ {{}, 190, Margins{92, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
        /*8*/ {{}, 190, Margins{70, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
        /*9*/ {{}, {}, Margins{90, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
        /*10*/ {{}, {}, Margins{45, 0, 0, 20}, Margins{-180, 0, 0, 20}, {}},
    };
    static const HintSpacing kNone{};
    return (nType >= 0 && nType <= 10) ? kTable[nType] : kNone;
}

void ApplyMargins(IKPFrame* pFrame, const std::optional<Margins>& m)
{
    if (pFrame && m)
        pFrame->SetMargin(m->left, m->top, m->right, m->bottom);
}
} // namespace

CHintDlg::CHintDlg(HWND hWndParent, LPCWSTR pszText, LPCWSTR pszCaption, DWORD dwFlags)
    : CHintDlg(hWndParent, pszText, pszCaption, nullptr, dwFlags)
{
}

CHintDlg::CHintDlg(HWND hWndParent, LPCWSTR pszText, LPCWSTR pszCaption, LPCWSTR pszOkText, DWORD dwFlags)
    : m_dwFlags(dwFlags), m_spListener(this)
{
    m_spListener->BindOnKPEvent(&CHintDlg::OnButtonEvent);
    m_hWndParent = hWndParent;
    CreateFromXml(u"platformxtml:NuvaroWnd.xml|HintDlg");
    if (!m_pWnd)
        return;

    Util::KP::FindImageStatic(m_pWnd, u"imgStatic", &m_imgIcon);
    Util::KP::FindStatic(m_pWnd, u"staticContent", &m_staticContent);
    Util::KP::FindFrame(m_pWnd, u"static_frame", &m_frameStatic);
    Util::KP::FindButton(m_pWnd, u"button1", &m_btn1);
    Util::KP::FindButton(m_pWnd, u"button2", &m_btn2);
    Util::KP::FindButton(m_pWnd, u"button3", &m_btn3);

    m_pWnd->SetEnableD2D(0);
    m_pWnd->SetWindowOption(1);

    for (IKPButton* btn : {m_btn1.p, m_btn2.p, m_btn3.p}) {
        CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(btn));
        if (supporter)
            supporter->AddEventListener(KPEvent_Click, m_spListener.Get());
    }

    m_strIcons[0] = u"sysres:msgbox\\warning.svg";
    m_strIcons[1] = u"sysres:msgbox\\question2.svg";
    m_strIcons[2] = u"sysres:msgbox\\succeedNew.svg";
    m_strIcons[3] = u"sysres:msgbox\\info.svg";
    m_strOk = WStrLen(pszOkText) ? std::u16string(pszOkText) : std::u16string(u"确定");
    m_strCancel = u"取消";
    m_strRetry = u"重试";
    m_strYes = u"是";
    m_strNo = u"否";
    m_strAbort = u"终止";
    m_strIgnore = u"忽略";
    m_strContinue = u"继续";

    if (WStrLen(pszCaption))
        SetCaption(pszCaption);
    if (WStrLen(pszText) && m_staticContent)
        Util::KP::SetText(m_staticContent, pszText);

    // Bit i selects icon i and the loop stops at the first hit: 0x6 gives icon 1, the question
    // mark. With none of the four bits set, the icon control is left as the layout has it.
    for (int i = 0; i < 4; ++i) {
        if (m_dwFlags & (1u << i)) {
            if (m_imgIcon) {
                CComBSTR path(m_strIcons[i]);
                m_imgIcon->SetImage(path);
                m_imgIcon->SetHidden(0);
            }
            break;
        }
    }

    // One button uses "button3", two use "button2" and "button3", three all of them.
    struct Button
    {
        const std::u16string* caption;
        int code;
    };
    std::vector<Button> set;
    if (m_dwFlags & kButtonsOk)
        set = {{&m_strOk, kOk}};
    else if (m_dwFlags & kButtonsOkCancel)
        set = {{&m_strOk, kOk}, {&m_strCancel, kCancel}};
    else if (m_dwFlags & kButtonsRetryCancel)
        set = {{&m_strRetry, kRetry}, {&m_strCancel, kCancel}};
    else if (m_dwFlags & kButtonsYesNo)
        set = {{&m_strYes, kYes}, {&m_strNo, kNo}};
    else if (m_dwFlags & kButtonsYesNoCancel)
        set = {{&m_strYes, kYes}, {&m_strNo, kNo}, {&m_strCancel, kCancel}};
    else if (m_dwFlags & kButtonsAbortRetryIgnore)
        set = {{&m_strAbort, kAbort}, {&m_strRetry, kRetry}, {&m_strIgnore, kIgnore}};
    else if (m_dwFlags & kButtonsCancelRetryContinue)
        set = {{&m_strCancel, kCancel}, {&m_strRetry, kRetry}, {&m_strContinue, kContinue}};

    IKPButton* all[3] = {m_btn1.p, m_btn2.p, m_btn3.p};
    // Fills from the right: two captions give all + 1, so button2 and button3. An empty set points
    // one past the array, which is never read because the loop does not run and the default step
    // is skipped.
    IKPButton* const* used = all + (3 - set.size());
    for (size_t i = 0; i < set.size(); ++i)
        SetupButton(used[i], set[i].caption->c_str(), set[i].code);

    if (!set.empty()) {
        // The index counts within the chosen set, not the three controls: kDefaultSecond with OK
        // and Cancel marks Cancel on button3. Without a default flag the first button is taken;
        // kDefaultThird with two buttons fails 2 < 2 and marks none.
        size_t nDefault = 0;
        if (m_dwFlags & kDefaultFirst)
            nDefault = 0;
        else if (m_dwFlags & kDefaultSecond)
            nDefault = 1;
        else if (m_dwFlags & kDefaultThird)
            nDefault = 2;
        if (nDefault < set.size() && used[nDefault]) {
            CComBSTR style(u"buttonYesNew");
            used[nDefault]->SetStyle(style);
            used[nDefault]->ActivateControl();
        }
    }

    if (IElementReporter* reporter = ElementReporter())
        reporter->SetPageId(m_pWnd.p, u"page_dialog");
    // Also reaches controls outside the set, which SetupButton never tagged; the others are tagged
    // again with the caption read back.
    for (IKPButton* btn : all) {
        if (!btn)
            continue;
        CComBSTR caption;
        btn->GetText(&caption);
        TagButton(btn, caption.Str().c_str());
    }
    ListenWindowEvents();
}

// Cuts the listener's link to this object's methods, so that a late event does not call into a
// dialog being destroyed.
CHintDlg::~CHintDlg()
{
    m_spListener->ClearRawMethods();
}

void CHintDlg::SetupButton(IKPButton* pButton, LPCWSTR pszCaption, int nCode)
{
    if (!pButton || !pszCaption) {
        NRAssert(u"false", kSource, __LINE__);
        return;
    }
    CComBSTR caption(pszCaption);
    pButton->SetText(caption, 1);
    CComPtr<INRData> data;
    // The code travels with the button under "returnValue", the key OnButtonEvent reads. If no
    // data object can be made, the button still appears but the code is not attached to it.
    if (SUCCEEDED(Util::Data::CreateNRData(&data)) && data) {
        data->PutIntW(u"returnValue", nCode);
        pButton->SetData(data);
    }
    pButton->SetHidden(0);
    TagButton(pButton, pszCaption);
}

void CHintDlg::TagButton(IKPButton* pButton, LPCWSTR pszCaption)
{
    IElementReporter* reporter = ElementReporter();
    if (!reporter || !pButton)
        return;
    reporter->SetElementId(pButton, u"dialog_btn");
    reporter->SetSecondReportPolicy(pButton, 3);
    reporter->SetThirdReportPolicy(pButton, 2);
    reporter->SetElementParam(pButton, u"pgid", u"page_dialog");
    reporter->SetElementParam(pButton, u"title", pszCaption ? pszCaption : u"");
}

// The dialog closes even when the button carries no code; the result then keeps its earlier value.
HRESULT CHintDlg::OnButtonEvent(UINT nEventId, IKPElement* pSender, INRData*)
{
    if (nEventId != KPEvent_Click)
        return S_OK;
    CComPtr<INRData> data;
    if (pSender)
        pSender->GetData(&data);
    LONGLONG nValue = 0;
    if (!data || FAILED(data->GetIntW(u"returnValue", &nValue))) {
        NRAssert(u"false", kSource, __LINE__);
    } else {
        m_nResult = static_cast<int>(nValue);
    }
    Close();
    return S_OK;
}

int CHintDlg::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                        BOOL* pbContinue, void* pReserved)
{
    // Escape closes without writing a result, so DoModal gives kCancel; the message still goes on
    // to the base class.
    if (kp::msg::Id(pArg) == KPMsg_WindowKey && kp::msg::VirtualKey(pArg) == VK_ESCAPE)
        Close();
    return CRVKPWindow::OnMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
}

void CHintDlg::SetHintType(int nHintType)
{
    m_nHintType = nHintType;
    if (!m_pWnd)
        return;
    // The low byte holds the icon bits. With none set, both width limits shrink by 60, for example
    // 400 to 340. The current limits are read each time, so a second call would take off 60 more.
    if ((m_dwFlags & 0xFF) == 0) {
        SIZE szMin{};
        SIZE szMax{};
        m_pWnd->GetMinSize(&szMin);
        m_pWnd->GetMaxSize(&szMax);
        m_pWnd->SetMinSize(szMin.cx - 60, szMin.cy);
        m_pWnd->SetMaxSize(szMax.cx - 60, szMax.cy);
    }
    m_pWnd->Refresh();

    const HintSpacing& spacing = SpacingOf(nHintType);
    ApplyMargins(m_frameStatic, spacing.frame);
    if (spacing.contentMaxWidth && m_staticContent)
        m_staticContent->SetTextMaxWidth(*spacing.contentMaxWidth);
    ApplyMargins(m_staticContent, spacing.content);
    ApplyMargins(m_imgIcon, spacing.icon);
    if (spacing.fontSize && m_staticContent) {
        CComPtr<IKPFont> font;
        if (Util::KP::CreateFontObject(&font)) {
            font->SetSize(*spacing.fontSize);
            m_staticContent->SetFont(font);
        }
    }
    if (nHintType == 5) {
        if (IElementReporter* reporter = ElementReporter())
            reporter->SetPageParam(m_pWnd.p, u"title", u"log_out");
    }
}

int CHintDlg::DoModal()
{
    // The base class's return value is not used; the answer is the code kept by OnButtonEvent.
    CRVKPWindow::DoModal(1);
    return m_nResult;
}
