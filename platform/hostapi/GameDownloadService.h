// The host's game download service (library "NuvaroDownload"): downloads,
// installs and opens games that pages offer, one task per game id. Created
// afresh by each caller from the library file by class id; UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

// The record handed to StartDownload and RefreshTask. The host's record is
// twenty 32-bit words; here each text is a pointer, so only the field order
// is the host's. The service borrows the texts for the call.
struct GameDownloadTaskInfo
{
    BSTR bstrGameId = nullptr;
    BSTR bstrUrl = nullptr;
    BSTR bstrFileType = nullptr;
    LONG lReserved = 0;
    BSTR bstrGameName = nullptr;
    BSTR bstrGamePic = nullptr;
    BSTR bstrMd5 = nullptr;
    BSTR bstrExistRootKey = nullptr;
    BSTR bstrExistSubKey = nullptr;
    BSTR bstrExistKeyName = nullptr;
    BSTR bstrOpenRootKey = nullptr;
    BSTR bstrOpenSubKey = nullptr;
    BSTR bstrOpenKeyName = nullptr;
    BSTR bstrOpenAppendPath = nullptr;
    BSTR bstrGamePackageName = nullptr;
    LONG lGameType = 0;
    LONG lGameSrc = 0;
    BSTR bstrExt1 = nullptr;
    BSTR bstrExt2 = nullptr;
    BSTR bstrExt3 = nullptr;
};

// One element of the service's task list.
struct IGameDownloadTaskEntry : IUnknown
{
    virtual HRESULT GetGameId(BSTR* pbstrGameId) = 0;
};
KH_DECLARE_IID(IGameDownloadTaskEntry, "{66AABCAE-BBF5-4CA2-BD90-33648760C393}");

// A task as the service sees it when asked; the meaning of state, flags and
// codes is the service's. Texts are new BSTRs the caller frees.
struct IGameDownloadTask : IUnknown
{
    virtual HRESULT GetGameName(BSTR* pbstrName) = 0;
    virtual HRESULT GetGamePic(BSTR* pbstrPic) = 0;
    virtual HRESULT GetTaskKind(LONG* plKind) = 0; // 2 or 3
    virtual HRESULT GetTotal(ULONGLONG* pullTotal) = 0;
    virtual HRESULT GetDone(ULONGLONG* pullDone) = 0;
    virtual HRESULT GetState(LONG* plState) = 0;
    virtual HRESULT GetErrorMsg(BSTR* pbstrMsg) = 0;
    virtual HRESULT GetErrorCode(BSTR* pbstrCode) = 0;
    virtual HRESULT GetFlagA(LONG* plFlag) = 0;
    virtual HRESULT GetFlagB(LONG* plFlag) = 0;
    virtual HRESULT GetFlagC(LONG* plFlag) = 0;
    virtual HRESULT GetFlagD(LONG* plFlag) = 0;
    virtual HRESULT GetStageDone(ULONGLONG* pullDone) = 0;
    virtual HRESULT GetStageTotal(ULONGLONG* pullTotal) = 0;
    virtual HRESULT GetStageLow(ULONG* pulLow) = 0;
    virtual HRESULT GetStageHigh(ULONG* pulHigh) = 0;
    virtual HRESULT GetDetailCode(LONG* plCode) = 0;
};
KH_DECLARE_IID(IGameDownloadTask, "{1E622E25-1C4E-49DD-A347-BF71A79AA076}");

struct IGameDownloadService : IUnknown
{
    virtual HRESULT ResumeTask(BSTR bstrGameId) = 0;
    virtual HRESULT PauseTask(BSTR bstrGameId) = 0;
    virtual HRESULT CancelTask(BSTR bstrGameId, LONG lRemoveTask, LONG lFlag) = 0;
    // *pppEntries is an array of *plCount referenced entries from CoTaskMemAlloc:
    // the caller releases each and frees the array (null when there is none).
    virtual HRESULT GetTaskList(LONG* plCount, IGameDownloadTaskEntry*** pppEntries) = 0;
    virtual HRESULT HasTask(BSTR bstrGameId, LONG lFlag, LONG* plHas) = 0;
    virtual HRESULT StartDownload(GameDownloadTaskInfo* pInfo, LONG* plResult) = 0;
    virtual HRESULT InstallGame(BSTR bstrGameId) = 0;
    // A referenced task, or null (S_FALSE) when the game has none.
    virtual HRESULT GetTask(BSTR bstrGameId, LONG lFlag, IGameDownloadTask** ppTask) = 0;
    virtual HRESULT OpenGame(BSTR bstrGameId, LONG* plOpened) = 0;
    virtual HRESULT RefreshTask(GameDownloadTaskInfo* pInfo) = 0;
};
KH_DECLARE_IID(IGameDownloadService, "{F53716A7-41CC-4B9F-A222-45925ECA3818}");

namespace hostapi {
inline constexpr char16_t kGameDownloadLib[] = u"NuvaroDownload";
inline const CLSID& CLSID_GameDownloadService()
{
    static const CLSID id = com::MakeGuid("{5150AF84-BABE-41D1-9747-A6B5EB59F7DA}");
    return id;
}
} // namespace hostapi
