/*
 * Derives the texts of the property dialogs from a URL and hands them to a property sheet. Each
 * page class returns a map from control id to text, and ShowWebkitPropertySheet puts such a map on
 * a single page with the given template. Nothing is fetched: protocol and file type are read from
 * the spelling of the URL alone.
 */
#include "web/WebkitPropertyPages.h"

#include "BusinessServices/BusinessServices.h"
#include "core/Utf.h"
#include "win/PropertySheet.h"
#include "win/WindowManager.h"

#include <ctime>

namespace {

std::u16string Upper(std::u16string text)
{
    for (auto& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

std::u16string AfterLastSlash(const std::u16string& strUrl)
{
    size_t pos = strUrl.rfind(u'/');
    return pos == std::u16string::npos ? strUrl : strUrl.substr(pos + 1);
}

} // namespace

std::map<int, std::u16string> CPagePropertyPage::ControlTexts(const std::u16string& strToday) const
{
    return {{405, u"属性"},
            {406, u"HyperText Transfer Protocol"},
            {407, u"Chrome HTML Document"},
            {408, u"未加密"},
            {409, m_strUrl},
            {410, u"不可用"},
            {411, strToday},
            {412, strToday}};
}

std::map<int, std::u16string> CImagePropertyPage::ControlTexts(const std::u16string& strToday) const
{
    std::u16string strType = u"图像";
    size_t dot = m_strUrl.rfind(u'.');
    if (dot != std::u16string::npos)
        strType = Upper(m_strUrl.substr(dot + 1)) + u" 图像";
    return {{420, AfterLastSlash(m_strUrl)},
            {421, u"HyperText Transfer Protocol"},
            {422, strType},
            {423, m_strUrl},
            {425, strToday},
            {426, strToday}};
}

// The date is ignored because this page fills no date controls.
std::map<int, std::u16string> CLinkPropertyPage::ControlTexts(const std::u16string&) const
{
    std::u16string strProtocol;
    if (m_strUrl.rfind(u"http", 0) == 0)
        strProtocol = u"HyperText Transfer Protocol";
    else
        strProtocol = Upper(m_strUrl.substr(0, m_strUrl.find(u':'))) + u" 协议";
    std::u16string strType = u"文件";
    if (!m_strUrl.empty()) {
        size_t dot = m_strUrl.rfind(u'.');
        if (m_strUrl.find(u".htm") != std::u16string::npos) {
            strType = u"Chrome HTML Document";
        } else if (dot != std::u16string::npos) {
            std::u16string tail = Upper(m_strUrl.substr(dot));
            if (tail.find(u".COM") != std::u16string::npos || tail.find(u".NET") != std::u16string::npos ||
                tail.find(u".CN") != std::u16string::npos || tail.find(u".ORG") != std::u16string::npos)
                strType = u"Chrome HTML Document";
            else
                strType = tail.substr(1) + u" 文件";
        }
    }
    return {{430, AfterLastSlash(m_strUrl)}, {431, strProtocol}, {432, strType}, {433, m_strUrl}};
}

std::u16string WebkitPropertyToday()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32] = {};
    std::strftime(buffer, sizeof buffer, "%Y/%m/%d", &local);
    return core::FromUtf8(buffer);
}

void ShowWebkitPropertySheet(int nTemplateId, const std::map<int, std::u16string>& controlTexts)
{
    win::PropertySheetRecord sheet;
    sheet.strCaption = u"属性";
    sheet.nStartPage = 1;
    sheet.hWndOwner = business::GetNuvaroDlgHwnd();
    if (!sheet.hWndOwner)
        sheet.hWndOwner = GetActiveWindow();
    sheet.bApplyButton = false;
    sheet.bContextHelp = false;
    sheet.pages.push_back({nTemplateId, u"常规", controlTexts});
    win::RunPropertySheet(sheet);
}
