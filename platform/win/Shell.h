// The shell's program launching and the process command line. ShellExecuteW
// starts nothing here: it records what the component asked the shell to open
// and answers as the shell would (above 32 on success). The command line is
// the host's, set by the demo host or a test; CommandLineToArgvW splits it
// with Windows' quoting rules. UI thread only.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, int nShowCmd);

// The process's command line; valid until the next SetCommandLine.
LPCWSTR GetCommandLineW();
// One block holding the pointers and the texts; free it with LocalFree. Null
// for a null text. An empty text gives the program path (one empty argument).
LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs);
void* LocalFree(void* hMem);

namespace win {
struct ShellExecuteRecord
{
    HWND hwnd = nullptr;
    std::u16string operation, file, parameters, directory;
    int showCmd = 0;
};
const std::vector<ShellExecuteRecord>& ShellExecuted();
void ClearShellExecuted();
// The answer of the next calls (default 42, success); at most 32 is a failure.
void SetShellExecuteResult(intptr_t result);
// Default: "\"Nuvaro.exe\"".
void SetCommandLine(const std::u16string& commandLine);
} // namespace win
