/*
 * Ties a radio group of named items to the video scale mode of the main media control. Two maps
 * filled at construction do the translation: index to item name for binding, item name to mode for
 * reading and setting the selection. Init binds the elements and fetches the control, Refresh
 * copies the control's mode into the group, and a selection change is written back to the control.
 */
#include "settings/VideoScaleRadioButtonGroup.h"

#include "BusinessServices/BusinessServices.h"

CVideoScaleRadioButtonGroup::CVideoScaleRadioButtonGroup()
    : m_listener(this), m_report(u"player", u"player", u"设置浮层")
{
    // Index and mode are separate numberings: with four items, index 0 is the 16:9 item, whose
    // mode is 3.
    if (business::UseHighQualityPlayer()) {
        m_mapIndexName = {{0, u"original_scale"}, {1, u"full_scale"}};
        m_mapNameMode = {{u"original_scale", 1}, {u"full_scale", 2}};
    } else {
        m_mapIndexName = {{0, u"checkButton_16_9_scale"},
                          {1, u"checkButton_4_3_scale"},
                          {2, u"original_scale"},
                          {3, u"full_scale"}};
        m_mapNameMode = {{u"original_scale", 1},
                         {u"full_scale", 2},
                         {u"checkButton_16_9_scale", 3},
                         {u"checkButton_4_3_scale", 4}};
    }
}

CVideoScaleRadioButtonGroup::~CVideoScaleRadioButtonGroup()
{
    // Listening ends before the elements are detached, so no selection event can arrive at a
    // half-released object.
    m_listener.UnlistenAll();
    for (CRVKPCheckBox& item : m_items)
        item.Detach();
    m_rbgScale.Detach();
}

void CVideoScaleRadioButtonGroup::Init(IKPElement* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    m_rbgScale.BindByName(pParent, pszGroupName);
    int n = business::UseHighQualityPlayer() ? 2 : 4;
    for (int i = 0; i < n; ++i) {
        // find instead of operator[], which would insert an empty name for an index the map lacks.
        auto it = m_mapIndexName.find(i);
        if (it != m_mapIndexName.end())
            m_items[i].BindByName(pParent, it->second.c_str());
    }
    if (m_rbgScale.GetElement())
        m_listener.Listen(m_rbgScale.GetElement(), KPEvent_SelectionChanged,
                          &CVideoScaleRadioButtonGroup::OnSelectionChanged);
    if (!m_spCtrl)
        m_spCtrl = NU_GetMainMediaCtrl();
}

LONG CVideoScaleRadioButtonGroup::GetSelectedMode() const
{
    auto it = m_mapNameMode.find(m_rbgScale.GetSelectedName());
    return it == m_mapNameMode.end() ? 1 : it->second;
}

std::u16string CVideoScaleRadioButtonGroup::NameOfMode(LONG lMode) const
{
    // With the two-item maps, modes 3 and 4 match nothing and fall through to the default name.
    for (const auto& [strName, lItemMode] : m_mapNameMode)
        if (lItemMode == lMode)
            return strName;
    return u"original_scale";
}

HRESULT CVideoScaleRadioButtonGroup::OnSelectionChanged(INRData* /*pData*/)
{
    if (IKPRadioButtonGroup* pGroup = m_rbgScale.GetElement()) {
        BOOL bHidden = FALSE;
        pGroup->GetHidden(&bHidden);
        // A hidden group sends no click report, but its change still reaches the control below.
        if (!bHidden) {
            static const char16_t* const kElements[] = {u"画面比例原始", u"画面比例铺满", u"画面比例16 : 9",
                                                        u"画面比例4 : 3"};
            LONG lMode = GetSelectedMode();
            // The texts stand in mode order, so mode 3 takes entry 2, the 16 : 9 one.
            if (lMode >= 1 && lMode <= 4)
                m_report.Report(kElements[lMode - 1], u"click", u"画面比例设置浮层");
        }
    }
    if (m_spCtrl)
        m_spCtrl->SetVideoScale(GetSelectedMode());
    return S_OK;
}

void CVideoScaleRadioButtonGroup::Refresh()
{
    // Without a control this stays 1, which selects "original_scale".
    LONG lMode = 1;
    if (m_spCtrl)
        m_spCtrl->GetVideoScale(&lMode);
    if (m_rbgScale.GetElement())
        m_rbgScale.SetSelectedName(NameOfMode(lMode).c_str());
}
