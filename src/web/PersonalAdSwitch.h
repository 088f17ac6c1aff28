// The user's local switch for personalised advertising while not logged in,
// kept in the host configuration ("NoLoginPersonalAd"/"PersonalAdLocalSwitch",
// default on). UI thread.
#pragma once

bool GetPersonalAdLocalSwitch();
void SetPersonalAdLocalSwitch(bool bOn);
