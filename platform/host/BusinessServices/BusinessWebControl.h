// Test and demo-host side of the web business services (BusinessWeb.h).
#pragma once

#include "BusinessServices/BusinessWeb.h"

#include <map>
#include <string>
#include <vector>

namespace businesswebcontrol {

// Domains of the white list ("example.com" lists it and its sub-domains).
void SetWhiteList(const std::vector<std::u16string>& domains);
void SetRestrictRedirect(bool restrict);
std::vector<business::WebOpenUrlInfo> OpenUrlReports();
std::vector<int> LastOpenMainPlayerSources();
void SetPortingAppPack(bool porting);

struct WebValues
{
    std::u16string cataloxTab = u"home";
    std::u16string statisicBasicInfo = u"a=1&b=two words";
    LONG netBarPrivilege = 0;
};
void SetWebValues(const WebValues& values);
// What pages stored, keyed by UTF-8 key.
std::map<std::string, std::string> StoredValues();
// Forgets lists, reports, sources and storage and restores the default values.
void Reset();

} // namespace businesswebcontrol
