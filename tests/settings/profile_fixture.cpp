// The profile functions pointed at the test's folder.
#include "tests/settings/profile_fixture.h"

#include "platform/sim/profile.h"

void ProfileFolder::SetUp()
{
    TempFolder::SetUp();
    ProfileSetFolder(dir.c_str());
}

void ProfileFolder::TearDown()
{
    ProfileSetFolder(nullptr);
    TempFolder::TearDown();
}
