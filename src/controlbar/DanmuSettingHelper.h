// DanmuSettingHelper: lookups that turn the bullet-comment record's slider
// values into levels, labels, pixel sizes and times, and the two texts made
// from the record: the display properties published as the common value
// "DanmukuProperty" and the render settings handed to the host player. The
// host's two comment engines (business::IsNewDanmuEnable, asked at every use)
// have their own size tables. UI thread only.
#pragma once

#include "controlbar/DanmuSettings.h"

#include <string>

namespace DanmuSettingHelper {

// Every field back to its default (size by the engine active now).
void ResetDanmuSettings();
// Rebuilds the threshold maps of both engines; the speed bounds take the maximum
// speed read now. Until the first call every lookup gives its fallback.
void InitDanmuLevelTables();

int GetDanmuMaxSpeed();
int GetDanmuLevelByValue(int nValue);
std::u16string GetDanmuLevelText(int nValue);
int GetDanmuLevelStep();
int GetDanmuSpeedLevel(int nSpeed);
// Unscaled font pixels for the record's size and the player container's width.
int GetDanmuFontSize();
float GetDanmuScreenFactor();
// Player container width / unscaled screen width; 1.0 without a container.
float GetPlayerScreenRatio();
// On-screen time in seconds.
float GetDanmuLifeTime();

// The display-properties text, as published (UTF-8).
std::string BuildDanmuPageDisplayJson();
// The render-settings text, as sent (UTF-8).
std::string BuildDanmuRenderSettingsJson();

// Publishes "DanmukuProperty", then sends the render settings.
void NotifyDanmuPageDisplay();
void SendDanmuRenderSettings();

} // namespace DanmuSettingHelper
