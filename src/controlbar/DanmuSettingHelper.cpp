/*
 * Turns the shared DanmuSettings record into levels, sizes and times, and from these builds two
 * JSON texts. NotifyDanmuPageDisplay publishes the text for the page and then sends the one for
 * the renderer, each built afresh from the record. The level lookups share one set of tables,
 * which InitDanmuLevelTables must fill before levels follow the values. Change the record first
 * and notify afterwards, because nothing here watches it.
 */
#include "controlbar/DanmuSettingHelper.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "com/Bstr.h"
#include "core/Utf.h"
#include "kp/KP.h"
#include "kp/KPFramework.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <json/json.h>

namespace {

constexpr TraceFile Trace{u"Src/KPNuvaro/CtrlBar/DanmuSettingHelper.cpp"};

// Ascending (exclusive upper bound, result) pairs with the result for values past the last bound.
template <class T> struct ThresholdMap
{
    std::vector<std::pair<int, T>> pairs;
    T fallback;

    // Returns the first result whose bound exceeds the value, so the pairs must be ascending. With
    // {5, 1} and {15, 2}, 4 gives 1 while 5 and 14 give 2.
    const T& Lookup(int nValue) const
    {
        for (const auto& [bound, result] : pairs)
            if (nValue < bound)
                return result;
        return fallback;
    }
};

struct LevelTables
{
    ThresholdMap<int> newLevels{{}, 5};
    ThresholdMap<std::u16string> newTexts{{}, u"最大"};
    ThresholdMap<int> oldLevels{{}, 7};
    ThresholdMap<std::u16string> oldTexts{{}, u"最大"};
    ThresholdMap<int> speedLevels{{}, 5};
};

LevelTables& Tables()
{
    // Built on first use, so a call does not depend on the initialization order of other globals.
    static LevelTables tables;
    return tables;
}

// base is the font size for a container 1920 wide, step the container pixels per font pixel of
// change, and floor the smallest size allowed.
struct FontConstants
{
    int step, base, floor;
};

FontConstants FontConstantsOf(int nLevel)
{
    switch (nLevel) {
    case 1:
        return {96, 20, 16};
    case 2:
        return {64, 30, 20};
    case 3:
        return {48, 40, 26};
    case 4:
        return {38, 50, 33};
    case 5:
        return {32, 60, 40};
    case 6:
        return {27, 70, 46};
    default:
        return {64, 30, 20};
    }
}

// A missing container and a failed size query both give 0, which drives the font size down to its
// floor.
LONG ContainerWidth()
{
    IKPFrame* pContainer = business::GetNuvaroPlayerContainerIKPFrame();
    if (!pContainer)
        return 0;
    SIZE size{};
    if (FAILED(pContainer->GetSize(&size)))
        return 0;
    return size.cx;
}

float UnscaledScreenWidth()
{
    return static_cast<float>(Util::KP::DPI::UnscaleX(GetSystemMetrics(SM_CXSCREEN)));
}

Json::Value BanWordsJson()
{
    // An empty set is sent as JSON null, not as an empty array.
    if (DanmuSettings.setBanWords.empty())
        return Json::Value(Json::nullValue);
    Json::Value words(Json::arrayValue);
    for (const auto& word : DanmuSettings.setBanWords)
        words.append(core::ToUtf8(word));
    return words;
}

struct LoadTimeReset
{
    LoadTimeReset() { DanmuSettingHelper::ResetDanmuSettings(); }
};

} // namespace

DanmuSettingsRecord DanmuSettings;
// Must stay below the record: globals of one source file are constructed in order, and the reset
// assigns to the record.
static LoadTimeReset s_loadTimeReset;

namespace DanmuSettingHelper {

void ResetDanmuSettings()
{
    DanmuSettings = DanmuSettingsRecord{};
    // Once the tables are filled, both sizes carry the same label: 10 is level 2 in the new table
    // and 30 is level 4 in the old one.
    DanmuSettings.nFontSize = business::IsNewDanmuEnable() ? 10 : 30;
}

void InitDanmuLevelTables()
{
    LevelTables& t = Tables();
    // The bounds lie halfway between multiples of ten, matching GetDanmuLevelStep: 0, 10, 20 up to
    // 50 give levels 1 to 6. The old table carries on to 60 for level 7.
    t.newLevels.pairs = {{5, 1}, {15, 2}, {25, 3}, {35, 4}, {45, 5}, {51, 6}};
    t.newTexts.pairs = {{5, u"小"}, {15, u"适中"}, {25, u"较大"}, {35, u"大"}, {45, u"极大"}, {51, u"最大"}};
    t.oldLevels.pairs = {{5, 1}, {15, 2}, {25, 3}, {35, 4}, {45, 5}, {55, 6}, {61, 7}};
    t.oldTexts.pairs = {{5, u"最小"}, {15, u"极小"}, {25, u"小"},  {35, u"适中"},
                        {45, u"大"},  {55, u"极大"}, {61, u"最大"}};
    const int nMax = GetDanmuMaxSpeed();
    // Five levels are spread evenly from 50 to the maximum, with bounds midway between them. For a
    // maximum of 250 the step is 50 and the bounds are 75, 125, 175, 225 and 251, so the default
    // speed 150 is level 3. The last bound is one past the maximum because bounds are exclusive.
    const int nStep = (nMax - 50) / 4;
    const int nFirst = 50 + nStep / 2;
    t.speedLevels.pairs = {
        {nFirst, 1}, {nFirst + nStep, 2}, {nFirst + 2 * nStep, 3}, {nFirst + 3 * nStep, 4}, {nMax + 1, 5}};
}

int GetDanmuMaxSpeed()
{
    return GetConfigInt(u"Setup", u"danmu_max_speed", 250, 0);
}

int GetDanmuLevelByValue(int nValue)
{
    return business::IsNewDanmuEnable() ? Tables().newLevels.Lookup(nValue)
                                        : Tables().oldLevels.Lookup(nValue);
}

std::u16string GetDanmuLevelText(int nValue)
{
    return business::IsNewDanmuEnable() ? Tables().newTexts.Lookup(nValue) : Tables().oldTexts.Lookup(nValue);
}

int GetDanmuLevelStep()
{
    return 10;
}

int GetDanmuSpeedLevel(int nSpeed)
{
    return Tables().speedLevels.Lookup(nSpeed);
}

// Grows linearly with the container width from the base at 1920. At level 2, a width of 2560 gives
// 640 / 64 + 30 = 40, while 1280 gives 20, which is also the floor; narrower containers stay at
// 20.
int GetDanmuFontSize()
{
    const FontConstants c = FontConstantsOf(GetDanmuLevelByValue(DanmuSettings.nFontSize));
    const int nWidth = static_cast<int>(ContainerWidth());
    return std::max(c.floor, (nWidth - 1920) / c.step + c.base);
}

// A base time in seconds proportional to the screen width: 12 at an unscaled 1545, about 14.9 at
// 1920.
float GetDanmuScreenFactor()
{
    return UnscaledScreenWidth() / 1545.0f * 12.0f;
}

float GetPlayerScreenRatio()
{
    if (!business::GetNuvaroPlayerContainerIKPFrame())
        return 1.0f;
    const float fScreen = UnscaledScreenWidth();
    // A host without a screen would divide by zero; the full width is the sane reading.
    if (fScreen <= 0.0f)
        return 1.0f;
    return static_cast<float>(ContainerWidth()) / fScreen;
}

float GetDanmuLifeTime()
{
    // The default factor of 1 cancels the constant, leaving the screen factor. On a 1545 wide
    // screen, level 1 then lasts 16 seconds, level 3 lasts 12 and level 5 lasts 8.
    float fTime = 1.0f - DanmuSettings.fLifeTimeFactor + GetDanmuScreenFactor();
    switch (GetDanmuSpeedLevel(DanmuSettings.nSpeed)) {
    case 1:
        fTime += 4.0f;
        break;
    case 2:
        fTime += 2.0f;
        break;
    case 4:
        fTime -= 2.0f;
        break;
    case 5:
        fTime -= 4.0f;
        break;
    default:
        break;
    }
    return fTime;
}

// The record stores hide flags while the page expects show flags, hence the negations. The font
// goes out as a level but the speed as its raw value.
std::string BuildDanmuPageDisplayJson()
{
    const DanmuSettingsRecord& s = DanmuSettings;
    WebResultBag bag;
    bag.mapInt["fontNumber"] = GetDanmuLevelByValue(s.nFontSize);
    bag.mapInt["alpha"] = s.nAlpha;
    bag.mapInt["speed"] = s.nSpeed;
    bag.mapInt["user_select_max_line"] = s.nMaxLine;
    bag.mapInt["adaptArea"] = s.nAdaptArea;
    bag.mapBool["topShow"] = !s.bHideTop;
    bag.mapBool["bottomShow"] = !s.bHideBottom;
    bag.mapBool["flowShow"] = !s.bHideScroll;
    bag.mapBool["colorShow"] = !s.bHideColorful;
    bag.mapBool["autoAdapt"] = !s.bNoAutoAdapt;
    bag.mapWStringSet["banWords"] = s.setBanWords;
    return WebResultBagToJson(bag);
}

std::string BuildDanmuRenderSettingsJson()
{
    const DanmuSettingsRecord& s = DanmuSettings;
    const float fScale = static_cast<float>(Util::KP::DPI::GetDPIScale());
    const int nSize = GetDanmuFontSize();
    const float fFactor = GetDanmuScreenFactor();
    const float fTime = GetDanmuLifeTime();
    const float fRatio = GetPlayerScreenRatio();
    const bool bHighQuality = business::UseHighQualityPlayer();

    Json::Value root(Json::objectValue);
    root["max_line"] = s.nMaxLine;
    // Only this field carries the DPI scale. The margin and thickness choices below compare the
    // unscaled size with 40.
    root["font_size"] = static_cast<int>(static_cast<float>(nSize) * fScale);
    // In milliseconds and shrunk with the player: a container half as wide as a 1545 screen gives
    // 6000.
    root["default_life_time"] = static_cast<double>(fRatio * fFactor * 1000.0f);
    // Relative to the middle speed: 12 / 16 = 0.75 at level 1 and 12 / 8 = 1.5 at level 5 on a
    // 1545 wide screen with the default life-time factor.
    root["danmu_speed"] = static_cast<double>(fFactor / fTime);
    root["opacity"] = static_cast<double>(static_cast<float>(s.nAlpha) / 100.0f);
    root["is_color_danmu"] = !s.bHideColorful;
    root["line_top_margin"] = static_cast<double>(s.fLineTopMargin);
    root["line_bottom_margin"] = static_cast<double>(s.fLineBottomMargin);
    // The record's vertical and egg flags count only with the high-quality player; otherwise both
    // fields are true.
    root["is_vertical_danmu"] = bHighQuality ? !s.bHideVertical : true;
    root["left_right_margin"] = nSize < 40 ? 0.0 : 20.0;
    root["thickness"] = static_cast<double>(nSize < 40 ? 0.2f : 0.3f);
    root["is_egg_danmu"] = bHighQuality ? s.bShowEgg : true;
    root["ban_words"] = BanWordsJson();
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

void NotifyDanmuPageDisplay()
{
    const std::u16string strParam = core::FromUtf8(BuildDanmuPageDisplayJson());
    const char16_t* function = u"DanmuSettingHelper::NotifyDanmuPageDisplay";
    Trace(1, function, logwriter::Format(u"[{}]bstrParam={}", function, strParam));
    business::SetCommonInfo(u"DanmukuProperty", strParam.c_str(), 1, nullptr);
    SendDanmuRenderSettings();
}

void SendDanmuRenderSettings()
{
    business::SendDanmuSetting(BuildDanmuRenderSettingsJson());
}

} // namespace DanmuSettingHelper
