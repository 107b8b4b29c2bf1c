// durevo-qt's clipboard watcher over a backend and a view of the test's own:
// its timing of the interlock (at once), and one change of each kind through
// the clipboard rules to what is shown and written back.
#include "qt/clipboard_watcher.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "qt/dictionary.h"

namespace {
class FakeBackend : public ClipboardBackend {
public:
    bool WatchesInBackground() const override { return true; }
    void Start() override {}
    void ReadCurrent(std::function<void(const ClipContent&)> done) override { done(ClipContent{}); }
    void WriteBack(const QString& text, const WriteBackMark& mark, const ClipContent&,
                   std::function<void(bool)> done) override
    {
        if (refuse) return done(false);
        writes << text + " " + QString::fromStdString(FormatMark(mark));
        done(true);
    }
    void CopyText(const QString& text) override { copies << text; }
    void CopyMarked(const QString& text, const WriteBackMark& mark) override
    {
        copies << text + " " + QString::fromStdString(FormatMark(mark));
    }

    void Change(const QString& text, std::optional<WriteBackMark> mark = std::nullopt)
    {
        ClipContent content;
        content.change.hasText = true;
        content.change.mark = mark;
        content.text = text;
        emit changed(content);
    }

    QStringList writes, copies;
    bool refuse = false;  // someone copied since: no write-back is made
};

class FakeView : public WatcherView {
public:
    void ShowText(const QString& text) override { shown << text; }
    void Raise() override { shown << "(raised)"; }
    void ChangeCame() override {}
    void TellTooLarge() override { shown << "(too large)"; }
    void TellLimited() override {}
    QStringList shown;
};

// Its sends go into the view's list, so the order of paste and raise shows.
class FakePaste : public PasteSender {
public:
    explicit FakePaste(FakeView* view) : view_(view) {}
    bool Available() const override { return true; }
    void Send(PasteKey key, std::function<void(const PasteSent&)> done) override
    {
        ++sent;
        view_->shown << "(paste)";
        PasteSent what;
        what.key = key;
        done(what);
    }
    int sent = 0;

private:
    FakeView* view_;
};

struct Watched {
    FakeBackend* backend = new FakeBackend;
    FakeView view;
    FakePaste* paste = new FakePaste(&view);
    ClipboardWatcher watcher{std::unique_ptr<ClipboardBackend>(backend), std::unique_ptr<PasteSender>(paste), &view};
};

// The dictionary the tests translate with: "cat" becomes "neko".
bool LoadCatDictionary()
{
    // A file of its own for each process: the tests run side by side, and
    // so may two builds' runs.
    const std::filesystem::path dictionary =
        std::filesystem::temp_directory_path() / ("qt_watcher_test." + std::to_string(getpid()) + ".dic");
    std::ofstream(dictionary) << "cat neko\n";
    const bool completed =
        LoadDictionaries({dictionary.string()}, [](const std::string& text, bool) { ADD_FAILURE() << text; }).completed;
    std::filesystem::remove(dictionary);
    return completed;
}

void ExpectOptions(const Options& got, int autoActive, int replaceClip, int autoReply)
{
    EXPECT_EQ(got.autoActive, autoActive);
    EXPECT_EQ(got.replaceClip, replaceClip);
    EXPECT_EQ(got.autoReply, autoReply);
}

TEST(ClipboardWatcher, AppliesTheInterlockAtOnce)
{
    Watched w;
    w.watcher.SetSettings(Options{0, 1, 1}, PasteKey::kCtrlV);
    w.watcher.Toggle(OptionId::kReplaceClip);
    ExpectOptions(w.watcher.options(), 0, 0, 0);
    w.watcher.Toggle(OptionId::kAutoReply);
    ExpectOptions(w.watcher.options(), 0, 1, 1);
}

TEST(ClipboardWatcher, EachChangeBecomesWhatTheRulesSay)
{
    ASSERT_TRUE(LoadCatDictionary());

    Watched w;
    w.watcher.SetSettings(Options{1, 1, 1}, PasteKey::kCtrlV);
    w.watcher.Start();

    // Our own Copy: its change is shown as it is, not raised, not written back.
    w.watcher.CopyFromPane("cat");
    EXPECT_EQ(w.backend->copies, QStringList{"cat"});
    w.backend->Change("cat");
    EXPECT_EQ(w.view.shown, (QStringList{"cat", "(paste)"}));
    EXPECT_TRUE(w.backend->writes.isEmpty());
    EXPECT_EQ(w.paste->sent, 1);

    // The next is translated: the pane emptied, the result shown, written
    // back with the next mark, then pasted into the window that has the
    // focus, and only then the window raised, which would take the focus.
    w.view.shown.clear();
    w.backend->Change("a cat");
    EXPECT_EQ(w.view.shown, (QStringList{"", "a neko", "(paste)", "(raised)"}));
    const WriteBackMark mark = MarkFor(ThisCopy(), 1, "a neko");
    EXPECT_EQ(w.backend->writes, QStringList{"a neko " + QString::fromStdString(FormatMark(mark))});
    EXPECT_EQ(w.paste->sent, 2);

    // That write-back's own change is left alone.
    w.view.shown.clear();
    w.backend->Change("a neko", mark);
    EXPECT_TRUE(w.view.shown.isEmpty());
    EXPECT_EQ(w.backend->writes.size(), 1);
    EXPECT_EQ(w.paste->sent, 2);

    // Copy with nothing selected copies nothing and sets nothing: another
    // program's next copy is translated and written back.
    w.watcher.CopyFromPane("");
    EXPECT_EQ(w.backend->copies, QStringList{"cat"});
    w.backend->Change("cat");
    EXPECT_EQ(w.view.shown.last(), "(raised)");
    EXPECT_EQ(w.backend->writes.size(), 2);
}

// Pause passes every change on; undo puts back what the last write-back
// replaced, marked, once, and only while the clipboard still holds it.
TEST(ClipboardWatcher, PausesAndUndoesAsTheRulesSay)
{
    ASSERT_TRUE(LoadCatDictionary());

    Watched w;
    w.watcher.SetSettings(Options{1, 1, 1}, PasteKey::kFollowWindow);
    w.watcher.Start();
    int undoChanges = 0;
    QObject::connect(&w.watcher, &ClipboardWatcher::undoChanged, [&undoChanges] { ++undoChanges; });

    w.backend->Change("a cat");
    ASSERT_EQ(w.backend->writes.size(), 1);
    EXPECT_TRUE(w.watcher.CanUndo());
    // Its own notice keeps the undo.
    w.backend->Change("a neko", MarkFor(ThisCopy(), 1, "a neko"));
    EXPECT_TRUE(w.watcher.CanUndo());
    w.watcher.Undo();
    const WriteBackMark undoMark = MarkFor(ThisCopy(), 2, "a cat");
    EXPECT_EQ(w.backend->copies, QStringList{"a cat " + QString::fromStdString(FormatMark(undoMark))});
    EXPECT_FALSE(w.watcher.CanUndo());
    w.watcher.Undo();
    EXPECT_EQ(w.backend->copies.size(), 1) << "undo is offered once";
    // The text put back comes back marked: nothing is made of it.
    w.view.shown.clear();
    w.backend->Change("a cat", undoMark);
    EXPECT_TRUE(w.view.shown.isEmpty());
    EXPECT_EQ(w.backend->writes.size(), 1);

    // Paused: nothing shown, raised, written back or pasted; resuming reads
    // nothing again.
    const int pasted = w.paste->sent;
    w.watcher.SetPaused(true);
    EXPECT_TRUE(w.watcher.paused());
    w.backend->Change("cat");
    w.watcher.SetPaused(false);
    EXPECT_TRUE(w.view.shown.isEmpty());
    EXPECT_EQ(w.backend->writes.size(), 1);
    EXPECT_EQ(w.paste->sent, pasted);
    w.backend->Change("cat");
    EXPECT_TRUE(w.view.shown.contains("neko")) << w.view.shown.join(", ").toStdString();
    EXPECT_EQ(w.backend->writes.size(), 2);

    // Another program's copy after the write-back withdraws the undo.
    EXPECT_TRUE(w.watcher.CanUndo());
    w.backend->Change("dog");
    EXPECT_FALSE(w.watcher.CanUndo());
    EXPECT_EQ(undoChanges, 4);
}

TEST(ClipboardWatcher, RaisesBeforeShowingUnlessAPasteIsToGoFirst)
{
    ASSERT_TRUE(LoadCatDictionary());

    struct Case {
        const char* name;
        Options options;
        bool refused;  // the write-back is not made: someone copied since
        QStringList shown;
    };
    const Case cases[] = {
        {"raise alone", Options{1, 0, 0}, false, {"", "(raised)", "neko"}},
        {"raise, write-back", Options{1, 1, 0}, false, {"", "(raised)", "neko"}},
        {"paste without raise", Options{0, 1, 1}, false, {"", "neko", "(paste)"}},
        {"raise and paste", Options{1, 1, 1}, false, {"", "neko", "(paste)", "(raised)"}},
        {"write-back refused: no paste, the raise still comes", Options{1, 1, 1}, true, {"", "neko", "(raised)"}},
    };
    for (const Case& c : cases) {
        Watched w;
        w.watcher.SetSettings(c.options, PasteKey::kFollowWindow);
        w.watcher.Start();
        w.backend->refuse = c.refused;
        w.backend->Change("cat");
        EXPECT_EQ(w.view.shown, c.shown) << c.name;
    }
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
