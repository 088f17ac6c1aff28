// Script steps that drive the settings panel of the cinema's control bar as a
// user does: the pointer onto the settings button until the panel opens, and a
// click on a named element of the panel. Each step prints the panel's shown
// sections with their values; what a click makes the cinema send to the host
// (commands, configuration writes, notices) shows through the host's recorders.
// UI thread.
#pragma once

#include "nuvaro-host/StepSyntax.h"
#include "nuvaro-host/Transcript.h"

#include <string>

namespace host {

// The sizes of the settings panel's pictures, as the host's resource pack knows
// them (the framework sizes image-only buttons by them; the settings button is
// one of the control bar's, RegisterCtrlBarPictures).
void RegisterSettingsPictures();
// settings, settings-click NAME.
StepTable SettingsSteps();
// How long the step needs the host clock to run afterwards (the panel opens 100 ms after the hover).
uint64_t SettingsStepWaitMs(const std::string& verb);
void RunSettingsStep(const std::string& verb, const std::string& arg, CTranscript& transcript);
// Prints the open panel's sections (nothing when it is not open).
void PrintSettingsPanel(CTranscript& transcript);

} // namespace host
