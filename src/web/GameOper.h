// The game download operations behind "gameOper": what game pages may ask of
// the host's game download service, and how a task's state is summed up for
// a page. The service is made afresh for each call. UI thread.
#pragma once

#include "com/Types.h"

#include <string>

struct IGameDownloadTask;

namespace gameoper {

// What one task told when it was asked; a missing task reads as zeros.
struct TaskSnapshot
{
    std::u16string strGameName, strGamePic, strErrorMsg, strErrorCode;
    LONG lKind = 0;
    ULONGLONG ullTotal = 0, ullDone = 0;
    LONG lState = 0;
    LONG lFlagA = 0, lFlagB = 0, lFlagC = 0, lFlagD = 0;
    ULONGLONG ullStageDone = 0, ullStageTotal = 0;
    ULONG ulStageLow = 0, ulStageHigh = 0;
    LONG lDetailCode = 0;
};
TaskSnapshot ReadTask(IGameDownloadTask* pTask);

// The eight fields a page gets for one game.
struct TaskStatus
{
    LONG lDownloadState = 0;
    LONG lInstallState = 0;
    LONG lEnable = 1;
    double dProgress = 0;
    std::u16string strErrorCode, strErrorMsg, strGamePic, strGameName;
};
TaskStatus SummariseTask(bool bHasTask, const TaskSnapshot& task);

// The store edition: "PackType" 1 in the installation's settings (read once)
// and a store certification that holds.
bool IsStoreEdition();

} // namespace gameoper
