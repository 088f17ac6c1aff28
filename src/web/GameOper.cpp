/*
 * Answers a web page's requests to download, control, open and query games through a download
 * service created for each call. The handler parses the parameters, picks one operation by name
 * and returns a JSON text in every case. For queries the data runs from the service's task object
 * into a plain snapshot, from there into a summarised status, and then into the result bag.
 * Without a service the operations do nothing or report empty values, so the helpers accept a null
 * service. The store edition check blocks starting, installing and opening games, but not the
 * queries.
 */
#include "web/GameOper.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "com/ComPtr.h"
#include "com/TaskMem.h"
#include "hostapi/GameDownloadService.h"
#include "module/AdoptRef.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "web/WebHandlerAnswers.h"
#include "web/WebHandlerArgs.h"
#include "web/WebHandlers.h"
#include "web/WebInterface.h"

#include <algorithm>
#include <vector>

namespace gameoper {
namespace {

constexpr TraceFile Trace{u"src\\web\\GameOper.cpp", u"NuvaroMainModule.dll"};
constexpr char16_t kFunction[] = u"webinterface::gameOper";

// T follows from the getter passed in, so one function serves each numeric field. On failure it
// returns zero and not value, which the getter may have written to already.
template <class T> T Out(IGameDownloadTask* pTask, HRESULT (IGameDownloadTask::*get)(T*))
{
    T value{};
    if (FAILED((pTask->*get)(&value)))
        return T{};
    return value;
}

std::u16string TextOut(IGameDownloadTask* pTask, HRESULT (IGameDownloadTask::*get)(BSTR*))
{
    CComBSTR text;
    if (FAILED((pTask->*get)(&text)))
        return {};
    return std::u16string(BstrView(text.m_str));
}

// Callers get either a working service or null, never a pointer left over from a failed call; that
// is why the failure path releases explicitly.
CComPtr<IGameDownloadService> CreateService()
{
    CComPtr<IGameDownloadService> spService;
    if (FAILED(CreateInstanceFromFile(hostapi::kGameDownloadLib, hostapi::CLSID_GameDownloadService(),
                                      nullptr, 1, IidOf<IGameDownloadService>(),
                                      reinterpret_cast<void**>(&spService), nullptr)))
        spService.Release();
    return spService;
}

// The record borrows its texts from here for the length of one call.
struct TaskRecord
{
    // info holds bare BSTR pointers into the members of the same object. The record must therefore
    // stay alive during the service call, and must not be copied, as the copy's info would still
    // point into the source. The file type is always "exe", and the source is a separate argument
    // because Refresh passes 0 there.
    explicit TaskRecord(const webargs::GameOperArgs& a, LONG lGameSrc)
        : id(a.strGameId), url(a.strUrl), type(u"exe"), name(a.strGameName), pic(a.strGamePic), md5(a.strMd5),
          existRoot(a.strExistRootKey), existSub(a.strExistSubKey), existName(a.strExistKeyName),
          openRoot(a.strOpenRootKey), openSub(a.strOpenSubKey), openName(a.strOpenKeyName),
          openAppend(a.strOpenAppendPath), package(a.strGamePackageName), ext1(a.strExt1), ext2(a.strExt2),
          ext3(a.strExt3)
    {
        info.bstrGameId = id;
        info.bstrUrl = url;
        info.bstrFileType = type;
        info.bstrGameName = name;
        info.bstrGamePic = pic;
        info.bstrMd5 = md5;
        info.bstrExistRootKey = existRoot;
        info.bstrExistSubKey = existSub;
        info.bstrExistKeyName = existName;
        info.bstrOpenRootKey = openRoot;
        info.bstrOpenSubKey = openSub;
        info.bstrOpenKeyName = openName;
        info.bstrOpenAppendPath = openAppend;
        info.bstrGamePackageName = package;
        info.lGameType = a.lGameType;
        info.lGameSrc = lGameSrc;
        info.bstrExt1 = ext1;
        info.bstrExt2 = ext2;
        info.bstrExt3 = ext3;
    }

    CComBSTR id, url, type, name, pic, md5, existRoot, existSub, existName, openRoot, openSub, openName,
        openAppend, package, ext1, ext2, ext3;
    GameDownloadTaskInfo info;
};

// A null service and a failed query both count as having no task.
LONG HasTask(IGameDownloadService* pService, const CComBSTR& bstrId, LONG lFlag)
{
    LONG lHas = 0;
    if (pService && FAILED(pService->HasTask(bstrId, lFlag, &lHas)))
        lHas = 0;
    return lHas;
}

CComPtr<IGameDownloadTask> GetTask(IGameDownloadService* pService, const CComBSTR& bstrId)
{
    CComPtr<IGameDownloadTask> spTask;
    if (!pService)
        return spTask;
    HRESULT hr = pService->GetTask(bstrId, 1, &spTask);
    if (FAILED(hr))
        spTask.Release();
    return spTask;
}

// The existence answer and the task object are fetched separately, and either may be missing. A
// null task becomes a default snapshot, so SummariseTask can run in any case.
TaskStatus StatusOf(IGameDownloadService* pService, const std::u16string& strGameId)
{
    CComBSTR bstrId(strGameId);
    const bool bHasTask = HasTask(pService, bstrId, 1) != 0;
    CComPtr<IGameDownloadTask> spTask = GetTask(pService, bstrId);
    return SummariseTask(bHasTask, ReadTask(spTask));
}

// Used for the single status and for each entry of "allstatus", so both answers carry the same
// keys.
void PutStatus(const TaskStatus& status, WebResultBag& bag)
{
    bag.mapInt["downloadState"] = status.lDownloadState;
    bag.mapInt["installState"] = status.lInstallState;
    bag.mapInt["enable"] = status.lEnable;
    bag.mapDouble["downloadProgress"] = status.dProgress;
    bag.mapWString["errorCode"] = status.strErrorCode;
    bag.mapWString["errorMsg"] = status.strErrorMsg;
    bag.mapWString["gamePic"] = status.strGamePic;
    bag.mapWString["gameName"] = status.strGameName;
}

std::vector<std::u16string> ListTaskIds(IGameDownloadService* pService)
{
    std::vector<std::u16string> ids;
    if (!pService)
        return ids;
    LONG lCount = 0;
    IGameDownloadTaskEntry** ppEntries = nullptr;
    if (FAILED(pService->GetTaskList(&lCount, &ppEntries)))
        lCount = 0;
    // Each entry's reference is adopted and so released at the end of its round, even when its id
    // cannot be read. Leaving the loop early would leak the remaining entries.
    for (LONG i = 0; ppEntries && i < lCount; ++i) {
        CComPtr<IGameDownloadTaskEntry> spEntry = Adopt(ppEntries[i]);
        CComBSTR bstrId;
        if (spEntry && SUCCEEDED(spEntry->GetGameId(&bstrId)))
            ids.emplace_back(BstrView(bstrId.m_str));
    }
    // The array itself is a separate allocation from its entries and is freed after them; a null
    // pointer is allowed here.
    CoTaskMemFree(ppEntries);
    return ids;
}

void Download(IGameDownloadService* pService, const webargs::ParsedParams& parsed,
              webargs::GameOperArgs& args)
{
    webargs::ReadGameRecordArgs(parsed, true, args);
    // The arguments have to match the format one by one in order and type; the casts make the two
    // numbers fit %ld.
    Trace(1, kFunction,
          logwriter::FormatPrintf(
              u"%s-->uGameType=%ld, uGameSrc=%ld, strGameId=%s, strMd5=%s, strGamePicUrl=%s, strGameName=%s, "
              u"strGameDownloadUrl=%s, strExistRootKey=%s, strExistSubKey=%s, strExistKeyName=%s, "
              u"strOpenRootKey=%s, strOpenSubKey=%s, strOpenKeyName=%s, strOpenAppendPath=%s, "
              u"strGamePackageName=%s, strExt1=%s",
              kFunction, static_cast<long>(args.lGameType), static_cast<long>(args.lGameSrc),
              args.strGameId.c_str(), args.strMd5.c_str(), args.strGamePic.c_str(), args.strGameName.c_str(),
              args.strUrl.c_str(), args.strExistRootKey.c_str(), args.strExistSubKey.c_str(),
              args.strExistKeyName.c_str(), args.strOpenRootKey.c_str(), args.strOpenSubKey.c_str(),
              args.strOpenKeyName.c_str(), args.strOpenAppendPath.c_str(), args.strGamePackageName.c_str(),
              args.strExt1.c_str()));
    TaskRecord record(args, args.lGameSrc);
    // Asked before StartDownload, so the answer describes the state before this request. With no
    // service the answer is 0, and the list command is still opened although no download can
    // start.
    if (!HasTask(pService, record.id, 0))
        OpenHostCommandUrl(webargs::GameDownloadListCommand(args));
    if (pService && !IsStoreEdition()) {
        LONG lResult = 0;
        pService->StartDownload(&record.info, &lResult);
    }
}

void Refresh(IGameDownloadService* pService, const webargs::ParsedParams& parsed, webargs::GameOperArgs& args)
{
    webargs::ReadGameRecordArgs(parsed, false, args);
    if (!pService)
        return;
    TaskRecord record(args, 0);
    // The refresh comes before GetTask so that the error code read below is the one after
    // refreshing.
    pService->RefreshTask(&record.info);
    CComPtr<IGameDownloadTask> spTask = GetTask(pService, record.id);
    // Without a task the code is empty and cannot match. The comparison below searches for the
    // code anywhere in the text, so surrounding characters do not matter.
    const std::u16string strErrorCode =
        spTask ? TextOut(spTask, &IGameDownloadTask::GetErrorCode) : std::u16string();
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s] strErrorCode=%s", kFunction, strErrorCode.c_str()));
    // The service's code for a download stopped halfway: it goes on from there.
    if (strErrorCode.find(u"-19904") != std::u16string::npos)
        pService->ResumeTask(record.id);
}

} // namespace

// Copies everything out of the task object once, so that SummariseTask works on plain values
// without further calls. A getter that fails leaves its own field zero or empty and does not stop
// the others.
TaskSnapshot ReadTask(IGameDownloadTask* pTask)
{
    TaskSnapshot t;
    if (!pTask)
        return t;
    t.strGameName = TextOut(pTask, &IGameDownloadTask::GetGameName);
    t.strGamePic = TextOut(pTask, &IGameDownloadTask::GetGamePic);
    t.lKind = Out(pTask, &IGameDownloadTask::GetTaskKind);
    t.ullTotal = Out(pTask, &IGameDownloadTask::GetTotal);
    t.ullDone = Out(pTask, &IGameDownloadTask::GetDone);
    t.lState = Out(pTask, &IGameDownloadTask::GetState);
    t.strErrorMsg = TextOut(pTask, &IGameDownloadTask::GetErrorMsg);
    t.strErrorCode = TextOut(pTask, &IGameDownloadTask::GetErrorCode);
    t.lFlagA = Out(pTask, &IGameDownloadTask::GetFlagA);
    t.lFlagB = Out(pTask, &IGameDownloadTask::GetFlagB);
    t.lFlagC = Out(pTask, &IGameDownloadTask::GetFlagC);
    t.lFlagD = Out(pTask, &IGameDownloadTask::GetFlagD);
    t.ullStageDone = Out(pTask, &IGameDownloadTask::GetStageDone);
    t.ullStageTotal = Out(pTask, &IGameDownloadTask::GetStageTotal);
    t.ulStageLow = Out(pTask, &IGameDownloadTask::GetStageLow);
    t.ulStageHigh = Out(pTask, &IGameDownloadTask::GetStageHigh);
    t.lDetailCode = Out(pTask, &IGameDownloadTask::GetDetailCode);
    return t;
}

TaskStatus SummariseTask(bool bHasTask, const TaskSnapshot& t)
{
    TaskStatus s;
    // Which fields decide depends on the kind: kind 3 uses its own flag, kind 2 a set of states,
    // and other kinds never hold.
    const bool bHold = t.lKind == 3   ? t.lFlagD != 0
                       : t.lKind == 2 ? (t.lState == 4 || t.lState == 7 || t.lState == 8 || t.lState == 9)
                                      : false;
    // The first match wins, so the order is part of the result. With flags A and C at zero, kind 2
    // in state 4 is caught by bHold and gives 2; kind 3 in state 4 with lFlagD zero falls through
    // to the state test and gives 4. Moving the hold test down would change the first case.
    if (!bHasTask)
        s.lDownloadState = 0;
    else if (t.lFlagA)
        s.lDownloadState = 2;
    else if (t.lFlagC == 1)
        s.lDownloadState = 0;
    else if (bHold)
        s.lDownloadState = 2;
    else if (t.lState == 0 || t.lState == 4 || t.lState == 5 || (t.lState >= 10 && t.lState <= 14))
        s.lDownloadState = 4;
    else if (t.lState == 1)
        s.lDownloadState = 3;
    else
        s.lDownloadState = 1;

    // Decided independently of the download state and of bHasTask. If neither test matches, the
    // default of TaskStatus stays.
    if (t.lFlagA)
        s.lInstallState = 2;
    else if ((t.lKind == 3 && t.lFlagB) || (t.lKind == 2 && t.lState == 7))
        s.lInstallState = 1;

    // Progress is a fraction: 50 of 200 bytes gives 0.25, and an unknown total gives 0 instead of
    // a division by zero.
    if (t.lKind == 3) {
        s.dProgress = t.ullTotal ? double(t.ullDone) / double(t.ullTotal) : 0;
    } else if (t.lKind == 2) {
        // Without a stage total there is nothing to scale, so the low mark alone counts: 30 gives
        // 0.3.
        if (t.ullStageTotal == 0) {
            s.dProgress = t.ulStageLow / 100.0;
        } else {
            // A stage whose high mark lies below its low mark has no span: it
            // must not wrap around to a huge figure. The product is widened so
            // that large byte counts cannot overflow either.
            const unsigned __int128 span = t.ulStageHigh > t.ulStageLow ? t.ulStageHigh - t.ulStageLow : 0;
            // The stage's share is placed between its two marks. With low 30, high 50 and 1 of 4
            // done this is 30 + 20 * 1 / 4 = 35, so 0.35. The division is on integers, so progress
            // moves in steps of one hundredth.
            const unsigned __int128 value = t.ulStageLow + span * t.ullStageDone / t.ullStageTotal;
            s.dProgress = double(value) / 100.0;
        }
    }

    if (t.lKind == 2 && (t.lState == 7 || (t.lState == 3 && t.lDetailCode >= 2028 && t.lDetailCode <= 2030)))
        s.lEnable = 0;

    s.strErrorCode = t.strErrorCode;
    s.strErrorMsg = t.strErrorMsg;
    s.strGamePic = t.strGamePic;
    s.strGameName = t.strGameName;
    return s;
}

bool IsStoreEdition()
{
    // The configuration is read once per process, so a changed value shows only after a restart.
    // The certification is asked again on each call, but only when the pack type is 1.
    static const LONG s_lPackType = GetConfigInt(u"Install", u"PackType", -1, 1);
    return s_lPackType == 1 && PortingAppBusiness::GetInstance()->CheckCertification() != 0;
}

} // namespace gameoper

namespace webinterface {

BSTR gameOper(BSTR params, const HandlerCallContext&)
{
    using namespace gameoper;
    webargs::ParsedParams parsed = webargs::ParseParams(params, kFunction);
    if (parsed.status != webargs::ParamStatus::Parsed)
        return webanswer::Json(WebResultBag());
    webargs::GameOperArgs args = webargs::ReadGameOperArgs(parsed);
    WebResultBag bag;
    const std::u16string& oper = args.strOper;
    // This list and the chain of branches below belong together: an operation added only to the
    // chain would run with a null service.
    static const char16_t* const kKnown[] = {u"download", u"resume", u"pause",     u"cancel", u"open",
                                             u"install",  u"status", u"allstatus", u"refresh"};
    const bool bKnown = std::find(std::begin(kKnown), std::end(kKnown), oper) != std::end(kKnown);
    // An operation nobody offers makes no service.
    CComPtr<IGameDownloadService> spService = bKnown ? CreateService() : CComPtr<IGameDownloadService>();
    CComBSTR bstrId(args.strGameId);
    // oper refers into args, which Download and Refresh fill further; the comparisons are over by
    // the time either runs.
    if (oper == u"download") {
        Download(spService, parsed, args);
    } else if (oper == u"resume") {
        if (spService)
            spService->ResumeTask(bstrId);
    } else if (oper == u"pause") {
        if (spService)
            spService->PauseTask(bstrId);
    } else if (oper == u"cancel") {
        const LONG lRemoveTask = webargs::ReadRemoveTask(parsed);
        if (spService)
            spService->CancelTask(bstrId, lRemoveTask, 1);
    } else if (oper == u"open") {
        // Stays 0 without a service, in the store edition and after a failed call, so each of
        // these answers fail as true.
        LONG lOpened = 0;
        if (spService && !IsStoreEdition() && FAILED(spService->OpenGame(bstrId, &lOpened)))
            lOpened = 0;
        bag.mapBool["fail"] = lOpened == 0;
    } else if (oper == u"install") {
        if (spService && !IsStoreEdition())
            spService->InstallGame(bstrId);
    } else if (oper == u"status") {
        PutStatus(StatusOf(spService, args.strGameId), bag);
    } else if (oper == u"allstatus") {
        std::vector<WebResultBag> list;
        // Every id costs its own existence and task queries. With no tasks the key is still
        // present, with an empty list.
        for (const std::u16string& strId : ListTaskIds(spService)) {
            WebResultBag item;
            item.mapWString["gameId"] = strId;
            PutStatus(StatusOf(spService, strId), item);
            list.push_back(std::move(item));
        }
        bag.mapBagList["allstatus"] = std::move(list);
    } else if (oper == u"refresh") {
        Refresh(spService, parsed, args);
    }
    const std::u16string strJson = core::FromUtf8(WebResultBagToJson(bag));
    Trace(1, kFunction, logwriter::FormatPrintf(u"[callers][%s]params=%s", kFunction, strJson.c_str()));
    return webanswer::Plain(strJson);
}

} // namespace webinterface
