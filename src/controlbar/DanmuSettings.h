// DanmuSettings: the process-wide record of the user's bullet-comment settings.
// It starts from the defaults in every process (never stored); the settings
// page and the show-type frame change it and then republish it through
// DanmuSettingHelper::NotifyDanmuPageDisplay. UI thread only.
#pragma once

#include <set>
#include <string>

struct DanmuSettingsRecord
{
    int nFontSize = 10;
    int nSpeed = 150;
    int nAlpha = 100;
    int nAdaptArea = 0;
    bool bHideColorful = false;
    bool bNoAutoAdapt = false;
    bool bHideTop = false;
    bool bHideBottom = false;
    bool bHideScroll = false;
    int nMaxLine = 4;
    float fLifeTimeFactor = 1.0f;
    float fLineTopMargin = 0.0f;
    float fLineBottomMargin = 0.0f;
    bool bHideVertical = true;
    bool bShowEgg = true;
    std::set<std::u16string> setBanWords;
};

// Built at load with DanmuSettingHelper::ResetDanmuSettings applied, so the
// first size already follows the engine active then.
extern DanmuSettingsRecord DanmuSettings;
