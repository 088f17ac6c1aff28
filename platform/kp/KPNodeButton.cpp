// CKPNode: buttons, check buttons and radio groups. A radio group's items are the
// check buttons anywhere under it; selecting by name raises nothing.
#include "kp/KPNode.h"

#include "com/Bstr.h"

#include <algorithm>

namespace kp {

// Keeps the images, check state and options of the button kinds, and walks the node tree to read
// or change a radio group's selection. Setters that take an image object funnel through
// SetImageSlot, which files a path under a fixed slot name and requests a layout. SetCheckState,
// SetCheck and the radio methods share m_button.checkState, so each sees what the others wrote. A
// radio group stores no selection of its own: it is read from the check buttons below it on each
// call, and SelectRadioItem is what clears the others when one is chosen.
HRESULT CKPNode::SetImageSlot(const char* slot, IKPImage* image)
{
    // The map holds the path text, not the image object, so a later change to that object does not
    // reach the button until the setter is called again.
    m_button.images[slot] = ImagePathOf(image);
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetBkImageNormal(IKPImage* p)
{
    return SetImageSlot("bkNormal", p);
}

STDMETHODIMP CKPNode::SetBkImageHover(IKPImage* p)
{
    return SetImageSlot("bkHover", p);
}

STDMETHODIMP CKPNode::SetBkImagePressed(IKPImage* p)
{
    return SetImageSlot("bkPressed", p);
}

STDMETHODIMP CKPNode::SetCheckedBkImageNormal(IKPImage* p)
{
    return SetImageSlot("checkedBkNormal", p);
}

STDMETHODIMP CKPNode::SetCheckedBkImageHover(IKPImage* p)
{
    return SetImageSlot("checkedBkHover", p);
}

STDMETHODIMP CKPNode::SetCheckedBkImagePressed(IKPImage* p)
{
    return SetImageSlot("checkedBkPressed", p);
}

STDMETHODIMP CKPNode::SetIconNormal(IKPImage* p)
{
    return SetImageSlot("iconNormal", p);
}

STDMETHODIMP CKPNode::SetIconHover(IKPImage* p)
{
    return SetImageSlot("iconHover", p);
}

STDMETHODIMP CKPNode::SetIconPressed(IKPImage* p)
{
    return SetImageSlot("iconPressed", p);
}

STDMETHODIMP CKPNode::SetStateCount(LONG nStates)
{
    // The floor of 1 turns 0 or -3 into 1, so the cycle cannot have a zero or negative length.
    // checkState is not adjusted to the new count.
    m_button.stateCount = std::max<LONG>(nStates, 1);
    return S_OK;
}

STDMETHODIMP CKPNode::SetCheckState(LONG nState)
{
    // Stored as given, without comparing it with stateCount.
    m_button.checkState = nState;
    return S_OK;
}

STDMETHODIMP CKPNode::GetCheckState(LONG* pnState)
{
    return OutValue(pnState, m_button.checkState);
}

STDMETHODIMP CKPNode::SetCheckedToolTip(BSTR bstrTip)
{
    m_button.checkedToolTip = FromBstr(bstrTip);
    return S_OK;
}

STDMETHODIMP CKPNode::SetPairOptionA(LONG a, LONG b)
{
    return SetOptionParts("PairOptionA", {a, b});
}

STDMETHODIMP CKPNode::SetPairOptionB(LONG a, LONG b)
{
    return SetOptionParts("PairOptionB", {a, b});
}

STDMETHODIMP CKPNode::SetPairOptionC(LONG a, LONG b)
{
    return SetOptionParts("PairOptionC", {a, b});
}

STDMETHODIMP CKPNode::SetButtonIntOption(LONG v)
{
    return SetOption("ButtonIntOption", v);
}

STDMETHODIMP CKPNode::SetImages(BSTR normal, BSTR hover, BSTR pressed, BSTR checkedNormal, BSTR checkedHover,
                                BSTR checkedPressed)
{
    // These keys lack the "bk" prefix of the slot setters, so "normal" and "bkNormal" are separate
    // entries and neither call overwrites the other's. Each call assigns all six; none can be left
    // as it was.
    m_button.images["normal"] = FromBstr(normal);
    m_button.images["hover"] = FromBstr(hover);
    m_button.images["pressed"] = FromBstr(pressed);
    m_button.images["checkedNormal"] = FromBstr(checkedNormal);
    m_button.images["checkedHover"] = FromBstr(checkedHover);
    m_button.images["checkedPressed"] = FromBstr(checkedPressed);
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetCheck(BOOL bChecked)
{
    // Reduces the state to 0 or 1, so a button in state 2 drops to 1 on SetCheck(TRUE). Other
    // buttons of a radio group are not cleared here.
    m_button.checkState = bChecked ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CKPNode::GetCheck(BOOL* pbChecked)
{
    return OutValue(pbChecked, m_button.checkState ? TRUE : FALSE);
}

// Sets the chosen button and clears the rest in a single walk. A null item therefore clears the
// whole group, and so does an item that is not under it.
void CKPNode::SelectRadioItem(CKPNode* item, bool raise)
{
    // Items are the check buttons anywhere under the group.
    std::vector<CKPNode*> stack{this};
    while (!stack.empty()) {
        CKPNode* n = stack.back();
        stack.pop_back();
        // Children are pushed for every kind of node, so buttons nested in panels are reached too.
        if (n->m_kind == Kind::CheckButton)
            n->m_button.checkState = n == item ? 1 : 0;
        for (auto& c : n->m_children)
            stack.push_back(c.Get());
    }
    // Runs after the walk, so a listener that asks for the selected name gets the new one.
    // Clearing the group with a null item raises nothing.
    if (raise && item) {
        CComPtr<INRData> data = core::NewNRData();
        data->PutStringW(u"name", item->m_name.c_str());
        FireWithData(KPEvent_SelectionChanged, data);
    }
}

STDMETHODIMP CKPNode::GetSelectedName(BSTR* pbstrName)
{
    if (!pbstrName)
        return E_POINTER;
    std::vector<CKPNode*> stack{this};
    while (!stack.empty()) {
        CKPNode* n = stack.back();
        stack.pop_back();
        if (n->m_kind == Kind::CheckButton && n->m_button.checkState)
            return OutBstr(n->m_name, pbstrName);
        // Pushing in reverse makes the stack pop the first child first, so if several buttons are
        // checked, the first in tree order is reported.
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back(it->Get());
    }
    return OutBstr(u"", pbstrName);
}

STDMETHODIMP CKPNode::SetSelectedName(BSTR bstrName)
{
    std::u16string_view name = BstrView(bstrName);
    std::vector<CKPNode*> stack{this};
    while (!stack.empty()) {
        CKPNode* n = stack.back();
        stack.pop_back();
        if (n->m_kind == Kind::CheckButton && n->m_name == name) {
            // The walk stops at the first match it pops. Children were pushed in forward order, so
            // of two siblings with the same name the later one is selected.
            SelectRadioItem(n, false);
            return S_OK;
        }
        for (auto& c : n->m_children)
            stack.push_back(c.Get());
    }
    // No match leaves the current selection untouched. S_FALSE still passes SUCCEEDED, so callers
    // must compare with S_OK to notice.
    return S_FALSE;
}

} // namespace kp
