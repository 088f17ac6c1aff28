// Test and demo-host side of the game download service: its tasks, the calls
// it received and the moves a real download would make (bytes arriving, a
// failure, an install finishing). One task table per process; thread-safe.
#pragma once

#include "com/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace gamedownload {

// States the stand-in moves its tasks through (the service's own numbers).
constexpr LONG kStateWaiting = 0;
constexpr LONG kStatePaused = 1;
constexpr LONG kStateDownloading = 2;
constexpr LONG kStateFailed = 5;
constexpr LONG kStateDownloaded = 6;      // kind 3
constexpr LONG kStateInstalling = 7;      // kind 2
constexpr LONG kStateStageDownloaded = 8; // kind 2

struct TaskValues
{
    std::u16string gameId;
    std::u16string gameName;
    std::u16string gamePic;
    std::u16string url;
    LONG kind = 3;
    ULONGLONG total = 0;
    ULONGLONG done = 0;
    LONG state = kStateWaiting;
    std::u16string errorMsg;
    std::u16string errorCode;
    LONG flagA = 0; // installed
    LONG flagB = 0; // installing (kind 3)
    LONG flagC = 0; // cancelled, kept in the list
    LONG flagD = 0; // downloaded (kind 3)
    ULONGLONG stageDone = 0;
    ULONGLONG stageTotal = 0;
    ULONG stageLow = 0;
    ULONG stageHigh = 0;
    LONG detailCode = 0;
};

// A task record as handed to StartDownload or RefreshTask, texts copied.
struct RecordedTaskInfo
{
    std::u16string call;               // "StartDownload" or "RefreshTask"
    std::vector<std::u16string> texts; // the 18 texts in record order, the file type third
    LONG gameType = 0;
    LONG gameSrc = 0;
};

// Every call, in order: "HasTask(g1,0)", "StartDownload(g1)", "PauseTask(g1)",
// "CancelTask(g1,1,1)", "GetTask(g1,1)", "GetTaskList()", "OpenGame(g1)" ...
std::vector<std::u16string> Calls();
std::vector<RecordedTaskInfo> TaskInfos();
std::vector<TaskValues> Tasks();
// Adds or replaces a task (kept in the order first added).
void PutTask(const TaskValues& task);
// Changes a task in place; false when there is none.
bool EditTask(const std::u16string& gameId, const std::function<void(TaskValues&)>& edit);
// Bytes arrive for a downloading task (kind 3: done, kind 2: stage done); at
// the total it becomes downloaded. False when the task is not downloading.
bool AdvanceTask(const std::u16string& gameId, ULONGLONG bytes);
// The download stops with the service's error code and message.
bool FailTask(const std::u16string& gameId, const std::u16string& code, const std::u16string& message);
// An install that InstallGame started has finished: the game can be opened.
bool FinishInstall(const std::u16string& gameId);
// The size a newly started download gets (default 1000).
void SetNewTaskSize(ULONGLONG total);
// While unavailable, creating a service object fails (E_FAIL).
void SetAvailable(bool available);
// No tasks, no calls, available, default size.
void Reset();

} // namespace gamedownload
