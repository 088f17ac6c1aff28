/*
 * Runs a radio group of up to four language items. Init binds the controls and has to come first.
 * Refresh then rebuilds m_mapItems, which links each shown item's name to its language entry, and
 * OnSelectionChanged reads that map to find the ids of the chosen version. m_bRefreshing keeps
 * selections made by Refresh apart from those made by the user.
 */
#include "settings/LanguageRadioButtonGroup.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostCommand.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/Utf.h"
#include "hostapi/PlaybackRecord.h"
#include "hostapi/VideoInfo.h"
#include "module/AdoptRef.h"
#include "module/DataObjects.h"
#include "module/HostCommandUrl.h"
#include "module/HostNoticeLink.h"

namespace {

constexpr char16_t kDefaultLanguage[] = u"默认语言";

std::u16string CurrentVideoId(LPCWSTR pszKey)
{
    std::u16string strId;
    // With no current video the id stays empty, and the callers go on with an empty string.
    if (CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo()))
        strId = business::NU_GetIDFromIAllVideoInfo(spInfo, pszKey);
    return strId;
}

bool SameText(BSTR a, BSTR b)
{
    return BstrView(a) == BstrView(b);
}

} // namespace

CLanguageRadioButtonGroup::CLanguageRadioButtonGroup()
    : m_listener(this), m_report(u"player", u"player", u"设置浮层")
{
}

CLanguageRadioButtonGroup::~CLanguageRadioButtonGroup()
{
    // Listening stops before the controls are detached, so no selection event reaches a group that
    // is being torn down.
    m_listener.UnlistenAll();
    for (CRVKPCheckBox& item : m_items)
        item.Detach();
    m_rbgLanguage.Detach();
}

void CLanguageRadioButtonGroup::Init(IKPElement* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    m_rbgLanguage.BindByName(pParent, pszGroupName);
    for (unsigned i = 0; i < 4; ++i) {
        // The item names count from one: i = 0 gives rbtn_1 and i = 3 gives rbtn_4.
        std::u16string strName = u"rbtn_" + std::u16string(1, char16_t(u'1' + i));
        m_items[i].BindByName(pParent, strName.c_str());
    }
    if (m_rbgLanguage.GetElement())
        m_listener.Listen(m_rbgLanguage.GetElement(), KPEvent_SelectionChanged,
                          &CLanguageRadioButtonGroup::OnSelectionChanged);
}

void CLanguageRadioButtonGroup::Refresh()
{
    // Set until the end of the method: a selection event raised by SetSelectedName below must not
    // be taken for a user's choice, which would reopen the video.
    m_bRefreshing = TRUE;
    m_mapItems.clear();
    CLanguageInfoHelper::UpdateLanguageInfo(business::GetCommonInfo(u"player_language", u""));

    CComBSTR bstrCid(CurrentVideoId(u"cid").c_str());
    CComBSTR bstrVid(CurrentVideoId(u"vid").c_str());
    LanguageInfo current = CLanguageInfoHelper::FindLanguageInfo(bstrCid, bstrVid);

    std::vector<LanguageInfo> list = CLanguageInfoHelper::GetLanguageInfoList();
    // An empty list still shows one item. The current entry gets the same default name, so the
    // name comparison below selects that item.
    if (list.empty()) {
        LanguageInfo fallback;
        fallback.bstrName = kDefaultLanguage;
        fallback.bstrCid = u"";
        fallback.bstrVid = u"";
        list.push_back(fallback);
        current.bstrName = kDefaultLanguage;
    }

    for (size_t i = 0; i < 4; ++i) {
        // With two languages, items 0 and 1 are shown and 2 and 3 hidden; entries after the fourth
        // have no item and stay out of the map.
        bool bShown = i < list.size();
        if (bShown) {
            m_items[i].SetText(list[i].bstrName ? list[i].bstrName.m_str : u"");
            CComBSTR bstrItem;
            // Attach takes ownership of the string GetName returned, so it is freed at the end of
            // the block.
            bstrItem.Attach(m_items[i].GetName());
            if (bstrItem)
                m_mapItems[std::u16string(BstrView(bstrItem))] = list[i];
        }
        m_items[i].Show(bShown ? 5 : 0);
    }

    // The match is by language name, not by id. The map is ordered by item name, so if two entries
    // share a name the lower item is selected.
    for (const auto& [strItem, info] : m_mapItems) {
        if (SameText(info.bstrName, current.bstrName)) {
            m_rbgLanguage.SetSelectedName(strItem.c_str());
            break;
        }
    }

    if (!m_spObserverCenter)
        m_spObserverCenter = HostNotice::CreateObserverCenter();
    // The setting is enabled only when there is a real choice: the fallback entry alone counts as
    // one language and sends "0".
    if (m_spObserverCenter)
        m_spObserverCenter->NotifyObservers(CComBSTR(u"SetEnable_player_setting_language"),
                                            CComBSTR(list.size() > 1 ? u"1" : u"0"), nullptr, nullptr);
    m_bRefreshing = FALSE;
}

HRESULT CLanguageRadioButtonGroup::OnSelectionChanged(INRData* /*pData*/)
{
    if (m_bRefreshing)
        return S_OK;
    m_report.Report(u"切换语言", u"click", u"播放语言设置浮层");
    const LanguageInfo& chosen = m_mapItems[m_rbgLanguage.GetSelectedName()];

    // Resume where the user stopped, but only in the version the record is of.
    LONG lStart = 0;
    CComBSTR bstrCid(CurrentVideoId(u"cid").c_str());
    CComBSTR bstrVid(CurrentVideoId(u"vid").c_str());
    CComPtr<IPlaybackRecordService> spService;
    // A failure at any step here leaves lStart at 0, and the command then carries start=0.
    if (SUCCEEDED(kinohall::data::CreateHostObject(kinohall::data::kDataServiceLib,
                                                   hostapi::CLSID_PlaybackRecordService(), &spService)) &&
        spService) {
        CComPtr<IPlaybackRecord> spRecord;
        if (SUCCEEDED(spService->GetRecord(bstrCid, bstrVid, &spRecord)) && spRecord) {
            CComBSTR bstrRecordVid;
            spRecord->GetVid(&bstrRecordVid);
            if (SameText(bstrRecordVid, bstrVid))
                spRecord->GetStartPosition(&lStart);
        }
    }

    business::SetCommonInfo(u"change_language_tip", u"changing", 1, nullptr);
    // Ids come from the host's language list: encoded, they cannot add keys to the command.
    std::u16string strCommand = HostCommandUrl(u"nuvaro://sso/cid={}&vid={}&active=0&start={}&SkipAD=1",
                                               chosen.bstrCid, chosen.bstrVid, lStart);
    OpenNuvaro(strCommand.c_str());
    return S_OK;
}
