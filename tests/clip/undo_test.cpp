// The undo of the last rewrite: when it is offered, what it gives back, and
// what withdraws it.
#include "clip/undo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Runs short scripts of clipboard events against one UndoState each and checks after every step
// whether an undo is on offer. The rows of a table drive NoteWriteBack, NoteChange and TakeUndo,
// which share that state, so the order of steps within a row matters. A write-back makes the undo
// available, a later change keeps or withdraws it by its fate and reload mark, and taking it uses
// it up.
enum class Event {
    kWriteBack,        // a write-back was made of text
    kReloadWriteBack,  // one of the copy's reading after a dictionary load
    kChange,           // a change came, with fate (and reload marks when reload)
    kTake,             // the user takes the undo
};

struct Step {
    // For kTake a null pointer means nothing may come back, while "" would demand a present but
    // empty string.
    Event event;
    const char* text = "";  // kWriteBack: the text translated; kTake: what comes back ("" with want none)
    ChangeFate fate = ChangeFate::kTranslate;
    bool reload = false;
    // Left out, it demands that no undo remains, so the take rows also check that the undo is
    // spent. Rows with kWriteBack never have it read.
    bool availableAfter = false;
};

TEST(Undo, WhatIsOfferedAndWhatWithdrawsIt)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const ChangeFate wb = ChangeFate::kWriteBack;
    const Case cases[] = {
        {"nothing to undo at start", {{Event::kTake, nullptr}}},
        {"the text before the write-back comes back once",
         {{Event::kWriteBack, "辞書"},
          {Event::kChange, "", wb, false, true},
          {Event::kTake, "辞書"},
          {Event::kTake, nullptr}}},
        {"the latest write-back's text is the one remembered",
         {{Event::kWriteBack, "a"}, {Event::kWriteBack, "b", wb, false, true}, {Event::kTake, "b"}}},
        {"another program's copy withdraws it: nothing copied since is thrown away",
         {{Event::kWriteBack, "a"}, {Event::kChange, "", ChangeFate::kTranslate}, {Event::kTake, nullptr}}},
        {"so does a change while paused", {{Event::kWriteBack, "a"}, {Event::kChange, "", ChangeFate::kPaused}}},
        {"so does a change after our own Copy",
         {{Event::kWriteBack, "a"}, {Event::kChange, "", ChangeFate::kPassThrough}}},
        {"so does secret content", {{Event::kWriteBack, "a"}, {Event::kChange, "", ChangeFate::kSecret}}},
        {"the copy's own reading after a load is no change",
         {{Event::kWriteBack, "a"}, {Event::kChange, "", ChangeFate::kTranslate, true, true}, {Event::kTake, "a"}}},
        {"a reload's write-back of the rewrite keeps the user's text",
         {{Event::kWriteBack, "a"}, {Event::kReloadWriteBack, "A", wb, true, true}, {Event::kTake, "a"}}},
        {"a reload's write-back with nothing to undo remembers what it translated",
         {{Event::kReloadWriteBack, "x", wb, true, true}, {Event::kTake, "x"}}},
        {"the put back text's own notice offers nothing",
         {{Event::kWriteBack, "a"}, {Event::kTake, "a"}, {Event::kChange, "", wb}, {Event::kTake, nullptr}}},
        {"the bytes are kept as given, not valid UTF-8 too",
         {{Event::kWriteBack, "\x82\xa0\xff"}, {Event::kTake, "\x82\xa0\xff"}}},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so nothing remembered in one case can reach the next.
        UndoState undo;
        int n = 0;
        for (const Step& step : c.steps) {
            ++n;
            ChangeMarks marks;
            marks.reload = step.reload;
            switch (step.event) {
                case Event::kWriteBack:
                    NoteWriteBack(&undo, step.text);
                    EXPECT_TRUE(UndoAvailable(undo)) << c.name << ", step " << n;
                    // Skips the check below the switch: a plain write-back must offer the undo
                    // whatever the row says in availableAfter.
                    continue;
                case Event::kReloadWriteBack:
                    // The flag marks a reload: after "a", a reload's "A" still gives back "a", but
                    // with nothing pending "x" itself is remembered.
                    NoteWriteBack(&undo, step.text, true);
                    break;
                case Event::kChange:
                    NoteChange(&undo, step.fate, marks);
                    break;
                case Event::kTake: {
                    // Taken once and kept, since a second call would find the undo already gone.
                    const std::optional<std::string> back = TakeUndo(&undo);
                    if (step.text) {
                        EXPECT_EQ(back, std::string(step.text)) << c.name << ", step " << n;
                    } else {
                        EXPECT_EQ(back, std::nullopt) << c.name << ", step " << n;
                    }
                    break;
                }
            }
            EXPECT_EQ(UndoAvailable(undo), step.availableAfter) << c.name << ", step " << n;
        }
    }
}
}  // namespace
