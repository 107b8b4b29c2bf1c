// The scenario language on the desktop tests' tiny program: how strings and
// heredocs turn into bytes, what the transcript shows, and how a failed
// expectation or a bad script ends the run.
#include <fstream>
#include <sstream>

#include "tests/sim/test_program.h"
#include "tools/desktop/script.h"

using namespace testprog;

namespace {

// The status is what RunScript returned, and the transcript is everything it wrote to its output
// stream, error messages included.
struct Outcome {
    int status;
    std::string transcript;
};

// Runs text as a whole script under the name t.scn, which is why the messages expected below begin
// with "t.scn".
Outcome Play(const std::string& text)
{
    // The handler is a global shared by the tests of this program, so one left by an earlier test
    // would change what the window procedure does here.
    handler = nullptr;
    std::ostringstream out;
    const int status = RunScript("t.scn", text, sim::Program{&WinMain}, Resources(), out);
    return Outcome{status, out.str()};
}

// The script checks itself through its expect commands, so the C++ side needs only the final
// status. Each string is unescaped twice: \\x1A in this source reaches the script as \x1A, which
// the script language turns into one byte.
TEST(Script, StringsAndHeredocsBecomeCp932Bytes)
{
    // "表" is 0x95 0x5C in CP932; \x escapes give any byte; a literal heredoc keeps backslashes.
    const Outcome r = Play(
        "file a.txt \"表\\x1A\\r\\n\\\"q\\\"\"\n"
        "expect file a.txt \"\\x95\\x5C\\x1A\\x0D\\x0A\\x22q\\x22\"\n"
        "file b.dic <<END\n"
        "x\\x20y テスト\n"
        "END\n"
        "expect file b.dic \"x\\\\x20y \\x83\\x65\\x83\\x58\\x83\\x67\\n\"\n"
        "file c.dic <<\"END\"\n"
        "crlf\\r\\n\n"
        "END\n"
        "expect file c.dic \"crlf\\r\\n\"\n"
        "file d.txt \"a # b\"   # a comment after the command\n"
        "expect file d.txt \"a # b\"\n");
    EXPECT_EQ(r.status, kScriptPassed) << r.transcript;
}

// The clipboard size of 5 is one more than the four CP932 bytes of the text, which leaves room for
// the terminating zero.
TEST(Script, TranscriptShowsWhatChangesAfterEachCommand)
{
    const Outcome r = Play(
        "start normal\n"
        "expect caption 1 \"Test\"\n"
        "expect checked 1 IDM_TWO\n"
        "expect unchecked 1 IDM_THREE\n"
        "clip text \"日本\"\n"
        "expect clipboard \"\\x93\\xFA\\x96\\x7B\"\n"
        "expect clipboard-size 5\n"
        "minimize 1\n"
        "expect state 1 minimized\n"
        "close 1\n"
        "expect exit 1 7\n");
    EXPECT_EQ(r.status, kScriptPassed) << r.transcript;
    // One search string spans the echoed command and the lines under it, so their order and
    // adjacency are checked as well as their text.
    EXPECT_NE(
        r.transcript.find("> start normal\n  copy 1: running\n  copy 1 window: \"Test\", normal at 10 20 300 200\n"),
        std::string::npos)
        << r.transcript;
    // The transcript shows the text readable in UTF-8, although the script has just compared it as
    // CP932 bytes.
    EXPECT_NE(r.transcript.find("  clipboard: \"日本\"\n"), std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find("  copy 1: ended, exit code 7\n"), std::string::npos) << r.transcript;
}

// A click on a grayed item (Four) is no error of the script: the popup opens,
// stays open, and no command comes; Esc twice leaves the menu.
TEST(Script, AClickOnAGrayedItemDoesNothing)
{
    // The last two commands show that the Esc keys really left the menu: item 206 can be chosen,
    // and the WM_COMMAND count goes from 0 to 1.
    const Outcome r = Play(
        "start\n"
        "menu 1 204\n"
        "expect received 1 WM_INITMENUPOPUP 1\n"
        "expect received 1 WM_COMMAND 0\n"
        "key esc esc\n"
        "menu 1 206\n"
        "expect received 1 WM_COMMAND 1\n");
    EXPECT_EQ(r.status, kScriptPassed) << r.transcript;
    EXPECT_NE(r.transcript.find("> menu 1 204\n  menu: a popup is open\n"), std::string::npos) << r.transcript;
}

TEST(Script, FailedExpectationNamesFileLineAndShowsBothAsBytes)
{
    const Outcome r = Play("start\n\n# a comment\nexpect caption 1 \"Tast\"\nexpect caption 1 \"never reached\"\n");
    EXPECT_EQ(r.status, kScriptExpectationFailed);
    EXPECT_NE(r.transcript.find("t.scn:4: expectation failed: caption of copy 1\n  expected \"Tast\" [54 61 73 74]\n"
                                "  got      \"Test\" [54 65 73 74]\n  the first difference is at byte 1\n"),
              std::string::npos)
        << r.transcript;
    // The run ends at the first failed expectation, so the command after it is not even echoed.
    EXPECT_EQ(r.transcript.find("never reached"), std::string::npos);
}

TEST(Script, ScriptErrorsStopTheRunWithStatusTwo)
{
    struct Case {
        const char* script;
        const char* message;
    };
    // Each script runs on its own. An unclosed heredoc is reported at the line that opens it,
    // while a missing end carries no line number.
    const Case cases[] = {
        {"bogus\n", "t.scn:1: error: unknown command bogus"},
        {"start\nmenu 1 999\n", "t.scn:2: error: copy 1's menu has no item 999"},
        {"expect caption 3 \"x\"\n", "t.scn:1: error: no copy 3 has been started"},
        {"file x \"\\q\"\n", "t.scn:1: error: unknown escape \\q"},
        {"file x <<END\nno end\n", "t.scn:1: error: the heredoc has no line END"},
        {"start\nbox\n", "t.scn:2: error: no message box is open"},
        {"file ../x \"a\"\n", "t.scn:1: error: file paths stay inside the desktop's folder"},
        {"start\nminimize 1\nmenu 1 IDM_ONE\n", "t.scn:3: error: copy 1's window is minimized: it has no menu bar"},
        {"end\n", "t.scn:1: error: end without together"},
        {"start\ntogether\nmenu 1 IDM_ONE\n", "t.scn: error: together without its end"},
        {"start\nstep 1\n", "t.scn:2: error: step belongs between together and end"},
        {"start\nsend 1 WM_BOGUS 0 0\n", "t.scn:2: error: unknown message WM_BOGUS"},
        {"clip empty\n", "t.scn:1: error: the script does not hold the clipboard open"},
    };
    for (const Case& c : cases) {
        const Outcome r = Play(c.script);
        EXPECT_EQ(r.status, kScriptError) << c.script;
        // A substring search, since the commands that ran before the error also leave lines in the
        // transcript.
        EXPECT_NE(r.transcript.find(c.message), std::string::npos) << c.script << "\n" << r.transcript;
    }
}

// docs/scenarios.md shows the reference that the runner's own tables print,
// between markers; scripts/desktop-reference.sh writes it.
TEST(Script, TheDocumentedReferenceIsTheRunnersOwn)
{
    std::ifstream in(DUREVO_SOURCE_DIR "/docs/scenarios.md");
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* section : {"machine", "copies", "others", "user", "expectations"}) {
        // The trailing space ends the section name, so a longer name with the same beginning does
        // not match.
        const std::string begin = std::string("<!-- reference: ") + section + " ";
        const std::size_t at = doc.find(begin);
        ASSERT_NE(at, std::string::npos) << "docs/scenarios.md has no reference of " << section;
        const std::size_t start = doc.find('\n', at) + 1;
        // Searching from start finds this section's own end marker, not that of an earlier
        // section.
        const std::size_t end = doc.find("<!-- end of reference -->", start);
        ASSERT_NE(end, std::string::npos) << section;
        // Compared byte for byte, including the line feed before the end marker. A mismatch does
        // not stop the loop, so one run reports each outdated section.
        EXPECT_EQ(doc.substr(start, end - start), LanguageReference(section))
            << "the reference of " << section
            << " in docs/scenarios.md is out of date: run scripts/desktop-reference.sh";
    }
}

}  // namespace
