/*
 * Builds query texts about the browser frame and sends them through the host's statistics object.
 * The open, load count, fail and complete senders share SendRecord, which fills a WebkitStatRecord
 * and lets it write itself. The crash sender joins its text by hand and uses a key that the name
 * table does not hold. Both paths fetch the object anew and drop the report silently when there is
 * none.
 */
#include "web/WebkitStatRecord.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/ComPtr.h"
#include "hostapi/Statistic.h"
#include "log/LogWriter.h"

namespace {

constexpr int kKeyCmd = 128;
constexpr int kKeyUrl = 9;
constexpr int kKeyInt1 = 12;
constexpr int kKeyInt2 = 13;

// A null puLoadTime leaves int_2 out altogether, which keeps "no time" apart from a time of zero.
void SendRecord(int nCmd, const std::u16string& strUrl, int nEmbedType, const uint32_t* puLoadTime)
{
    CComPtr<IStatistic> spStatistic;
    if (FAILED(GetStatisticInst(&spStatistic.p)) || !spStatistic)
        return;
    WebkitStatRecord record;
    // The map's key order decides the text, not the order of filling: int_1 (12) and int_2 (13)
    // come before cmd (128), as in "int_1=2&int_2=350&cmd=297&url=...".
    record.mapInt[kKeyCmd] = static_cast<uint32_t>(nCmd);
    record.mapInt[kKeyInt1] = static_cast<uint32_t>(nEmbedType);
    if (puLoadTime)
        record.mapInt[kKeyInt2] = *puLoadTime;
    record.mapText[kKeyUrl] = strUrl;
    spStatistic->Report(5, record.ToQueryText().c_str());
}

} // namespace

// A key without a case here is written with an empty name, as in "=5".
const char16_t* WebkitStatKeyName(int nKey)
{
    switch (nKey) {
    case 128:
        return u"cmd";
    case 0:
        return u"type";
    case 1:
        return u"id";
    case 3:
        return u"vtype";
    case 5:
        return u"ltime";
    case 7:
        return u"err";
    case 8:
        return u"count";
    case 9:
        return u"url";
    case 10:
        return u"fail";
    case 12:
        return u"int_1";
    case 13:
        return u"int_2";
    case 14:
        return u"int_3";
    case 15:
        return u"int_4";
    case 16:
        return u"int_5";
    case 17:
        return u"str_1";
    case 18:
        return u"str_2";
    case 19:
        return u"system_startup_src";
    default:
        return u"";
    }
}

std::u16string WebkitStatRecord::ToQueryText() const
{
    std::u16string text;
    for (const auto& [nKey, uValue] : mapInt)
        text += logwriter::FormatPrintf(u"%s=%u&", WebkitStatKeyName(nKey), uValue);
    for (const auto& [nKey, strValue] : mapText) {
        std::u16string encoded = strValue;
        // Encoding works in place, hence the copy. It keeps an "&" inside a value from reading as
        // a separator.
        base::FormUrlEncode(encoded);
        text += logwriter::FormatPrintf(u"%s=%s&", WebkitStatKeyName(nKey), encoded.c_str());
    }
    // pop_back on an empty string is undefined, so an empty record must skip it.
    if (!text.empty())
        text.pop_back();
    return text;
}

void ReportWebkitCrash(const std::u16string& strUrl, int nEmbedType)
{
    CComPtr<IStatistic> spStatistic;
    if (FAILED(GetStatisticInst(&spStatistic.p)) || !spStatistic)
        return;
    std::u16string encoded = strUrl;
    base::FormUrlEncode(encoded);
    std::u16string text = logwriter::FormatPrintf(u"cmd=%u", 240u) +
                          logwriter::FormatPrintf(u"&url=%s", encoded.c_str()) +
                          logwriter::FormatPrintf(u"&webkittype=%u", static_cast<unsigned>(nEmbedType));
    spStatistic->Report(3, text.c_str());
}

void ReportWebkitOpen(const std::u16string& strUrl, int nEmbedType)
{
    SendRecord(295, strUrl, nEmbedType, nullptr);
}

void ReportWebkitLoadCountException(const std::u16string& strUrl, int nEmbedType)
{
    SendRecord(282, strUrl, nEmbedType, nullptr);
}

void ReportWebkitFail(const std::u16string& strUrl, int nEmbedType)
{
    SendRecord(296, strUrl, nEmbedType, nullptr);
}

void ReportWebkitComplete(const std::u16string& strUrl, int nEmbedType, uint32_t uLoadTimeMs)
{
    // The address of the parameter is enough, since SendRecord reads the value before it returns.
    SendRecord(297, strUrl, nEmbedType, &uLoadTimeMs);
}
