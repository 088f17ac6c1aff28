/*
 * Keeps a two-item radio group in step with the window-size mode of the main media control. Init
 * binds the group and its items, tags each item for element reporting and fetches the control.
 * Refresh then moves the control's mode into the selection, and OnSelectionChanged moves the
 * selected mode back, both translating through the name-to-mode map.
 */
#include "settings/WindowSizeModeRadioButtonGroup.h"

#include "hostapi/ElementReporter.h"
#include "module/SharedInstance.h"

namespace {

IElementReporter* ElementReporter()
{
    // The record never moves once found; until then every call looks again.
    static ProcessSharedContext* s_pContext = nullptr;
    if (!s_pContext)
        s_pContext = GetProcessSharedContext();
    // Only the context is cached; its reporter pointer is read again on each call and may be null.
    return s_pContext ? s_pContext->pElementReporter : nullptr;
}

} // namespace

CWindowSizeModeRadioButtonGroup::CWindowSizeModeRadioButtonGroup()
    : m_listener(this), m_mapIndexName{{0, u"recommend_size"}, {1, u"customize_size"}},
      m_mapNameMode{{u"recommend_size", 1}, {u"customize_size", 2}}
{
}

CWindowSizeModeRadioButtonGroup::~CWindowSizeModeRadioButtonGroup()
{
    // The listener is dropped first, so no event comes in while the elements are being detached.
    m_listener.UnlistenAll();
    for (CRVKPCheckBox& item : m_items)
        item.Detach();
    m_rbgWindowSizeMode.Detach();
}

void CWindowSizeModeRadioButtonGroup::Init(IKPElement* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    m_rbgWindowSizeMode.BindByName(pParent, pszGroupName);
    for (int i = 0; i < 2; ++i) {
        // The constructor fills indexes 0 and 1, so operator[] inserts nothing here. A third item
        // needs the map, this loop's bound and m_items enlarged together.
        const std::u16string& strName = m_mapIndexName[i];
        m_items[i].BindByName(pParent, strName.c_str());
        TagItemForReport(m_items[i].GetElement(), strName.c_str());
    }
    if (m_rbgWindowSizeMode.GetElement())
        m_listener.Listen(m_rbgWindowSizeMode.GetElement(), KPEvent_SelectionChanged,
                          &CWindowSizeModeRadioButtonGroup::OnSelectionChanged);
    if (!m_spCtrl)
        m_spCtrl = NU_GetMainMediaCtrl();
}

void CWindowSizeModeRadioButtonGroup::TagItemForReport(IUnknown* pElement, LPCWSTR pszName)
{
    // The reporter is looked up anew for each of the three steps, and a step without one is
    // skipped.
    if (IElementReporter* p = ElementReporter())
        p->SetElementId(pElement, pszName);
    if (IElementReporter* p = ElementReporter())
        p->SetElementParam(pElement, u"pgid", u"page_detail_left");
    if (IElementReporter* p = ElementReporter())
        p->SetElementParam(pElement, u"mod_id", u"player_setting");
}

LONG CWindowSizeModeRadioButtonGroup::GetSelectedMode() const
{
    auto it = m_mapNameMode.find(m_rbgWindowSizeMode.GetSelectedName());
    return it == m_mapNameMode.end() ? 1 : it->second;
}

std::u16string CWindowSizeModeRadioButtonGroup::NameOfMode(LONG lMode) const
{
    // Mode 2 gives "customize_size"; a mode such as 3 has no item and ends at the default below.
    for (const auto& [strName, lItemMode] : m_mapNameMode)
        if (lItemMode == lMode)
            return strName;
    return u"recommend_size";
}

HRESULT CWindowSizeModeRadioButtonGroup::OnSelectionChanged(INRData* /*pData*/)
{
    // Without a control the new selection is shown but applied nowhere.
    if (m_spCtrl)
        m_spCtrl->SetWindowSizeMode(GetSelectedMode());
    return S_OK;
}

void CWindowSizeModeRadioButtonGroup::Refresh()
{
    // The preset makes "recommend_size" the selection when there is no control to ask.
    LONG lMode = 1;
    if (m_spCtrl)
        m_spCtrl->GetWindowSizeMode(&lMode);
    if (m_rbgWindowSizeMode.GetElement())
        m_rbgWindowSizeMode.SetSelectedName(NameOfMode(lMode).c_str());
}
