// The clipboard rules every clipboard program follows: the options'
// interlock, the pass-through after our own Copy and what each change
// becomes, the write-back mark and when a result is written back. Each
// program's own timing of the interlock is checked in its own tests
// (tests/shell/commands_test.cpp: posted; tests/qt/clipboard_watcher_test.cpp:
// durevo-qt applies it at once).
#include "clip/clip_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
Options Make(int autoActive, int replaceClip, int autoReply)
{
    return {static_cast<std::uint16_t>(autoActive), static_cast<std::uint16_t>(replaceClip),
            static_cast<std::uint16_t>(autoReply)};
}

void ExpectOptions(const Options& got, const Options& want, const char* name)
{
    EXPECT_EQ(got.autoActive, want.autoActive) << name;
    EXPECT_EQ(got.replaceClip, want.replaceClip) << name;
    EXPECT_EQ(got.autoReply, want.autoReply) << name;
}

// Every row as the Windows program makes it (the toggle, then the partner's
// toggle it posts, handled later) and as durevo-qt does (both at once): the
// two end alike.
TEST(OptionInterlock, TogglesAndTheirPartners)
{
    struct Case {
        const char* name;
        Options before;
        OptionId toggled;
        Options toggledAlone;             // right after the toggle, before any partner's
        std::optional<OptionId> partner;  // the toggle the interlock asks for
        Options after;
    };
    const std::optional<OptionId> none;
    const Case cases[] = {
        {"AutoReply on brings ReplaceClip", Make(1, 0, 0), OptionId::kAutoReply, Make(1, 0, 1), OptionId::kReplaceClip,
         Make(1, 1, 1)},
        {"ReplaceClip off takes AutoReply", Make(1, 1, 1), OptionId::kReplaceClip, Make(1, 0, 1), OptionId::kAutoReply,
         Make(1, 0, 0)},
        {"ReplaceClip off alone", Make(1, 1, 0), OptionId::kReplaceClip, Make(1, 0, 0), none, Make(1, 0, 0)},
        {"AutoReply off alone", Make(0, 1, 1), OptionId::kAutoReply, Make(0, 1, 0), none, Make(0, 1, 0)},
        {"ReplaceClip on alone", Make(0, 0, 0), OptionId::kReplaceClip, Make(0, 1, 0), none, Make(0, 1, 0)},
        {"AutoReply on beside ReplaceClip on", Make(0, 1, 0), OptionId::kAutoReply, Make(0, 1, 1), none, Make(0, 1, 1)},
        {"AutoActive has no interlock", Make(1, 1, 1), OptionId::kAutoActive, Make(0, 1, 1), none, Make(0, 1, 1)},
        {"a 5 from the settings toggles to 0", Make(5, 5, 5), OptionId::kAutoActive, Make(0, 5, 5), none,
         Make(0, 5, 5)},
        {"a 0 toggles to exactly 1", Make(0, 0, 0), OptionId::kAutoActive, Make(1, 0, 0), none, Make(1, 0, 0)},
        {"ReplaceClip of 7 toggled off takes AutoReply of 3", Make(1, 7, 3), OptionId::kReplaceClip, Make(1, 0, 3),
         OptionId::kAutoReply, Make(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Options posted = c.before;
        EXPECT_EQ(ToggleOption(&posted, c.toggled), c.partner) << c.name;
        ExpectOptions(posted, c.toggledAlone, c.name);
        if (c.partner) {
            EXPECT_EQ(ToggleOption(&posted, *c.partner), std::nullopt) << c.name << ": the partner's";
        }
        ExpectOptions(posted, c.after, c.name);

        Options atOnce = c.before;
        ToggleOptionAtOnce(&atOnce, c.toggled);
        ExpectOptions(atOnce, c.after, c.name);
    }
}

// A posted partner's toggle is decided when it comes, with the options of
// that moment: ReplaceClip switched on by hand in the gap is switched off
// again by the posted toggle, which then asks for AutoReply's.
TEST(OptionInterlock, APostedToggleIsDecidedWhenItComes)
{
    Options options = Make(0, 0, 0);
    const std::optional<OptionId> posted = ToggleOption(&options, OptionId::kAutoReply);
    ASSERT_EQ(posted, OptionId::kReplaceClip);
    EXPECT_EQ(ToggleOption(&options, OptionId::kReplaceClip), std::nullopt);  // by hand, in the gap
    EXPECT_EQ(ToggleOption(&options, *posted), OptionId::kAutoReply);
    ExpectOptions(options, Make(0, 0, 1), "after the posted toggle");
    EXPECT_EQ(ToggleOption(&options, OptionId::kAutoReply), std::nullopt);
    ExpectOptions(options, Make(0, 0, 0), "after the next posted toggle");
}

TEST(WriteBackMark, TextFormRoundTripsAndRejectsOthers)
{
    const WriteBackMark mark = {4242, 17, 0x00ab0000000000cdULL};
    EXPECT_EQ(FormatMark(mark), "4242-17-00ab0000000000cd");
    EXPECT_EQ(ParseMark("4242-17-00ab0000000000cd"), mark);
    for (const char* bad :
         {"", "-", "12", "12-", "-3", "a-1", "1-b", "4242-17", "1-2-", "1-2-abc", "1-2-00ab0000000000cd0",
          "1-2-00ab0000000000cx", " 1-2-00ab0000000000cd", "1-2-00ab0000000000cd ", "1--2-00ab0000000000cd"}) {
        EXPECT_FALSE(ParseMark(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(WriteBackMark, CountsOnlyBesideTheTextItMarks)
{
    // FNV-1a's published values for "" and "a".
    EXPECT_EQ(TextDigest(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(TextDigest("a"), 0xaf63dc4c8601ec8cULL);
    const std::string marked = FormatMark(MarkFor(7, 3, "xy"));
    EXPECT_EQ(MarkOnText(marked, "xy"), (WriteBackMark{7, 3, TextDigest("xy")}));
    for (const char* other : {"x", "xyy", "", "xy\n"}) {
        EXPECT_FALSE(MarkOnText(marked, other).has_value()) << other;
    }
    EXPECT_FALSE(MarkOnText("7-3", "xy").has_value());
}

TEST(SecretContent, OnlyTheValueSecret)
{
    EXPECT_TRUE(IsSecretHint("secret"));
    for (const char* other : {"", "Secret", "secret ", "public", "secret\n"})
        EXPECT_FALSE(IsSecretHint(other)) << other;
}

// What a change becomes, as both programs ask: first before the text is
// read (LeftAlone), then with the text (TextFate), and the change's end
// (ChangeDone) for every change not left alone.
std::optional<ChangeFate> Change(WatchState* state, const ChangeMarks& marks)
{
    if (const std::optional<ChangeFate> alone = LeftAlone(state, marks)) return alone;
    const ChangeFate fate = TextFate(*state);
    ChangeDone(state);
    return fate;
}

ChangeMarks Plain() { return ChangeMarks{}; }
ChangeMarks WriteBack(WriteBackMark mark)
{
    ChangeMarks marks;
    marks.writeBack = mark;
    return marks;
}
ChangeMarks Secret()
{
    ChangeMarks marks;
    marks.secret = true;
    return marks;
}
ChangeMarks SecretWriteBack()
{
    ChangeMarks marks = Secret();
    marks.writeBack = WriteBackMark{2, 2};
    return marks;
}
ChangeMarks AlreadyRead()
{
    ChangeMarks marks;
    marks.alreadyRead = true;
    return marks;
}
ChangeMarks Reload(ChangeMarks marks)
{
    marks.reload = true;
    return marks;
}

// One sequence per row: the Copy command arms the pass-through (or not),
// then changes come, each with the fate it gets and the pass-through after
// it; a step may pause or resume the copy before its change.
enum class Before { kNothing, kPause, kResume, kPauseAndResume };

TEST(ClipChanges, WhatEachChangeBecomesAndThePassThrough)
{
    struct Step {
        ChangeMarks marks;
        ChangeFate fate;
        bool passThroughAfter;
        Before before = Before::kNothing;
    };
    struct Case {
        const char* name;
        bool armed;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a plain change is translated", false, {{Plain(), ChangeFate::kTranslate, false}}},
        {"after our Copy: passed through once, then translated",
         true,
         {{Plain(), ChangeFate::kPassThrough, false}, {Plain(), ChangeFate::kTranslate, false}}},
        {"a write-back's notice keeps the pass-through for the change it waits for",
         true,
         {{WriteBack({1, 1}), ChangeFate::kWriteBack, true}, {Plain(), ChangeFate::kPassThrough, false}}},
        {"so does a notice of a change already being read",
         true,
         {{AlreadyRead(), ChangeFate::kWriteBack, true}, {Plain(), ChangeFate::kPassThrough, false}}},
        {"every write-back is left alone, whoever wrote it",
         false,
         {{WriteBack({7, 1}), ChangeFate::kWriteBack, false},
          {WriteBack({7, 1}), ChangeFate::kWriteBack, false},
          {WriteBack({8, 1}), ChangeFate::kWriteBack, false},
          {Plain(), ChangeFate::kTranslate, false}}},
        {"secret content is left alone and uses the pass-through up",
         true,
         {{Secret(), ChangeFate::kSecret, false}, {Plain(), ChangeFate::kTranslate, false}}},
        {"a write-back marked secret is a write-back", true, {{SecretWriteBack(), ChangeFate::kWriteBack, true}}},
        {"our own reading after a load is not stopped by a mark",
         false,
         {{Reload(WriteBack({5, 5})), ChangeFate::kTranslate, false}}},
        {"nor does it pass a secret", false, {{Reload(Secret()), ChangeFate::kSecret, false}}},
        {"paused: every change is passed on, before anything else is asked",
         false,
         {{Plain(), ChangeFate::kPaused, false, Before::kPause},
          {WriteBack({3, 1}), ChangeFate::kPaused, false},
          {Secret(), ChangeFate::kPaused, false},
          {AlreadyRead(), ChangeFate::kPaused, false},
          {Reload(WriteBack({5, 5})), ChangeFate::kPaused, false}}},
        {"a change while paused uses our Copy's pass-through up",
         true,
         {{Plain(), ChangeFate::kPaused, false, Before::kPause},
          {Plain(), ChangeFate::kTranslate, false, Before::kResume}}},
        {"so does a write-back's notice while paused",
         true,
         {{WriteBack({1, 1}), ChangeFate::kPaused, false, Before::kPause},
          {Plain(), ChangeFate::kTranslate, false, Before::kResume}}},
        {"resuming translates the next change, not what came while paused",
         false,
         {{Plain(), ChangeFate::kPaused, false, Before::kPause},
          {Plain(), ChangeFate::kTranslate, false, Before::kResume},
          {WriteBack({1, 1}), ChangeFate::kWriteBack, false}}},
        {"pause and resume with no change between leave the pass-through waiting",
         true,
         {{Plain(), ChangeFate::kPassThrough, false, Before::kPauseAndResume}}},
    };
    for (const Case& c : cases) {
        WatchState state;
        if (c.armed) ArmPassThrough(&state);
        int n = 0;
        for (const Step& step : c.steps) {
            ++n;
            if (step.before == Before::kPause || step.before == Before::kPauseAndResume) {
                EXPECT_TRUE(SetPaused(&state, true)) << c.name << ", change " << n;
            }
            if (step.before == Before::kResume || step.before == Before::kPauseAndResume) {
                EXPECT_TRUE(SetPaused(&state, false)) << c.name << ", change " << n;
            }
            EXPECT_EQ(Change(&state, step.marks), step.fate) << c.name << ", change " << n;
            EXPECT_EQ(state.passThroughOnce, step.passThroughAfter) << c.name << ", change " << n;
        }
    }
}

TEST(ClipChanges, PauseAndResumeSayWhetherTheyChangedTheState)
{
    WatchState state;
    EXPECT_FALSE(SetPaused(&state, false)) << "running already";
    EXPECT_TRUE(SetPaused(&state, true));
    EXPECT_FALSE(SetPaused(&state, true)) << "paused already";
    EXPECT_FALSE(TogglePaused(&state)) << "toggled to running";
    EXPECT_TRUE(TogglePaused(&state)) << "toggled to paused";
    EXPECT_TRUE(state.paused);
    EXPECT_FALSE(state.passThroughOnce) << "pausing arms nothing";
}

// A change that is not left alone but comes to nothing (no dictionary, the
// clipboard busy, no text) still ends, and uses the pass-through up.
TEST(ClipChanges, AChangeThatComesToNothingUsesThePassThroughUp)
{
    WatchState state;
    ArmPassThrough(&state);
    EXPECT_EQ(LeftAlone(&state, Plain()), std::nullopt);
    ChangeDone(&state);
    EXPECT_EQ(Change(&state, Plain()), ChangeFate::kTranslate);
}

TEST(WriteBack, OnlyWithReplaceClipAndThenOnlyWhatIsWorthWriting)
{
    struct Case {
        const char* name;
        Options options;
        TranslationFacts facts;
        bool writeBack;
    };
    const auto facts = [](bool inPlace, bool made, bool cut, bool unchanged) {
        TranslationFacts f;
        f.inPlace = inPlace;
        f.made = made;
        f.cut = cut;
        f.unchanged = unchanged;
        return f;
    };
    const Case cases[] = {
        {"a changed whole translation", Make(1, 1, 0), facts(false, true, false, false), true},
        {"ReplaceClip of 5 is on", Make(1, 5, 0), facts(false, true, false, false), true},
        {"ReplaceClip off", Make(1, 0, 0), facts(false, true, false, false), false},
        {"unchanged: left with its owner", Make(1, 1, 0), facts(false, true, false, true), false},
        {"cut at the limit", Make(1, 1, 0), facts(false, true, true, false), false},
        {"not made", Make(1, 1, 0), facts(false, false, false, false), false},
        {"in place: unchanged and cut alike", Make(1, 1, 0), facts(true, true, true, true), true},
        {"in place, ReplaceClip off", Make(1, 0, 0), facts(true, true, false, false), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldWriteBack(c.options, c.facts), c.writeBack) << c.name;
}
}  // namespace
