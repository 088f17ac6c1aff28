// Steps shared by the settings sections' code-built layouts: the pictures'
// folder, the anchor by its text, a row of a section's stack panel and the head
// of a section laid out in one stack panel. UI thread only.
#pragma once

#include "cinema/PlayerLayoutSteps.h"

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

// The head of a section laid out in one stack panel: the root frame filling its
// container and the panel "stackpanelLayoutHelper" in it, both kept open for the
// rows until this object dies (the panel closes first).
class CStackSectionBuild
{
public:
    // False when an element cannot be made; Root() is set once the root exists.
    bool Open(IKPElement* pParent, LPCWSTR pszRootName, BOOL bHidden, LONG nPanelTop = 0)
    {
        if (!Util::KP::CreateFrame(&m_spRoot))
            return false;
        m_root.emplace(m_spRoot, pParent);
        SetAnchorText(m_spRoot, u"TOPLEFT,BOTTOMRIGHT");
        m_spRoot->SetHidden(bHidden);
        ui::steps::Name(m_spRoot, pszRootName);
        if (!Util::KP::CreateStackPanel(&m_spPanel))
            return false;
        m_panel.emplace(m_spPanel, m_spRoot);
        SetAnchorText(m_spPanel, u"TOPLEFT,BOTTOMRIGHT");
        if (nPanelTop)
            m_spPanel->SetMargin(0, nPanelTop, 0, 0);
        ui::steps::Name(m_spPanel, u"stackpanelLayoutHelper");
        return true;
    }
    IKPFrame* Root() const { return m_spRoot; }
    IKPStackPanel* Panel() const { return m_spPanel; }

private:
    CComPtr<IKPFrame> m_spRoot;
    std::optional<CUIElementScope> m_root;
    CComPtr<IKPStackPanel> m_spPanel;
    std::optional<CUIElementScope> m_panel;
};

} // namespace ui::settingsteps
