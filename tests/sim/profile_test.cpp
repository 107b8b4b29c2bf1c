// The simulated desktop's profile functions: a bare name reaches the file of
// that name in the Windows directory, whatever its case, and nothing else.
// How values read and write is the INI engine's (tests/settings/ini_file_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/sim/profile.h"
#include "tests/settings/profile_fixture.h"

namespace {

using Profile = ProfileFolder;

const char kFile[] = "TEST.INI";

TEST_F(Profile, RefusesNamesWithADirectory)
{
    const std::string before = "[A]\na=1\n";
    const char* names[] = {"../TEST.INI", "C:TEST.INI", "", nullptr};
    for (const char* name : names) {
        Put(kFile, before);
        const char* shown = name ? name : "(null)";
        EXPECT_EQ(WritePrivateProfileString("A", "a", "2", name), FALSE) << shown;
        EXPECT_EQ(GetPrivateProfileInt("A", "a", 7, name), 7u) << shown;
        char buffer[8];
        EXPECT_EQ(GetPrivateProfileString("A", "a", "dflt", buffer, sizeof buffer, name), 4u) << shown;
        EXPECT_STREQ(buffer, "dflt") << shown;
        EXPECT_EQ(Shown(Get(kFile)), Shown(before)) << shown;
        EXPECT_EQ(Listing(), kFile) << shown;
    }
}

TEST_F(Profile, TheFileNameMatchesWithoutRegardToCase)
{
    Put("durevo.ini", "[Option]\nAutoActive=0\n");
    EXPECT_EQ(GetPrivateProfileInt("Option", "AutoActive", 1, "DUREVO.INI"), 0u);
    char text[4];
    EXPECT_EQ(GetPrivateProfileString("option", "autoactive", "", text, sizeof text, "Durevo.Ini"), 1u);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(WritePrivateProfileString("Option", "ReplaceClip", "1", "DUREVO.INI"), TRUE);
    EXPECT_EQ(Listing(), "durevo.ini");
    EXPECT_EQ(Get("durevo.ini"), "[Option]\nAutoActive=0\nReplaceClip=1\n");
}

TEST_F(Profile, WithoutAFolderOrAFileNothingIsReadOrWritten)
{
    // A directory where the file should be: reads give defaults, writes fail.
    ASSERT_EQ(mkdir((dir + "/" + kFile).c_str(), 0755), 0);
    EXPECT_EQ(GetPrivateProfileInt("A", "a", 7, kFile), 7u);
    EXPECT_EQ(WritePrivateProfileString("A", "a", "1", kFile), FALSE);
    rmdir((dir + "/" + kFile).c_str());

    ProfileSetFolder(nullptr);
    EXPECT_EQ(GetPrivateProfileInt("A", "a", 7, kFile), 7u);
    EXPECT_EQ(WritePrivateProfileString("A", "a", "1", kFile), FALSE);
    EXPECT_STREQ(ProfileFilePath(kFile), "");
    EXPECT_EQ(Listing(), "");
}

}  // namespace
