// The rules the Linux program shares with the other front ends: the options'
// interlock, which changes are write-backs, the pass-through after our own
// Copy, when a result is written back, and the paste key's setting.
#include "linux/clip_rules.h"

#include <gtest/gtest.h>

namespace {
Options Make(int autoActive, int replaceClip, int autoReply)
{
    // The casts are spelled out because a braced initializer refuses to narrow an int that is not
    // a constant. The order is AutoActive, ReplaceClip, AutoReply, so Make(1, 0, 0) has only
    // AutoActive on.
    return {static_cast<std::int16_t>(autoActive), static_cast<std::int16_t>(replaceClip),
            static_cast<std::int16_t>(autoReply)};
}

TEST(OptionInterlock, TogglesAndTheirFollowers)
{
    // One toggle: the options before it, the option toggled, and all three values expected after
    // it.
    struct Case {
        const char* name;
        Options before;
        OptionId toggled;
        Options after;
    };
    // AutoReply needs ReplaceClip, so turning the first on brings the second, and turning the
    // second off drops the first; the opposite toggles change nothing else. A stored value other
    // than 0 counts as on: from (1, 7, 3), toggling ReplaceClip gives (1, 0, 0), not a bitwise
    // flip of the 7.
    const Case cases[] = {
        {"AutoReply on brings ReplaceClip", Make(1, 0, 0), OptionId::kAutoReply, Make(1, 1, 1)},
        {"ReplaceClip off takes AutoReply", Make(1, 1, 1), OptionId::kReplaceClip, Make(1, 0, 0)},
        {"ReplaceClip off alone", Make(1, 1, 0), OptionId::kReplaceClip, Make(1, 0, 0)},
        {"AutoReply off alone", Make(0, 1, 1), OptionId::kAutoReply, Make(0, 1, 0)},
        {"ReplaceClip on alone", Make(0, 0, 0), OptionId::kReplaceClip, Make(0, 1, 0)},
        {"AutoActive has no interlock", Make(1, 1, 1), OptionId::kAutoActive, Make(0, 1, 1)},
        {"a 5 from the settings toggles to 0", Make(5, 0, 0), OptionId::kAutoActive, Make(0, 0, 0)},
        {"a 0 toggles to exactly 1", Make(0, 0, 0), OptionId::kAutoActive, Make(1, 0, 0)},
        {"ReplaceClip of 7 toggled off takes AutoReply of 3", Make(1, 7, 3), OptionId::kReplaceClip, Make(1, 0, 0)},
    };
    for (const Case& c : cases) {
        // ToggleOption changes the options in place, so each row works on a copy.
        Options options = c.before;
        ToggleOption(&options, c.toggled);
        // All three fields are compared, so a toggle that disturbs an option it should leave alone
        // fails too.
        EXPECT_EQ(options.autoActive, c.after.autoActive) << c.name;
        EXPECT_EQ(options.replaceClip, c.after.replaceClip) << c.name;
        EXPECT_EQ(options.autoReply, c.after.autoReply) << c.name;
    }
}

TEST(WriteBackMark, TextFormRoundTripsAndRejectsOthers)
{
    // The digest starts with zeros on purpose: the text form must keep all 16 hex digits, while
    // the two numbers before it are plain decimal.
    const WriteBackMark mark = {4242, 17, 0x00ab0000000000cdULL};
    EXPECT_EQ(FormatMark(mark), "4242-17-00ab0000000000cd");
    EXPECT_EQ(ParseMark("4242-17-00ab0000000000cd"), mark);
    // Parsing takes the whole string or nothing: a missing part, a digest of 3 or 17 digits, a
    // letter that is not hex, a sign, or a space at either end each gives no mark.
    for (const char* bad : {"", "-", "12", "12-", "-3", "a-1", "1-b", "4242-17", "1-2-", "1-2-abc",
                            "1-2-00ab0000000000cd0", "1-2-00ab0000000000cx", " 1-2-00ab0000000000cd",
                            "1-2-00ab0000000000cd ", "1--2-00ab0000000000cd"}) {
        EXPECT_FALSE(ParseMark(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(WriteBackMark, CountsOnlyBesideTheTextItMarks)
{
    // FNV-1a's published values for "" and "a".
    EXPECT_EQ(TextDigest(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(TextDigest("a"), 0xaf63dc4c8601ec8cULL);
    // MarkFor puts the digest of "xy" in the mark, and MarkOnText accepts the mark only beside
    // text with that same digest.
    const std::string marked = FormatMark(MarkFor(7, 3, "xy"));
    EXPECT_EQ(MarkOnText(marked, "xy"), (WriteBackMark{7, 3, TextDigest("xy")}));
    // Near misses: a prefix, one more letter, nothing at all, and an added newline, which is not
    // trimmed before the comparison.
    for (const char* other : {"x", "xyy", "", "xy\n"}) {
        EXPECT_FALSE(MarkOnText(marked, other).has_value()) << other;
    }
    // A mark without a digest cannot be tied to a text, so it is refused even if the numbers
    // match.
    EXPECT_FALSE(MarkOnText("7-3", "xy").has_value());
}

// The plain case the tests start from: text present, no mark, neither secret nor a reload. Each
// test changes only the field it is about.
ClipChange Text() { return ClipChange{true, false, std::nullopt, false}; }
// Callers here give marks such as {9, 1} without a digest: DecideChange is expected to act on the
// mark's presence, the match with the text being MarkOnText's part.
ClipChange Marked(WriteBackMark mark)
{
    ClipChange change = Text();
    change.mark = mark;
    return change;
}

TEST(ClipChanges, WhatEachChangeDoes)
{
    // One decision: the state and change going in, then the action, and whether the window is
    // raised and the paste key sent.
    struct Case {
        const char* name;
        bool dictionaryLoaded;
        bool passThrough;
        Options options;
        ClipChange change;
        ChangeAction action;
        bool raise, paste;
    };
    ClipChange secret = Text();
    secret.secret = true;
    ClipChange noText = Text();
    noText.hasText = false;
    // For a change that is handled, paste follows AutoReply, and raise follows AutoActive except
    // after our own Copy, where it stays false even with AutoActive on. With kNothing both are
    // false whatever the options say, which is why those rows have all three on.
    const Case cases[] = {
        {"text is translated", true, false, Make(1, 0, 0), Text(), ChangeAction::kTranslate, true, false},
        {"AutoActive off: no raise", true, false, Make(0, 1, 1), Text(), ChangeAction::kTranslate, false, true},
        {"no dictionary: nothing", false, false, Make(1, 1, 1), Text(), ChangeAction::kNothing, false, false},
        {"no text: nothing, no paste", true, false, Make(1, 1, 1), noText, ChangeAction::kNothing, false, false},
        {"secret: left alone", true, false, Make(1, 1, 1), secret, ChangeAction::kNothing, false, false},
        {"after our Copy: shown as it is, not raised", true, true, Make(1, 1, 1), Text(),
         ChangeAction::kShowUntranslated, false, true},
        {"a write-back not had yet: nothing", true, true, Make(1, 1, 1), Marked({9, 1}), ChangeAction::kNothing, false,
         false},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, since DecideChange may clear passThroughOnce through the
        // pointer.
        WatchState state;
        state.passThroughOnce = c.passThrough;
        const ChangeDecision decision = DecideChange(&state, c.options, c.dictionaryLoaded, c.change);
        EXPECT_EQ(decision.action, c.action) << c.name;
        EXPECT_EQ(decision.raise, c.raise) << c.name;
        EXPECT_EQ(decision.paste, c.paste) << c.name;
    }
}

TEST(ClipChanges, PassThroughLastsUntilTheNextChangeButAWriteBackKeepsIt)
{
    const Options options = Make(1, 1, 0);
    // One state goes through all three calls below, so their order matters: the marked change, the
    // one without text, then plain text.
    WatchState state;
    state.passThroughOnce = true;
    // Our own write-back's notice leaves the flag for the change it waits for.
    EXPECT_EQ(DecideChange(&state, options, true, Marked({1, 1})).action, ChangeAction::kNothing);
    EXPECT_TRUE(state.passThroughOnce);
    // Any other change uses it up, even one that is not handled.
    ClipChange noText = Text();
    noText.hasText = false;
    EXPECT_EQ(DecideChange(&state, options, true, noText).action, ChangeAction::kNothing);
    EXPECT_FALSE(state.passThroughOnce);
    // With the flag used up, the same text that would have been shown untranslated is translated.
    EXPECT_EQ(DecideChange(&state, options, true, Text()).action, ChangeAction::kTranslate);
}

TEST(ClipChanges, EveryWriteBackIsLeftAloneWhoeverWroteIt)
{
    const Options options = Make(0, 1, 0);
    WatchState state;
    // The same mark twice, then one with another first number: neither a repeat nor a different
    // writer makes a difference.
    for (const WriteBackMark mark : {WriteBackMark{7, 1}, WriteBackMark{7, 1}, WriteBackMark{8, 1}}) {
        EXPECT_EQ(DecideChange(&state, options, true, Marked(mark)).action, ChangeAction::kNothing) << FormatMark(mark);
    }
    // The marks leave nothing behind in the state that would hold up the next unmarked text.
    EXPECT_EQ(DecideChange(&state, options, true, Text()).action, ChangeAction::kTranslate);
}

TEST(ClipChanges, OurOwnReadingAfterALoadIsNotStoppedByAMark)
{
    WatchState state;
    ClipChange reload = Marked({5, 5});
    // Without this the mark alone would give kNothing, as in the test above.
    reload.reload = true;
    EXPECT_EQ(DecideChange(&state, Make(1, 0, 0), true, reload).action, ChangeAction::kTranslate);
}

TEST(WriteBack, OnlyWithReplaceClipAndOnlyWhenTheTextChanged)
{
    EXPECT_TRUE(ShouldWriteBack(Make(1, 1, 0), "abc", "xyz"));
    EXPECT_TRUE(ShouldWriteBack(Make(1, 1, 0), "abc", ""));  // all of it deleted
    // ReplaceClip is on here, so only the equal texts stop the write.
    EXPECT_FALSE(ShouldWriteBack(Make(1, 1, 0), "abc", "abc"));
    EXPECT_FALSE(ShouldWriteBack(Make(1, 0, 0), "abc", "xyz"));
}

TEST(PasteKeySetting, NamesAndTheDefault)
{
    struct Case {
        const char* text;
        PasteKey key;
    };
    // Case and blanks around the name are ignored, but blanks inside it are not: " shift+insert\t"
    // is found, while "Shift + Insert" falls back to Ctrl+V like an empty or unknown name.
    const Case cases[] = {
        {"", PasteKey::kCtrlV},
        {"Ctrl+V", PasteKey::kCtrlV},
        {"Shift+Insert", PasteKey::kShiftInsert},
        {" shift+insert\t", PasteKey::kShiftInsert},
        {"CTRL+SHIFT+V", PasteKey::kCtrlShiftV},
        {"Ctrl+Shift+V", PasteKey::kCtrlShiftV},
        {"Alt+V", PasteKey::kCtrlV},
        {"Shift + Insert", PasteKey::kCtrlV},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePasteKey(c.text), c.key) << '"' << c.text << '"';
}
}  // namespace
