/*
 * Records shell launches, and holds a command line and splits such lines into arguments. One
 * static ShellState behind S() carries the records, the answer for later launches and the command
 * line, without a lock. ShellExecuteW adds a record on each call, and the win:: functions read,
 * clear or preset that state. CommandLineToArgvW uses none of it: Split cuts the text it is given,
 * and the pieces are packed into one block.
 */
#include "win/Shell.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ShellState
{
    std::vector<win::ShellExecuteRecord> records;
    intptr_t result = 42;
    std::u16string commandLine = u"\"Nuvaro.exe\"";
};

ShellState& S()
{
    static ShellState state;
    return state;
}

std::u16string Str(LPCWSTR text)
{
    return text ? std::u16string(text) : std::u16string();
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Windows' rules: blanks split outside quotes; 2n backslashes before a quote
// give n and the quote toggles; 2n+1 give n and a literal quote; other
// backslashes are literal. The program path ends at its closing quote.
std::vector<std::u16string> Split(std::u16string_view line)
{
    std::vector<std::u16string> args;
    size_t i = 0;
    std::u16string program;
    // Backslashes in the program path are plain characters, even before the closing quote. Text
    // right behind that quote starts the next argument, with no blank needed.
    if (i < line.size() && line[i] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"')
            program += line[i++];
        if (i < line.size())
            ++i;
    } else {
        while (i < line.size() && !IsBlank(line[i]))
            program += line[i++];
    }
    args.push_back(program);
    for (;;) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                // Three backslashes before a quote give one backslash and a literal quote; two
                // give one backslash and a quote that opens or closes quoting.
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) {
                    arg += u'"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    arg += u'"'; // a doubled quote inside quotes is one quote
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, u'\\');
                // The run of backslashes may have stopped at the end of the line or at a splitting
                // blank; neither belongs to the argument.
                if (i < line.size() && (quoted || !IsBlank(line[i])))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

} // namespace

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, int nShowCmd)
{
    // Recorded before the file name is checked, so a call that fails for lack of one is listed
    // too.
    S().records.push_back(
        {hwnd, Str(lpOperation), Str(lpFile), Str(lpParameters), Str(lpDirectory), nShowCmd});
    if (!lpFile || !*lpFile)
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(2)); // file not found
    return reinterpret_cast<HINSTANCE>(S().result);
}

LPCWSTR GetCommandLineW()
{
    return S().commandLine.c_str();
}

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs)
{
    if (!lpCmdLine) {
        if (pNumArgs)
            *pNumArgs = 0;
        return nullptr;
    }
    std::vector<std::u16string> args = Split(lpCmdLine);
    size_t chars = 0;
    for (const auto& arg : args)
        chars += arg.size() + 1;
    // For the arguments "a" and "bc" this is 3 pointers and 2 + 3 characters. The zeros from
    // calloc supply the closing null pointer and the terminating 0 of each text.
    size_t bytes = sizeof(LPWSTR) * (args.size() + 1) + sizeof(char16_t) * chars;
    auto* pBlock = static_cast<LPWSTR*>(std::calloc(1, bytes));
    if (!pBlock)
        return nullptr;
    auto* pText = reinterpret_cast<char16_t*>(pBlock + args.size() + 1);
    for (size_t n = 0; n < args.size(); ++n) {
        pBlock[n] = pText;
        std::memcpy(pText, args[n].data(), args[n].size() * sizeof(char16_t));
        pText += args[n].size() + 1;
    }
    if (pNumArgs)
        *pNumArgs = static_cast<int>(args.size());
    return pBlock;
}

void* LocalFree(void* hMem)
{
    std::free(hMem);
    return nullptr;
}

namespace win {
const std::vector<ShellExecuteRecord>& ShellExecuted()
{
    return S().records;
}
void ClearShellExecuted()
{
    S().records.clear();
    S().result = 42;
}
void SetShellExecuteResult(intptr_t result)
{
    S().result = result;
}
void SetCommandLine(const std::u16string& commandLine)
{
    S().commandLine = commandLine;
}
} // namespace win
