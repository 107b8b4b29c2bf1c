// The loader's three window calls (MessageBox, SetWindowText, PostMessage)
// for the programs that run LoadDictionary without a desktop: each call is
// recorded, and a test can act while a box is open, as a user could.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace support {

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

struct RecordedCaption {
    HWND window;
    std::string text;
};

struct RecordedPost {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The calls in order of kind, since the last ClearWindowCalls.
struct WindowCalls {
    std::vector<RecordedBox> boxes;
    std::vector<RecordedCaption> captions;
    std::vector<RecordedPost> posts;
};

WindowCalls& Recorded();
void ClearWindowCalls();

// Runs inside MessageBox after the box is recorded, while it would be open
// (null: nothing). ClearWindowCalls leaves it as it is.
std::function<void(const RecordedBox&)>& WhileBoxOpen();

}  // namespace support
