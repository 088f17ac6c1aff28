// Steps shared by the settings sections' code-built layouts: the pictures'
// folder, the anchor by its text, a row of a section's stack panel and the head
// of a section laid out in one stack panel. UI thread only.
#pragma once

#include "toolkit/LayoutSteps.h"

#include <optional>

namespace ui::settingsteps {

inline std::u16string Res(const char16_t* pszFile)
{
    return std::u16string(u"platformres:ctrlbar_btn\\player_setting\\") + pszFile;
}

inline void SetAnchorText(IKPFrame* p, LPCWSTR pszAnchor)
{
    p->SetAnchor(CComBSTR(pszAnchor));
}

// A row of the stack panel: fixed height, width following the panel unless given.
inline CComPtr<IKPFrame> Row(IKPElement* pPanel, LPCWSTR pszName, LONG cx, LONG cy)
{
    CComPtr<IKPFrame> sp;
    if (!Util::KP::CreateFrame(&sp))
        return nullptr;
    CUIElementScope scope(sp, pPanel);
    sp->SetSize(cx, cy);
    SetAnchorText(sp, u"LEFTCENTER,RIGHT");
    ui::steps::Name(sp, pszName);
    return sp;
}

// A section's root frame and the one element its items go in, both kept open
// for the items until this object dies (the inner one closes first).
template <class Inner> class CSectionHead
{
public:
    IKPFrame* Root() const { return m_spRoot; }

protected:
    bool OpenRoot(IKPElement* pParent)
    {
        if (!Util::KP::CreateFrame(&m_spRoot))
            return false;
        m_root.emplace(m_spRoot, pParent);
        return true;
    }
    template <class Create> bool OpenInner(Create create)
    {
        if (!create(&m_spInner))
            return false;
        m_inner.emplace(m_spInner, m_spRoot);
        return true;
    }

    CComPtr<IKPFrame> m_spRoot;
    CComPtr<Inner> m_spInner;

private:
    std::optional<CUIElementScope> m_root;
    std::optional<CUIElementScope> m_inner;
};

// The head of a section laid out in one stack panel: the root frame filling its
// container and the panel "stackpanelLayoutHelper" in it.
class CStackSectionBuild : public CSectionHead<IKPStackPanel>
{
public:
    // False when an element cannot be made; Root() is set once the root exists.
    bool Open(IKPElement* pParent, LPCWSTR pszRootName, BOOL bHidden, LONG nPanelTop = 0)
    {
        if (!OpenRoot(pParent))
            return false;
        SetAnchorText(m_spRoot, u"TOPLEFT,BOTTOMRIGHT");
        m_spRoot->SetHidden(bHidden);
        ui::steps::Name(m_spRoot, pszRootName);
        if (!OpenInner(Util::KP::CreateStackPanel))
            return false;
        SetAnchorText(m_spInner, u"TOPLEFT,BOTTOMRIGHT");
        if (nPanelTop)
            m_spInner->SetMargin(0, nPanelTop, 0, 0);
        ui::steps::Name(m_spInner, u"stackpanelLayoutHelper");
        return true;
    }
    IKPStackPanel* Panel() const { return m_spInner; }
};

} // namespace ui::settingsteps
