// A fresh Windows directory of the simulated desktop's profile functions for
// each test, for the tests of the profile functions and of the settings.
#pragma once

#include "tests/settings/temp_folder.h"

class ProfileFolder : public TempFolder {
protected:
    void SetUp() override;
    void TearDown() override;
};
