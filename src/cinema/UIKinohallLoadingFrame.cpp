/*
 * Fills the hidden frame made by StatusFrame with an animation above a white status text; a failed
 * creation makes BuildTree return FALSE.
 */
#include "cinema/UIKinohallLoadingFrame.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIKinohallLoadingFrame::BuildTree(IKPElement* pParent)
{
    return StatusFrame(pParent, u"KinohallLoadingFrame", m_pRoot, m_pEmptyPanel, [this](IKPElement* pPanel) {
        CComPtr<IKPGifAnimation> spGif;
        if (!Util::KP::CreateGifAnimation(&spGif))
            return FALSE;
        {
            // Closed before StatusText opens the next sibling's scope; only the text is kept in a
            // member.
            CUIElementScope s(spGif, pPanel);
            Util::KP::SetAlignment(spGif, kTopCenter);
            AutoSize(spGif);
            spGif->SetGifPath(CComBSTR(u"platformres:Kinohall\\loading.gif"));
            Name(spGif, AnonymousName(u"GifAnimation").c_str());
        }
        return StatusText(pPanel, m_pText, 0xFFFFFFFF, u"页面加载中...");
    });
}

} // namespace ui
