// Fuzz target: the dictionary loader on arbitrary file bytes, read through a
// real file. Each input is loaded once normally and once more with one
// allocation refused, and both loads are checked against the reference.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/core_texts.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "fuzz/harness.h"
#include "platform/program_texts.h"
#include "shell/loader.h"
#include "shell/options.h"
#include "tests/support/window_calls.h"
#include "unicode/byte_display.h"

namespace {
using support::HexEscaped;
using support::Recorded;

const char kTitle[] = "fuzz.dic";
HWND const kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));

const std::string& FilePath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/durevo-loader-fuzz-" + std::to_string(getpid()) + ".dic";
    }();
    return path;
}

void WriteFile(const std::uint8_t* data, std::size_t size)
{
    const int fd = open(FilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) harness::Fail("cannot write " + FilePath());
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) harness::Fail("cannot write " + FilePath());
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

std::string Warning(int line)
{
    // The format is "%s %d: " and the text; the path and number go in front.
    return FilePath() + " " + std::to_string(line) + (kFmtNoSearch + 5);
}

// The boxes of a load: every warning the reference gives while no more than
// pairsLimit pairs were added (none when pairsLimit is negative: no piece was
// read), then the closing error, if any.
void CheckBoxes(const ref::Load& expected, long pairsLimit, const char* closing)
{
    std::vector<std::string> want;
    for (const auto& w : expected.warnings)
        if (static_cast<long>(w.pairsBefore) <= pairsLimit) want.push_back(Warning(w.line));
    if (closing) want.push_back(closing);
    const auto& boxes = Recorded().boxes;
    FUZZ_CHECK(boxes.size() == want.size(),
               std::to_string(boxes.size()) + " boxes, expected " + std::to_string(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        FUZZ_CHECK(boxes[i].text == want[i], "box " + HexEscaped(boxes[i].text) + ", expected " + HexEscaped(want[i]));
        FUZZ_CHECK(boxes[i].owner == NULL && boxes[i].caption == kProgramTitle, "box owner or caption");
        const UINT icon = closing && i + 1 == want.size() ? MB_ICONHAND : MB_ICONEXCLAMATION;
        FUZZ_CHECK(boxes[i].style == icon, "box style " + std::to_string(boxes[i].style));
    }
}

void CheckCompleted(bool posted)
{
    FUZZ_CHECK(
        Recorded().captions.size() == 1 && Recorded().captions[0].text == std::string("Plimo for Windows - ") + kTitle,
        "caption after a complete load");
    FUZZ_CHECK(Recorded().posts.size() == (posted ? 1u : 0u), "posted notices");
    if (posted) {
        const support::RecordedPost& p = Recorded().posts[0];
        FUZZ_CHECK(p.window == kWindow && p.message == WM_DRAWCLIPBOARD && p.wParam == 0 && p.lParam == 0,
                   "the posted notice");
    }
}

void CheckIncomplete()
{
    FUZZ_CHECK(Recorded().captions.empty(), "caption set by a load that did not complete");
    FUZZ_CHECK(Recorded().posts.empty(), "notice posted by a load that did not complete");
}

void CheckTable(const std::vector<ref::Pair>& pairs)
{
    const std::string fault = harness::CheckTable(pairs);
    FUZZ_CHECK(fault.empty(), fault);
}

// A cheap hash of the input picks the request the second load refuses.
unsigned long Pick(const std::uint8_t* data, std::size_t size, unsigned long range)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h % range;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFile(data, size);
    const ref::Load expected = ref::LoadBytes(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<ref::Pair>& pairs = expected.pairs;
    const long baseline = MemLiveBlocks();

    // First load, with nothing refused and ReplaceClip off.
    support::ClearWindowCalls();
    MemResetCounts();
    ReplaceClip = 0;
    LoadDictionary(kWindow, kTitle, FilePath().c_str());
    CheckTable(pairs);
    CheckBoxes(expected, static_cast<long>(pairs.size()), nullptr);
    CheckCompleted(true);
    // At least the line buffer, the table, and three blocks per pair; the
    // table may ask for more as it grows, but holds only one block besides
    // its pairs' three, and duplicates cost nothing.
    const unsigned long requests = MemRequests();
    FUZZ_CHECK(requests >= 2 + 3 * pairs.size(), std::to_string(requests) + " allocation requests");
    FUZZ_CHECK(MemLiveBlocks() == baseline + 1 + 3 * static_cast<long>(pairs.size()), "blocks held after a load");

    // Second load over the first, ReplaceClip on, one request refused (or,
    // for the last pick, none).
    const unsigned long failAt = 1 + Pick(data, size, requests + 1);
    support::ClearWindowCalls();
    MemResetCounts();
    MemFailAt(failAt);
    ReplaceClip = 1;
    LoadDictionary(kWindow, kTitle, FilePath().c_str());
    MemResetCounts();
    if (failAt == 1) {
        // No line buffer: nothing has changed, the first load's table is in use.
        CheckTable(pairs);
        CheckBoxes(expected, -1, kMsgNoMemory);
        CheckIncomplete();
    } else if (failAt == 2) {
        FUZZ_CHECK(!DictTableExists(), "a table after the new table could not be made");
        CheckBoxes(expected, -1, kMsgNoTable);
        CheckIncomplete();
    } else if (failAt <= requests) {
        // Some pair could not be added: those before it stay, in use.
        const std::size_t kept = harness::TableEntries();
        FUZZ_CHECK(kept < pairs.size(), std::to_string(kept) + " pairs kept of " + std::to_string(pairs.size()));
        CheckTable(std::vector<ref::Pair>(pairs.begin(), pairs.begin() + static_cast<long>(kept)));
        CheckBoxes(expected, static_cast<long>(kept), kMsgCannotAdd);
        CheckIncomplete();
    } else {
        CheckTable(pairs);
        CheckBoxes(expected, static_cast<long>(pairs.size()), nullptr);
        CheckCompleted(false);
    }

    // Third load, where the file draws a warning: while its first warning box
    // is open, a second load of the same file starts (the menu stays usable)
    // and runs to its end. The first must then stop adding at once: the table
    // is the second load's, whole, with its caption and notice, and nothing
    // of the first comes after its box.
    if (!expected.warnings.empty()) {
        support::ClearWindowCalls();
        ReplaceClip = 0;
        bool nested = false;
        support::WhileBoxOpen() = [&](const support::RecordedBox&) {
            if (nested) return;
            nested = true;
            LoadDictionary(kWindow, kTitle, FilePath().c_str());
        };
        LoadDictionary(kWindow, kTitle, FilePath().c_str());
        support::WhileBoxOpen() = nullptr;
        CheckTable(pairs);
        const auto& boxes = Recorded().boxes;
        FUZZ_CHECK(boxes.size() == 1 + expected.warnings.size(), std::to_string(boxes.size()) + " boxes");
        for (std::size_t i = 0; i < expected.warnings.size(); ++i)
            FUZZ_CHECK(boxes[i + 1].text == Warning(expected.warnings[i].line), "the second load's warnings");
        CheckCompleted(true);
        FUZZ_CHECK(MemLiveBlocks() == baseline + 1 + 3 * static_cast<long>(pairs.size()), "blocks after two loads");
    }

    if (DictTableExists()) FreeDictTable();
    FUZZ_CHECK(MemLiveBlocks() == baseline, "blocks still held after the table was released");
    return 0;
}
