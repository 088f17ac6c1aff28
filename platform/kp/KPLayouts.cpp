// The host skin's layouts that the framework stand-in supplies: "NuvaroWnd.xml"
// with "HintDlg" (message box: icon, text, three buttons) and
// "SoftWareDownloadDlg" (download confirmation: text and one button). Both are
// pop-up windows with a title strip whose "btnClose" closes the window.
#include "com/Bstr.h"
#include "core/NRData.h"
#include "kp/KPFramework.h"

namespace kp {

namespace {

// Creates an element, puts it under parent and names it, or returns null when creation fails. The
// default dock of -2 passes no layout parameters; -1 stores a "client" value and 0 or more stores
// that number as "dock". CKPNode::SetParent reads the pair back, so Make with dock 3 gives dock 3,
// and with -1 gives 4, as only the presence of "client" is tested.
CComPtr<IKPFrame> Make(const GUID& kind, IKPElement* parent, const char16_t* name, LONG dock = -2)
{
    CComPtr<IKPFrame> f;
    if (FAILED(Util::KP::CreateObject(kind, IidOf<IKPFrame>(), reinterpret_cast<void**>(&f))) || !f)
        return nullptr;
    CComPtr<INRData> params;
    if (dock >= -1) {
        params = core::NewNRData();
        CComPtr<INRData> attach = core::NewNRData();
        if (dock >= 0)
            attach->PutIntA("dock", dock);
        else
            attach->PutIntA("client", 0);
        params->PutDataA("attachParam", attach);
    }
    if (parent)
        f->SetParent(parent, params);
    f->SetName(CComBSTR(name));
    return f;
}

void Background(IKPFrame* f, DWORD argb)
{
    CComPtr<IKPColor> c;
    Util::KP::CreateObject(kind::Color(), IidOf<IKPColor>(), reinterpret_cast<void**>(&c));
    if (c) {
        c->SetColor(argb);
        f->SetBackground(c);
    }
}

CComPtr<IKPFrame> TitleStrip(IKPElement* dock)
{
    auto title = Make(kind::Frame(), dock, u"frmTitle", 2);
    title->SetSize(-1, 36);
    // No dock argument, so the button is placed by its anchor; at 36 by 36 it takes the full
    // height of the strip.
    auto close = Make(kind::Button(), title, u"btnClose");
    close->SetAnchor(CComBSTR(u"TOPRIGHT"));
    close->SetSize(36, 36);
    close->SetStyle(CComBSTR(u"sysbtn_close"));
    close->SetToolTip(CComBSTR(u"关闭"));
    return title;
}

// The dialog's message: centred, sized to its text up to maxWidth.
void MessageText(IKPElement* body, const char16_t* name, LONG maxWidth)
{
    auto text = Make(kind::Static(), body, name);
    text->SetAnchor(CComBSTR(u"CENTER"));
    text->SetAutoWidth(TRUE);
    text->SetAutoHeight(TRUE);
    // The query succeeds because the node was made as kind::Static, the one kind that answers
    // IKPStatic.
    CComQIPtr<IKPStatic> label(text);
    label->SetTextMaxWidth(maxWidth);
    label->SetTextColor(0xFFEEEEEE);
}

CComPtr<IKPFrame> Popup(IKPElement* parent, const char16_t* name, LONG cx, LONG cy)
{
    CComPtr<IKPFrame> wnd;
    Util::KP::CreateObject(kind::PopupWin(), IidOf<IKPFrame>(), reinterpret_cast<void**>(&wnd));
    if (!wnd)
        return nullptr;
    // A popup is a window, so SetParent does not make it a child: it records the owner window and
    // the element under which the name can be found.
    if (parent)
        wnd->SetParent(parent, nullptr);
    wnd->SetName(CComBSTR(name));
    wnd->SetSize(cx, cy);
    Background(wnd, 0xFF26262B);
    return wnd;
}

HRESULT BuildHintDlg(IKPElement* parent, IKPElement** root)
{
    auto wnd = Popup(parent, u"HintDlg", 380, 196);
    if (!wnd)
        return E_FAIL;
    // The batch lasts until EndUpdate, which asks for one layout once the whole tree is in place.
    wnd->BeginUpdate();
    // Minimum and maximum width are both 380, so just the height can vary, between 176 and 400.
    wnd->SetMinSize(380, 176);
    wnd->SetMaxSize(380, 400);
    wnd->SetStyle(CComBSTR(u"NuvaroHintDlg"));
    auto dock = Make(kind::DockPanel(), wnd, u"__DockPanel_1");
    TitleStrip(dock);
    auto bottom = Make(kind::Frame(), dock, u"frmButtons", 3);
    bottom->SetSize(-1, 56);
    auto row = Make(kind::StackPanel(), bottom, u"__StackPanel_1");
    CComQIPtr<IKPStackPanel>(row)->SetOrientation(1);
    row->SetAnchor(CComBSTR(u"RIGHTCENTER"));
    row->SetAutoWidth(TRUE);
    row->SetAutoHeight(TRUE);
    row->SetMargin(0, 0, 8, 0);
    // The three buttons share size and style and start hidden, so a caller has to show the ones
    // its message needs. The names are what a caller passes to FindElementByName.
    for (const char16_t* n : {u"button1", u"button2", u"button3"}) {
        auto b = Make(kind::Button(), row, n);
        b->SetSize(88, 30);
        b->SetMargin(0, 0, 12, 0);
        b->SetStyle(CComBSTR(u"buttonNew"));
        b->SetHidden(TRUE);
    }
    auto body = Make(kind::Frame(), dock, u"static_frame", -1);
    auto icon = Make(kind::ImageStatic(), body, u"imgStatic");
    icon->SetAnchor(CComBSTR(u"LEFTCENTER"));
    icon->SetSize(48, 48);
    icon->SetMargin(40, 0, 0, 0);
    icon->SetHidden(TRUE);
    MessageText(body, u"staticContent", 280);
    wnd->EndUpdate();
    // The query adds a reference for the caller. It has to come before wnd goes out of scope, as
    // nothing else here holds the window; the elements below it are held by their parents.
    return wnd->QueryInterface(root);
}

HRESULT BuildSoftWareDownloadDlg(IKPElement* parent, IKPElement** root)
{
    auto wnd = Popup(parent, u"SoftWareDownloadDlg", 360, 180);
    // Popup returns null if the window could not be created, and then root is left untouched.
    if (!wnd)
        return E_FAIL;
    wnd->BeginUpdate();
    wnd->SetStyle(CComBSTR(u"NuvaroHintDlg"));
    auto dock = Make(kind::DockPanel(), wnd, u"__DockPanel_1");
    TitleStrip(dock);
    auto bottom = Make(kind::Frame(), dock, u"frmButtons", 3);
    bottom->SetSize(-1, 60);
    auto ok = Make(kind::Button(), bottom, u"btn_ok");
    ok->SetAnchor(CComBSTR(u"CENTER"));
    ok->SetSize(100, 32);
    ok->SetStyle(CComBSTR(u"buttonYesNew"));
    auto body = Make(kind::Frame(), dock, u"__Frame_1", -1);
    // Up to 300 wide in a 360 window, so the centred text keeps at least 30 free on either side.
    MessageText(body, u"static_content", 300);
    wnd->EndUpdate();
    return wnd->QueryInterface(root);
}

} // namespace

// Stores just the builder functions under their file and layout names; no element is created here.
// Each builder fills root with a referenced window or returns a failure code.
void RegisterBuiltInLayouts()
{
    RegisterXtmlLayout(u"NuvaroWnd.xml", u"HintDlg", &BuildHintDlg);
    RegisterXtmlLayout(u"NuvaroWnd.xml", u"SoftWareDownloadDlg", &BuildSoftWareDownloadDlg);
}

} // namespace kp
