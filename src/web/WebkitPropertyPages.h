// The three "Properties" pages the legacy browser's menu opens (page, image,
// link): each knows its dialog template and the texts it puts in its controls
// when the dialog initialises; ShowWebkitPropertySheet runs the one-page sheet.
// Plain value types; UI thread.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>

class CPagePropertyPage
{
public:
    static constexpr int kTemplateId = 403;
    explicit CPagePropertyPage(std::u16string strUrl) : m_strUrl(std::move(strUrl)) {}
    std::map<int, std::u16string> ControlTexts(const std::u16string& strToday) const;

private:
    std::u16string m_strUrl;
};

class CImagePropertyPage
{
public:
    static constexpr int kTemplateId = 419;
    explicit CImagePropertyPage(std::u16string strUrl) : m_strUrl(std::move(strUrl)) {}
    std::map<int, std::u16string> ControlTexts(const std::u16string& strToday) const;

private:
    std::u16string m_strUrl;
};

class CLinkPropertyPage
{
public:
    static constexpr int kTemplateId = 428;
    explicit CLinkPropertyPage(std::u16string strUrl) : m_strUrl(std::move(strUrl)) {}
    std::map<int, std::u16string> ControlTexts(const std::u16string& strToday) const;

private:
    std::u16string m_strUrl;
};

// Today as "%Y/%m/%d".
std::u16string WebkitPropertyToday();
// Runs the sheet "属性" with one page "常规" (start page 1, no Apply, no help), owned
// by the host's main window or, without it, the active window.
void ShowWebkitPropertySheet(int nTemplateId, const std::map<int, std::u16string>& controlTexts);
