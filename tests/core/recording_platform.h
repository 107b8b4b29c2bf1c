// The loader's three window calls for the core tests: each call is recorded,
// and a test can act from inside a message box as a user could.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

struct RecordedPost {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Recording {
    std::vector<RecordedBox> boxes;
    std::vector<std::pair<HWND, std::string>> captions;  // SetWindowText calls in order
    std::vector<RecordedPost> posts;
    // Runs inside MessageBox after the box is recorded, while it would be open.
    std::function<void(const RecordedBox&)> whileBoxOpen;
};

// The one recording; ResetRecording empties it and drops whileBoxOpen.
Recording& Recorded();
void ResetRecording();
