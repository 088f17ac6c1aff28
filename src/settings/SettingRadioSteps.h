// Steps shared by the settings sections' code-built radio layouts: the look of
// one radio item (a check button) in the normal or the high-quality player.
// UI thread only.
#pragma once

#include "settings/SettingSectionSteps.h"

namespace ui::settingsteps {

inline void RadioItemLook(IKPCheckButton* p, LPCWSTR pszCaption, bool bHighQuality)
{
    if (!p)
        return;
    using namespace ui::steps;
    Util::KP::SetAlignment(p, kLeftCenter);
    Util::KP::SetCursor(p, kCursorHand);
    p->SetTextColor(0xFFFFFFFF);
    AutoSize(p);
    p->SetText(CComBSTR(pszCaption));
    CComBSTR normal(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_normal_high_quality.svg"
                                 : u"platformres:ctrlbar_btn\\player_setting\\rb_normal.svg");
    CComBSTR hover(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_hover_high_quality.svg"
                                : u"platformres:ctrlbar_btn\\player_setting\\rb_hover.svg");
    CComBSTR active(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_active_high_quality.svg"
                                 : u"platformres:ctrlbar_btn\\player_setting\\rb_active.svg");
    p->SetImages(normal, hover, active, active, active, active);
    if (bHighQuality) {
        CComPtr<IKPFont> spFont;
        CComQIPtr<IKPCheckButtonFont> spFontSetter(p);
        if (spFontSetter && Util::KP::CreateFontObject(&spFont)) {
            Util::KP::SetFontSize(spFont, 14.0);
            spFontSetter->SetFont(spFont);
        }
    }
}

// The head of a section whose radio group sits right in its root: the hidden root
// frame filling its container and the group in it.
class CRadioSectionBuild : public CSectionHead<IKPRadioButtonGroup>
{
public:
    // False when an element cannot be made; Root() is set once the root exists.
    bool Open(IKPElement* pParent, LPCWSTR pszRootName, LPCWSTR pszGroupName)
    {
        using namespace ui::steps;
        if (!OpenRoot(pParent))
            return false;
        Util::KP::SetAlignment(m_spRoot, kTopLeftBottomRight);
        m_spRoot->SetHidden(TRUE);
        Name(m_spRoot, pszRootName);
        if (!OpenInner(Util::KP::CreateRadioButtonGroup))
            return false;
        Util::KP::SetAlignment(m_spInner, kLeftCenter);
        AutoSize(m_spInner);
        Name(m_spInner, pszGroupName);
        return true;
    }
    IKPRadioButtonGroup* Group() const { return m_spInner; }
};

} // namespace ui::settingsteps
