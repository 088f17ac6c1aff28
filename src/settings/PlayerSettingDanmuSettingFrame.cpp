/*
 * Shows and edits the danmu display settings: line count, font size, opacity, speed and colour.
 * Init builds the layout and the speed tables, Show fits the font slider to the engine in use, and
 * Refresh copies the shared DanmuSettings record into the controls. The change handlers go the
 * other way: they write the record, then call AfterChange to send the notices. m_nRefreshing makes
 * them ignore moves made by the code itself. Slider statistics wait in tasks until the mouse
 * button is up, and a host notice can change the line limit at any time.
 */
#include "settings/PlayerSettingDanmuSettingFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "controlbar/DanmuSettingHelper.h"
#include "controlbar/DanmuSettings.h"
#include "core/NRTimer.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/ReportStatistic.h"
#include "module/Trace.h"
#include "settings/UIFrmDanmu.h"
#include "settings/VideoInfoKind.h"
#include "toolkit/KPListenerBase.h"
#include "win/WindowManager.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr TraceFile Trace{u"PlayerSettingDanmuSettingFrame.cpp"};
constexpr char16_t kMaxLineNotice[] = u"SetInfo_OnDanmuMaxLineSupport";
constexpr UINT kReportTimer = 1;
constexpr UINT kReportCheckMs = 100;

// Shared by the whole process, not held per page: a limit received by one page also applies to
// pages created later. 20 holds until it is replaced.
int g_nMaxSupportedLines = 20;

// Threshold map: the entry of the first bound greater than the value, else the fallback.
template <class V> struct ThresholdMap
{
    std::map<int, V> bounds;
    V fallback{};
    V Lookup(int nValue) const
    {
        // upper_bound looks for a strictly greater key, so a value equal to a bound belongs to the
        // next entry: with bounds 75 and 125, 74 falls in the first and 75 in the second.
        auto it = bounds.upper_bound(nValue);
        return it == bounds.end() ? fallback : it->second;
    }
};

struct SpeedTables
{
    ThresholdMap<std::u16string> labels;
    ThresholdMap<int> buckets;
    int nStep = 50;
};

// One set for the process, filled when Init calls BuildDanmuSpeedTables. Until then there are no
// bounds, and lookups give the empty label and bucket 0.
SpeedTables& Speed()
{
    static SpeedTables s;
    return s;
}

// Divides the slider's range into five speeds, with the bounds halfway between them. For nMax =
// 250, s is 50 and c is 75, so the bounds are 75, 125, 175, 225 and 251, and buckets 1 to 5 times
// the step give 50, 100, 150, 200 and 250. nMax has to be at least 54, or s is not positive and
// the bounds no longer rise.
void BuildDanmuSpeedTables(int nMax)
{
    SpeedTables& t = Speed();
    const int s = (nMax - 50) / 4;
    const int c = s / 2 + 50;
    t.nStep = s;
    t.labels.bounds = {
        {c, u"超慢"}, {c + s, u"慢"}, {c + 2 * s, u"正常"}, {c + 3 * s, u"快"}, {nMax + 1, u"超快"}};
    t.labels.fallback = u"超快";
    t.buckets.bounds = {{c, 1}, {c + s, 2}, {c + 2 * s, 3}, {c + 3 * s, 4}, {nMax + 1, 5}};
    t.buckets.fallback = 5;
}

std::u16string Decimal(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

LONG SliderPos(const CRVKPSlider& slider)
{
    return slider.GetPos();
}

// One report per slider name, sent once the gesture that moves it is over.
class CSliderReportTask
{
public:
    CSliderReportTask(std::u16string strName, CPlayerSettingDanmuSettingFrame::ReportFunction report)
        : m_strName(std::move(strName)), m_report(std::move(report)), m_spTimer(this)
    {
        m_spTimer->Bind(&CSliderReportTask::OnTimer);
    }
    ~CSliderReportTask()
    {
        // The timer goes first and the bound method after it, so no later tick can call into the
        // destroyed task.
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kReportTimer);
        m_spTimer->ClearRawMethod();
    }
    const std::u16string& Name() const { return m_strName; }
    void Schedule()
    {
        // Dropping the running timer restarts the wait, so thirty position changes in one drag
        // still leave one timer and lead to one report.
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kReportTimer);
        NRTimer::SetInterval(kReportCheckMs, m_spTimer.Get(), kReportTimer);
    }

private:
    HRESULT OnTimer(UINT)
    {
        // While the button is down the gesture goes on.
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            return S_OK;
        // The interval would otherwise keep firing; ending it here makes the report happen once
        // for each gesture. A change made without the mouse is reported at the first tick, about
        // 100 ms later.
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kReportTimer);
        if (m_report)
            m_report(m_strName);
        return S_OK;
    }

    std::u16string m_strName;
    CPlayerSettingDanmuSettingFrame::ReportFunction m_report;
    CNRTimerCallbackPtr<CSliderReportTask> m_spTimer;
};

std::vector<std::unique_ptr<CSliderReportTask>>& ReportTasks()
{
    // The tasks belong to the process and not to a frame, so a report that is still waiting can be
    // sent after the page is gone.
    static std::vector<std::unique_ptr<CSliderReportTask>> s_tasks;
    return s_tasks;
}

class RefreshingScope
{
public:
    explicit RefreshingScope(int& n) : m_n(n) { m_n = 1; }
    // Writes 0 and not the earlier value, so scopes must follow one another and never nest: an
    // inner one would end the outer one's protection early. Show closes its scope before it calls
    // Refresh for this reason.
    ~RefreshingScope() { m_n = 0; }

private:
    int& m_n;
};

} // namespace

void ReportDanmuPageClick(const std::u16string& strElement)
{
    ReportStatistic(u"player", u"player", u"弹幕显示设置", strElement, u"click", u"弹幕设置浮层");
}

CPlayerSettingDanmuSettingFrame::CPlayerSettingDanmuSettingFrame()
    : m_listener(this), m_noticeLink([this](const std::u16string& strName, const std::u16string& strValue) {
          Observe(strName, strValue);
      }),
      m_report(&ReportDanmuPageClick)
{
    // A notice can arrive before Init has run. ApplyMaxLines then finds no slider and returns, and
    // the new limit is used at the next Refresh.
    m_noticeLink.AddObserver(kMaxLineNotice);
}

CPlayerSettingDanmuSettingFrame::~CPlayerSettingDanmuSettingFrame()
{
    // The link's callback captures this, so it has to be cut before the members it uses go away.
    m_noticeLink.RemoveAllObservers();
    m_listener.UnlistenAll();
    m_btnColor.Detach();
}

int CPlayerSettingDanmuSettingFrame::MaxSupportedLines()
{
    return g_nMaxSupportedLines;
}

void CPlayerSettingDanmuSettingFrame::SetMaxSupportedLinesForTests(int nLines)
{
    g_nMaxSupportedLines = nLines;
}

BOOL CPlayerSettingDanmuSettingFrame::Init(IKPElement* pContainer)
{
    using T = CPlayerSettingDanmuSettingFrame;
    if (!pContainer || !CreateFromLayout(pContainer, ui::UIFrmDanmu::Make()) || !m_pFrame)
        return FALSE;
    IKPElement* pRoot = static_cast<IKPElement*>(m_pFrame.p);
    m_showType.Init(pRoot, u"frmShowDanmuType");
    m_sliderLines.BindByName(pRoot, u"sliderPos");
    m_valueLines.BindByName(pRoot, u"staticDanmuPosValue");
    DanmuSettingHelper::InitDanmuLevelTables();
    m_sliderFont.BindByName(pRoot, u"sliderFontNumber");
    m_valueFont.BindByName(pRoot, u"staticFontNumberValue");
    for (int i = 0; i < 5; ++i)
        m_fontDots[i].BindByName(pRoot, (u"font_dot" + Decimal(i + 1)).c_str());
    m_sliderAlpha.BindByName(pRoot, u"sliderAlpha");
    // The starting ranges and positions are set before the listeners are attached below, so they
    // cannot reach the change handlers and overwrite DanmuSettings.
    m_sliderAlpha.SetRange(20, 100);
    m_sliderAlpha.SetPos(100);
    m_valueAlpha.BindByName(pRoot, u"staticAlphaValue");
    // One maximum feeds both the tables and the slider's range, so the bucket bounds fit the
    // positions the slider can take.
    const int nMaxSpeed = DanmuSettingHelper::GetDanmuMaxSpeed();
    BuildDanmuSpeedTables(nMaxSpeed);
    m_sliderSpeed.BindByName(pRoot, u"sliderSpeed");
    m_sliderSpeed.SetRange(50, nMaxSpeed);
    m_sliderSpeed.SetPos((nMaxSpeed + 50) / 2);
    m_valueSpeed.BindByName(pRoot, u"staticSpeedValue");
    m_btnColor.BindByName(pRoot, u"btnDanmuColor", 0, 0);
    m_rowColor.BindByName(pRoot, u"danmuColor");

    m_listener.Listen(m_sliderLines.GetElement(), KPEvent_PosChanged, &T::OnLinesChanged);
    m_listener.Listen(m_sliderFont.GetElement(), KPEvent_PosChanged, &T::OnFontChanged);
    m_listener.Listen(m_sliderAlpha.GetElement(), KPEvent_PosChanged, &T::OnAlphaChanged);
    m_listener.Listen(m_sliderSpeed.GetElement(), KPEvent_PosChanged, &T::OnSpeedChanged);
    m_listener.Listen(m_btnColor.GetButton(), KPEvent_FaceChanged, &T::OnColorFaceChanged);
    return TRUE;
}

void CPlayerSettingDanmuSettingFrame::Show(BOOL bShow)
{
    if (bShow) {
        SendClickDanmuSetting("open_setting_panel", "");
        const bool bNew = business::IsNewDanmuEnable();
        {
            // Moving the font slider to its engine's range is no user change.
            RefreshingScope refreshing(m_nRefreshing);
            m_sliderFont.SetRange(0, bNew ? 50 : 60);
            m_sliderFont.SetPos(bNew ? 20 : 30);
        }
        static const LONG kNewDots[] = {100, 130, 160, 190};
        static const LONG kOldDots[] = {95, 120, 145, 170, 195};
        for (int i = 0; i < 5; ++i) {
            // The new engine has four font dots. Leaving the loop body here also keeps the index
            // inside kNewDots, which has no fifth entry.
            if (bNew && i == 4) {
                m_fontDots[i].SetHidden(TRUE);
                continue;
            }
            m_fontDots[i].SetHidden(FALSE);
            m_fontDots[i].SetMargin(bNew ? kNewDots[i] : kOldDots[i], 0, 0, 0);
        }
        // Replaces the provisional font position set above with the stored size; it also loads the
        // other controls before the frame becomes visible.
        Refresh();
    }
    CRVKPFrame::Show(bShow ? 5 : 0);
}

void CPlayerSettingDanmuSettingFrame::Refresh()
{
    RefreshingScope refreshing(m_nRefreshing);
    const int nKind = GetCurrentVideoInfoKind();
    // Kind 2 hides both the show type row and the colour row. The show type row is hidden as well
    // when the new danmu is enabled outside the high-quality player.
    const bool bHideShowType =
        nKind == 2 || (!business::UseHighQualityPlayer() && business::IsNewDanmuEnable());
    m_showType.SetHidden(bHideShowType ? TRUE : FALSE);
    m_rowColor.SetHidden(nKind == 2 ? TRUE : FALSE);
    m_showType.Refresh();
    ApplyMaxLines();
    m_sliderFont.SetPos(DanmuSettings.nFontSize);
    m_valueFont.SetText(DanmuSettingHelper::GetDanmuLevelText(DanmuSettings.nFontSize).c_str());
    m_sliderAlpha.SetPos(DanmuSettings.nAlpha);
    m_valueAlpha.SetText((Decimal(DanmuSettings.nAlpha) + u"%").c_str());
    m_sliderSpeed.SetPos(DanmuSettings.nSpeed);
    m_valueSpeed.SetText(Speed().labels.Lookup(DanmuSettings.nSpeed).c_str());
    // The record says whether colour is hidden and the switch whether it is shown, so the value is
    // inverted.
    m_btnColor.SetCheck(DanmuSettings.bHideColorful ? 0 : 1);
}

void CPlayerSettingDanmuSettingFrame::ApplyMaxLines()
{
    if (!m_sliderLines.GetElement())
        return;
    // A cap below one line would leave the slider without a range.
    const int nLines = std::max(1, g_nMaxSupportedLines);
    // Ten slider units stand for one line: a limit of 20 lines gives the range 10 to 200.
    m_sliderLines.SetRange(10, nLines * 10);
    // The record may come from a page that set any count: keep it inside the range.
    const int nPos = std::clamp(DanmuSettings.nMaxLine, 1, nLines) * 10;
    // A stored count of 30 under a limit of 20 gives position 200 and a label of 20 lines.
    m_sliderLines.SetPos(nPos);
    m_valueLines.SetText((Decimal(nPos / 10) + u"行").c_str());
}

void CPlayerSettingDanmuSettingFrame::ScheduleReport(const std::u16string& strName)
{
    auto& tasks = ReportTasks();
    auto it = std::find_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t->Name() == strName; });
    // Tasks are found by name and reused. A task keeps the report function it was created with, so
    // a later call under the same name does not replace it.
    if (it == tasks.end()) {
        tasks.push_back(std::make_unique<CSliderReportTask>(strName, m_report));
        it = tasks.end() - 1;
    }
    (*it)->Schedule();
}

// The handlers call this once DanmuSettings holds the new value, so that whoever reacts to the
// notices can read it from the record.
void CPlayerSettingDanmuSettingFrame::AfterChange(const std::string& strType, const std::string& strStatus)
{
    SendClickDanmuSetting(strType, strStatus);
    DanmuSettingHelper::NotifyDanmuPageDisplay();
}

HRESULT CPlayerSettingDanmuSettingFrame::OnLinesChanged(INRData*)
{
    if (m_nRefreshing)
        return S_OK;
    // Rounds to the nearest line: position 144 gives 14 and 145 gives 15. The slider itself stays
    // where the user left it.
    const int nLines = (SliderPos(m_sliderLines) + 5) / 10;
    DanmuSettings.nMaxLine = nLines;
    m_valueLines.SetText((Decimal(nLines) + u"行").c_str());
    AfterChange("display_area", std::to_string(nLines));
    ScheduleReport(u"调节弹幕显示区域");
    return S_OK;
}

HRESULT CPlayerSettingDanmuSettingFrame::OnFontChanged(INRData*)
{
    if (m_nRefreshing)
        return S_OK;
    const int p = SliderPos(m_sliderFont);
    const std::u16string strLabel = DanmuSettingHelper::GetDanmuLevelText(p);
    // Levels count from one, so level 1 is stored as 0. With a step of 10, level 3 would be stored
    // as 20.
    const int nSnapped =
        (DanmuSettingHelper::GetDanmuLevelByValue(p) - 1) * DanmuSettingHelper::GetDanmuLevelStep();
    DanmuSettings.nFontSize = nSnapped;
    {
        // Moving the slider to the snapped position must not enter this handler a second time,
        // which would send the notices again.
        RefreshingScope refreshing(m_nRefreshing);
        m_sliderFont.SetPos(nSnapped);
    }
    m_valueFont.SetText(strLabel.c_str());
    AfterChange("font_size", core::ToUtf8(DanmuSettingHelper::GetDanmuLevelText(nSnapped)));
    ScheduleReport(u"调节字号区间");
    return S_OK;
}

HRESULT CPlayerSettingDanmuSettingFrame::OnAlphaChanged(INRData*)
{
    if (m_nRefreshing)
        return S_OK;
    const int p = SliderPos(m_sliderAlpha);
    DanmuSettings.nAlpha = p;
    m_valueAlpha.SetText((Decimal(p) + u"%").c_str());
    // The slider holds opacity but the notice carries transparency: position 70 is sent as "30%".
    AfterChange("transparency", std::to_string(100 - p) + "%");
    ScheduleReport(u"调节弹幕不透明度");
    return S_OK;
}

HRESULT CPlayerSettingDanmuSettingFrame::OnSpeedChanged(INRData*)
{
    if (m_nRefreshing)
        return S_OK;
    const int p = SliderPos(m_sliderSpeed);
    // Snaps to the speed of the bucket: with a maximum of 250, position 130 falls in bucket 3 and
    // becomes 3 * 50 = 150. The slider is then moved there inside a scope, as for the font size.
    const int nSpeed = Speed().buckets.Lookup(p) * Speed().nStep;
    DanmuSettings.nSpeed = nSpeed;
    {
        RefreshingScope refreshing(m_nRefreshing);
        m_sliderSpeed.SetPos(nSpeed);
    }
    m_valueSpeed.SetText(Speed().labels.Lookup(p).c_str());
    AfterChange("speed", core::ToUtf8(Speed().labels.Lookup(nSpeed)));
    ScheduleReport(u"调节弹幕速度");
    return S_OK;
}

HRESULT CPlayerSettingDanmuSettingFrame::OnColorFaceChanged(INRData*)
{
    if (m_nRefreshing)
        return S_OK;
    // The switch still shows the state clicked; the page turns it over.
    const LONG nNew = m_btnColor.GetCheck() ? 0 : 1;
    m_btnColor.SetCheck(nNew);
    // A click on a checked switch gives nNew = 0, which hides colour and sends "on": the notice
    // speaks of hiding, not of showing.
    DanmuSettings.bHideColorful = nNew == 0;
    AfterChange("color_invisible", DanmuSettings.bHideColorful ? "on" : "off");
    // A click on the switch is complete at once, so it is reported directly and not through a
    // waiting task.
    if (m_report)
        m_report(DanmuSettings.bHideColorful ? u"屏蔽彩色弹幕" : u"取消屏蔽彩色弹幕");
    return S_OK;
}

void CPlayerSettingDanmuSettingFrame::ResetToDefault()
{
    // The record is reset before the notices go out and before Refresh, which copies it back into
    // the controls.
    DanmuSettingHelper::ResetDanmuSettings();
    SendClickDanmuSetting("default_setting", "");
    DanmuSettingHelper::NotifyDanmuPageDisplay();
    Refresh();
    ReportDanmuPageClick(u"恢复弹幕默认设置");
}

void CPlayerSettingDanmuSettingFrame::SendClickDanmuSetting(const std::string& strType,
                                                            const std::string& strStatus)
{
    // Without an observer centre only the notice is dropped; what the caller wrote to
    // DanmuSettings stays.
    if (!m_noticeLink.HasCenter())
        return;
    Json::Value node(Json::objectValue);
    node["setting_type"] = strType;
    node["setting_status"] = strStatus;
    m_noticeLink.NotifyObservers(u"ClickDanmuSetting", core::FromUtf8(business::GetStringFromJsonNode(node)));
}

HRESULT CPlayerSettingDanmuSettingFrame::Observe(const std::u16string& strName,
                                                 const std::u16string& strValue)
{
    const char16_t* kFn = u"CPlayerSettingDanmuSettingFrame::Observe";
    if (strName != kMaxLineNotice)
        return S_OK;
    Trace(1, kFn, logwriter::FormatPrintf(u"[info][%s] max_support_line=%s", kFn, strValue.c_str()));
    if (strValue.empty())
        return S_OK;
    // Not a decimal number: the earlier maximum stays.
    const std::string text = core::ToUtf8(strValue);
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look bad.
    errno = 0;
    const long n = std::strtol(text.c_str(), &pEnd, 10);
    // Refuses text without digits such as "abc", text with a remainder such as "12x", and numbers
    // that do not fit an int.
    if (pEnd == text.c_str() || *pEnd != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        Trace(2, kFn, logwriter::FormatPrintf(u"[%s]not a line count: %s", kFn, strValue.c_str()));
        return S_OK;
    }
    // Zero or a negative count is kept as sent; ApplyMaxLines raises it to one line when it sets
    // the range.
    g_nMaxSupportedLines = static_cast<int>(n);
    ApplyMaxLines();
    return S_OK;
}
