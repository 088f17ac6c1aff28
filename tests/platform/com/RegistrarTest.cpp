/*
 * Checks a registry kept in a file and the script registrar that writes to it. CRegObject fills
 * the %NAME% replacements into a script and adds or removes the keys it describes; the tests read
 * the outcome through the Reg functions or as text from DumpRegistry. The registry is shared by
 * the whole process, and SetRegistryFolder chooses the folder whose registry.reg it loads and
 * saves. The fixture therefore sets the folder again before and after each test, and tests clear
 * the roots they filled.
 */
#include "com/Registrar.h"
#include "com/Module.h"
#include "com/Registry.h"

#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Empties the folder first, so a registry.reg from an earlier run is not loaded. Give each test
// its own name, or two running at once would delete each other's files.
std::string TempFolder(const std::string& name)
{
    const char* base = std::getenv("KH_TEST_TMP");
    std::string folder = std::string(base ? base : "/tmp") + "/com-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode, because the tests compare the file byte for byte.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class RegistrarTest : public ::testing::Test
{
protected:
    void SetUp() override { com::SetRegistryFolder(""); }
    void TearDown() override { com::SetRegistryFolder(""); }
};

// Names are keys and val lines are values; s marks text and d a number, so Flags is 0x10, or 16. A
// plain key such as App.Thing.1 goes away on unregistering, NoRemove keeps a key, and ForceRemove
// clears a key before writing it anew.
constexpr char16_t kScript[] = uR"(HKCR
{
    App.Thing.1 = s 'Thing Class'
    {
        CLSID = s '{11111111-2222-3333-4444-555555555555}'
    }
    NoRemove CLSID
    {
        ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
        {
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val Flags = d '0x10'
        }
    }
})";

TEST_F(RegistrarTest, RegisterWritesTheTreeAndUnregisterKeepsNoRemoveKeys)
{
    // A second class under CLSID. It would be lost if unregistering deleted CLSID as a whole.
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{99999999-0000-0000-0000-000000000000}", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              0);
    RegCloseKey(other);

    com::CRegObject reg;
    // The module hands the path over with its quotes doubled, as a quoted script text needs.
    reg.AddReplacement(u"MODULE", com::EscapeSingleQuotes(u"\\opt\\it's\\libThing.so"));
    ASSERT_EQ(reg.StringRegister(kScript), S_OK) << reg.LastError();
    // In the dump, @ stands for a key's default value, the one a script sets with = after the key
    // name.
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT, u"App.Thing.1"),
              u"[HKEY_CLASSES_ROOT\\App.Thing.1]\n@=\"Thing Class\"\n\n"
              u"[HKEY_CLASSES_ROOT\\App.Thing.1\\CLSID]\n@=\"{11111111-2222-3333-4444-555555555555}\"\n\n");
    // The dump doubles backslashes and writes 16 as eight hex digits, while the quote in it's is
    // single again. InprocServer32 comes before Programmable although the script has them the
    // other way round.
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}"),
              u"[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}]\n@=\"Thing Class\"\n"
              u"\"Flags\"=dword:00000010\n\n"
              u"[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32]\n"
              u"@=\"\\\\opt\\\\it's\\\\libThing.so\"\n\"ThreadingModel\"=\"Apartment\"\n\n"
              u"[HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable]\n\n");

    // The same script serves both ways: unregistering uses its key names and removal words to find
    // what to delete.
    ASSERT_EQ(reg.StringUnregister(kScript), S_OK) << reg.LastError();
    EXPECT_TRUE(com::DumpRegistry(HKEY_CLASSES_ROOT, u"App.Thing.1").empty());
    EXPECT_TRUE(
        com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}").empty());
    EXPECT_FALSE(
        com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\{99999999-0000-0000-0000-000000000000}").empty());
    com::ClearRegistryRoot(HKEY_CLASSES_ROOT);
}

TEST_F(RegistrarTest, BadScriptsChangeNothing)
{
    com::CRegObject reg;
    // No replacement for %MODULE%, a missing brace, an unknown value type.
    EXPECT_EQ(reg.StringRegister(kScript), DISP_E_EXCEPTION);
    reg.AddReplacement(u"Module", u"x");
    // A = s 'a' is complete before the brace turns out to be missing. The empty dump below shows
    // that nothing is written until the whole script has been read.
    EXPECT_EQ(reg.StringRegister(u"HKCR { A = s 'a' { B = s 'b' }"), DISP_E_EXCEPTION);
    EXPECT_EQ(reg.StringRegister(u"HKCR { A = q 'a' }"), DISP_E_EXCEPTION);
    EXPECT_EQ(reg.StringRegister(u"HKXX { A }"), DISP_E_EXCEPTION);
    EXPECT_FALSE(reg.LastError().empty());
    EXPECT_TRUE(com::DumpRegistry(HKEY_CLASSES_ROOT).empty());
}

TEST_F(RegistrarTest, RegistryPersistsToItsFolder)
{
    std::string folder = TempFolder("persist");
    ASSERT_EQ(com::SetRegistryFolder(folder), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              0);
    // Quotes and a backslash need escaping in the file, and the Chinese characters need a Unicode
    // encoding, so this text tests both on the way out and back.
    std::u16string text = u"\"quoted\" \\ 中文";
    // The size counts bytes and includes the terminator: 13 characters and one more make 14, or 28
    // bytes.
    RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * 2));
    DWORD n = 7;
    RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    RegCloseKey(key);

    // Reloading the folder reads the same tree back.
    ASSERT_EQ(com::SetRegistryFolder(""), S_OK);
    // The key is gone from memory after the switch, so what is read next can only come from the
    // file.
    EXPECT_TRUE(com::DumpRegistry(HKEY_CURRENT_USER, u"Software\\Test").empty());
    ASSERT_EQ(com::SetRegistryFolder(folder), S_OK);
    // The path and the value name differ in case from what was written, since registry lookups
    // ignore case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\TEST", 0, KEY_READ, &key), 0);
    WCHAR buf[64];
    DWORD cb = sizeof buf, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"text", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(buf), text);
    // Two bytes are too few for the text. The call fails and puts the needed size, 28, in cb, so a
    // caller can get a buffer and try again.
    cb = 2;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb),
              LONG(ERROR_MORE_DATA));
    EXPECT_EQ(cb, DWORD((text.size() + 1) * 2));
    RegCloseKey(key);
    com::ClearRegistryRoot(HKEY_CURRENT_USER);
}

TEST_F(RegistrarTest, EnumerationHandsOutNamesAndDataWithTheSizeRules)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Enum\\Child", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Enum", 0, KEY_ALL_ACCESS, &key), 0);
    DWORD n = 9;
    RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);

    WCHAR name[16];
    DWORD cch = 5; // "Child" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_MORE_DATA));
    // cch goes in as the room with the terminator and comes out as the length without it: 6
    // becomes 5. It is set again before each later call because the calls change it.
    cch = 6;
    ASSERT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::u16string(name), u"Child");
    EXPECT_EQ(cch, 5u);
    cch = 16;
    // There is one subkey, at index 0, so index 1 is past the end.
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));

    // A DWORD needs 4 bytes and cb offers 2. The failed call raises cb to 4, and the second call
    // succeeds with that value.
    DWORD type = 0, data = 0, cb = 2;
    cch = 16;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&data), &cb),
              LONG(ERROR_MORE_DATA));
    EXPECT_EQ(cb, 4u);
    cch = 16;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&data), &cb), 0);
    EXPECT_EQ(std::u16string(name), u"Count");
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, 9u);
    cch = 16;
    cb = 0;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, &cb), 0); // size only
    EXPECT_EQ(cb, 4u);
    cch = 16;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));

    // A key with a subkey is not deleted alone; emptying the tree keeps the key itself.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Enum"), LONG(ERROR_ACCESS_DENIED));
    // A null subkey name means the open key itself: its child and its value Count both go, but the
    // handle stays usable for the checks that follow.
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), 0);
    cch = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));
    cch = 16;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              LONG(ERROR_NO_MORE_ITEMS));
    RegCloseKey(key);
    // With no subkey left, the plain delete that was refused before now works.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Enum"), 0);
    com::ClearRegistryRoot(HKEY_CURRENT_USER);
}

TEST_F(RegistrarTest, CorruptRegistryFileIsReportedAndNeverOverwritten)
{
    std::string folder = TempFolder("corrupt");
    std::string file = folder + "/registry.reg";
    {
        // The inner block closes the stream, so the text is on disk before the registry loads it.
        std::ofstream f(file, std::ios::binary);
        f << "this is not a registry file";
    }
    // Drops earlier log lines, so that the one found below comes from this load.
    logwriter::ClearLines();
    EXPECT_EQ(com::SetRegistryFolder(folder), HRESULT_FROM_WIN32(ERROR_BADDB));
    EXPECT_EQ(com::RegistryStatus(), HRESULT_FROM_WIN32(ERROR_BADDB));
    EXPECT_FALSE(com::RegistryLoadError().empty());
    EXPECT_TRUE(khtest::Logged(u"corrupt", {.level = 3}));

    HKEY key = nullptr;
    // After a failed load, both a direct write and a script are refused with the load's error. If
    // they went through, saving would replace the user's damaged file, which might still be
    // repaired.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              LONG(ERROR_BADDB));
    com::CRegObject reg;
    EXPECT_EQ(reg.StringRegister(u"HKCR { X = s 'x' }"), HRESULT_FROM_WIN32(ERROR_BADDB));
    EXPECT_EQ(ReadFile(file), "this is not a registry file");
}

} // namespace

TEST_F(RegistrarTest, WindowsLimitsOnNamesDepthAndValues)
{
    // Returns the error code and closes the key if one was opened; key stays null when the call
    // fails.
    auto create = [](const std::u16string& path) {
        HKEY key = nullptr;
        LONG err = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                   &key, nullptr);
        if (key)
            RegCloseKey(key);
        return err;
    };
    // Builds a path of the given number of levels. Software counts as the first, so chain(3) is
    // Software\k\k.
    auto chain = [](size_t levels) {
        std::u16string path = u"Software";
        for (size_t i = 1; i < levels; ++i)
            path += u"\\k";
        return path;
    };
    // A key name may have 255 characters and a path 512 levels. Each limit is tried at its last
    // good value and one above.
    EXPECT_EQ(create(u"Software\\" + std::u16string(255, u'n')), 0);
    EXPECT_EQ(create(u"Software\\" + std::u16string(256, u'n')), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(create(chain(512)), 0);
    EXPECT_EQ(create(chain(513)), LONG(ERROR_INVALID_PARAMETER));

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              0);
    // A value may hold 1 << 20 bytes, which is 1,048,576. The push_back below makes it one byte
    // too many.
    std::vector<BYTE> data(size_t(1) << 20, 1);
    EXPECT_EQ(RegSetValueExW(key, u"Max", 0, REG_BINARY, data.data(), DWORD(data.size())), 0);
    data.push_back(1);
    EXPECT_EQ(RegSetValueExW(key, u"Over", 0, REG_BINARY, data.data(), DWORD(data.size())),
              LONG(ERROR_INVALID_PARAMETER));
    // One more than the 16,383 characters Windows allows for a value name. Only one byte of data
    // is passed, so the name alone causes the error.
    std::u16string longName(16384, u'v');
    EXPECT_EQ(RegSetValueExW(key, longName.c_str(), 0, REG_BINARY, data.data(), 1),
              LONG(ERROR_INVALID_PARAMETER));
    RegCloseKey(key);
    com::ClearRegistryRoot(HKEY_CURRENT_USER);
}

// A deep chain is written as its deepest key's path alone, and a script's
// changes reach the file in one write.
TEST_F(RegistrarTest, TheFileIsWrittenOncePerBatchAndLinearInDepth)
{
    std::string folder = TempFolder("batch");
    // Removes the folder again, so the test also covers a registry folder that does not exist yet.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(com::SetRegistryFolder(folder), S_OK);
    // The path gets 501 levels, under the limit of 512. Each one adds 6 characters, or 12 bytes,
    // so the deepest path takes about 6,000 bytes against the 12,000 allowed below. A line for
    // every ancestor would take about 1.5 million.
    std::u16string path = u"Software";
    for (int i = 0; i < 500; ++i)
        path += u"\\level";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              0);
    RegCloseKey(key);
    const std::string file = folder + "/registry.reg";
    // Path text 6 bytes a level in UTF-16 twice over: one line, not 500.
    EXPECT_LT(std::filesystem::file_size(file), 2 * 6 * 500 * 2u);

    // The counter covers the whole process, so the checks compare against this starting value.
    size_t before = com::RegistryFileWrites();
    com::CRegObject reg;
    // Three keys and a value change here, yet the file is written once.
    ASSERT_EQ(reg.StringRegister(u"HKCR { A = s 'a' { B = s 'b' { val C = d 3 } } D = s 'd' }"), S_OK);
    EXPECT_EQ(com::RegistryFileWrites(), before + 1);
    {
        // While batch lives, the changes stay in memory and the count does not move. The write
        // comes when it goes out of scope, one for both calls.
        com::CRegistryBatch batch;
        ASSERT_EQ(reg.StringRegister(u"HKCR { E = s 'e' }"), S_OK);
        ASSERT_EQ(reg.StringUnregister(u"HKCR { D }"), S_OK);
        EXPECT_EQ(com::RegistryFileWrites(), before + 1);
    }
    EXPECT_EQ(com::RegistryFileWrites(), before + 2);

    // What was written reads back whole, implied keys included.
    ASSERT_EQ(com::SetRegistryFolder(""), S_OK);
    // Loads from the file again, because the switch just before dropped the keys in memory.
    ASSERT_EQ(com::SetRegistryFolder(folder), S_OK);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), 0);
    RegCloseKey(key);
    // This key had no line of its own in the file. It comes back because the longer path runs
    // through it.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\level\\level", 0, KEY_READ, &key), 0);
    RegCloseKey(key);
    EXPECT_NE(com::DumpRegistry(HKEY_CLASSES_ROOT, u"A\\B").find(u"\"C\"=dword:00000003"),
              std::u16string::npos);
    // D was written by the first script and removed inside the batch, so the removal reached the
    // file too.
    EXPECT_TRUE(com::DumpRegistry(HKEY_CLASSES_ROOT, u"D").empty());
    com::ClearRegistryRoot(HKEY_CURRENT_USER);
    com::ClearRegistryRoot(HKEY_CLASSES_ROOT);
}

// A file beyond the limits (say, 20,000 levels deep) is refused whole and kept as it is.
TEST_F(RegistrarTest, AFileBeyondTheLimitsIsKeptAndRefused)
{
    std::string folder = TempFolder("deepfile");
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 20000; ++i)
        text += "\\k";
    text += "]\r\n";
    // The file is UTF-16, low byte first, and these two bytes are its byte order mark. The text is
    // plain ASCII, so the loop widens it by adding a zero byte after each character.
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    {
        std::ofstream f(folder + "/registry.reg", std::ios::binary);
        f << bytes;
    }
    EXPECT_EQ(com::SetRegistryFolder(folder), HRESULT_FROM_WIN32(ERROR_BADDB));
    // The message names the limit of 512, which shows that the file was refused for its depth and
    // not for its format.
    EXPECT_NE(com::RegistryLoadError().find("512"), std::string::npos);
    EXPECT_EQ(ReadFile(folder + "/registry.reg"), bytes);
}
