// A fresh temporary folder for each test, and whole-file reads and writes in
// it, for the tests of the INI engine, the profile functions and the settings.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts bytes into the folder under name, or reads them back ("" and a
    // failed expectation when the file is missing).
    void Put(const std::string& name, const std::string& bytes);
    std::string Get(const std::string& name);
    bool Exists(const std::string& name);
    // The names in the folder, sorted, joined by spaces.
    std::string Listing();

    std::string dir;
};

// Bytes shown as a C string with every byte outside printable ASCII escaped,
// so a failing case shows what it got.
std::string Shown(const std::string& bytes);
