/*
 * Runs the JSON file store of preferences against real files, links and folders, mostly in a fresh
 * folder for each test. Values set on a store stay in memory until a tick, a flush or the end of
 * the store writes them out, so many tests close a store in an inner block and then look at the
 * disk or open a second store. The loading tests separate a file broken as a whole, which is moved
 * aside, from one with a single bad entry, which loses only that entry. Warnings are counted
 * through a capturing log sink, and a lock allows one store at a time on a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder, a path for the store in it and a log whose messages can be
// counted. The path does not exist until a test or a store writes it.
class FilePrefs : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("duorun-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before its TearDown may have left a folder of the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "prefs.json";
        log.SetSink(sink);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The names in the test's folder.
    std::set<std::string> Listing() const {
        // Folder iteration has no fixed order; a sorted set lets a test compare the whole listing
        // at once.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // A file that is not there reads as empty text, so a search in it fails the expectation rather
    // than throwing.
    std::string ReadFile() const {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The names of the entries in the file as it is on disk.
    std::set<std::string> KeysInFile() const {
        // Parsing throws on text that is not whole JSON, so this also checks that the file is
        // valid.
        const nlohmann::json doc = nlohmann::json::parse(ReadFile());
        std::set<std::string> keys;
        for (const auto& [key, value] : doc.items()) keys.insert(key);
        return keys;
    }

    fs::path dir;
    fs::path path;
    Log log;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
};

TEST_F(FilePrefs, ValuesSurviveARestart) {
    {
        // There is no flush in this block: the end of the store must write the values by itself.
        FilePreferences prefs(path, log);
        prefs.SetInt("Level", 7);
        prefs.SetFloat("Volume", 0.25f);
        // The largest float is written in the digits of a double, and reading it back must not
        // take it for a number beyond a float's range.
        prefs.SetFloat("Far", std::numeric_limits<float>::max());
        prefs.SetString("Skin 0", "{\"a\":1}");
    }
    // one entry a line, two spaces in, in the order of the keys
    EXPECT_EQ(ReadFile(),
              "{\n  \"Far\": 3.4028234663852886e+38,\n  \"Level\": 7,\n"
              "  \"Skin 0\": \"{\\\"a\\\":1}\",\n  \"Volume\": 0.25\n}\n");
    FilePreferences again(path, log);
    EXPECT_EQ(again.GetInt("Level"), 7);
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(again.GetFloat("Far"), std::numeric_limits<float>::max()) << "the largest float";
    EXPECT_EQ(again.GetString("Skin 0"), "{\"a\":1}");
    EXPECT_FALSE(again.HasKey("BestScore"));
    EXPECT_EQ(again.GetInt("BestScore", 3), 3);
    EXPECT_EQ(again.GetInt("Skin 0", -1), -1) << "a string does not read as an integer";
}

TEST_F(FilePrefs, ChangedValuesReachTheDiskSoonWithoutAFlush) {
    FilePreferences prefs(path, log);
    prefs.SetInt("Level", 3);
    // The first tick after a change starts a write at once. The write goes on while this thread
    // sleeps, so the loop below waits for it, at most 400 times 5 ms, or two seconds.
    prefs.Tick(1.0);
    // The file shows the value a moment before the writer counts its write as finished.
    for (int i = 0; i < 400 && prefs.WritesFinished() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(ReadFile().find("\"Level\": 3"), std::string::npos);

    // Within the write interval a second change waits for a later tick.
    const std::uint64_t writes = prefs.WritesStarted();
    prefs.SetInt("Level", 4);
    prefs.Tick(1.0 + FilePreferences::kWriteInterval / 2);
    EXPECT_EQ(prefs.WritesStarted(), writes);
    EXPECT_NE(ReadFile().find("\"Level\": 3"), std::string::npos);
    // Time is measured from the write at 1.0, and a tick exactly one interval later is already
    // late enough.
    prefs.Tick(1.0 + FilePreferences::kWriteInterval);
    EXPECT_EQ(prefs.WritesStarted(), writes + 1);
    // The tick has only started the write; after the flush the value must be on disk, so no
    // polling is needed.
    prefs.Flush();
    EXPECT_NE(ReadFile().find("\"Level\": 4"), std::string::npos);
}

TEST_F(FilePrefs, CorruptFileIsMovedAsideAndLeavesOnlyTheCopyBehind) {
    // The text after the comma is no key and the object never closes, so the fault is in the
    // file's structure. Nothing is loaded from it, not even the well-formed Level.
    const std::string bytes = "{ \"Level\": 5, oops-raw-bytes";
    { std::ofstream(path) << bytes; }
    {
        FilePreferences prefs(path, log);
        EXPECT_FALSE(prefs.HasKey("Level"));
        ASSERT_FALSE(prefs.KeptAside().empty());
        EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, "not valid JSON at byte"));
        EXPECT_FALSE(sink->Contains(LogLevel::Warning, "oops")) << "the reason, not the bytes";
        // Until the first write, the copy is all there is.
        EXPECT_EQ(Listing(), (std::set<std::string>{"prefs.json.corrupt-1", "prefs.json.lock"}));
        std::ifstream aside(prefs.KeptAside());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
    }
    // Closing the store writes an empty object although no value was ever set, and the lock file
    // stays in the folder.
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"prefs.json", "prefs.json.corrupt-1", "prefs.json.lock"}));
    EXPECT_EQ(ReadFile(), "{}\n");
}

TEST_F(FilePrefs, OnlyTheNewestCorruptCopiesAreKept) {
    // a copy without a number counts as the oldest; a name the store never gives is not its own
    { std::ofstream(dir / "prefs.json.corrupt") << "broken 0"; }
    { std::ofstream(dir / "prefs.json.corrupt-0") << "someone else's"; }
    // Each round breaks the file, and the store that opens it moves it to the next free number.
    // The store ends with the round, which releases the lock before the next one opens the same
    // path.
    for (int i = 1; i <= FilePreferences::kKeptAside + 2; ++i) {
        { std::ofstream(path) << "broken " << i; }
        FilePreferences prefs(path, log);
        EXPECT_EQ(prefs.KeptAside(), dir / ("prefs.json.corrupt-" + std::to_string(i)));
    }
    // With two rounds more than the number of copies kept, the copy without a number goes first,
    // then numbers 1 and 2, so those left begin at 3. The copy named with 0 is untouched.
    std::set<std::string> expected{"prefs.json", "prefs.json.lock", "prefs.json.corrupt-0"};
    for (int i = 3; i <= FilePreferences::kKeptAside + 2; ++i)
        expected.insert("prefs.json.corrupt-" + std::to_string(i));
    EXPECT_EQ(Listing(), expected);
}

TEST_F(FilePrefs, TheTopLevelMustBeAnObject) {
    // Besides values that are not objects, these are objects whose structure is broken: an
    // unclosed one, a trailing comma, an unclosed string, a missing colon, text after the end,
    // mismatched brackets. An empty file counts as unreadable too, not as a missing one.
    for (const char* text :
         {"[1, 2]", "5", "\"Level\"", "null", "", "{\"a\": 1e400", "{\"a\": 1e400,}",
          "{\"a\": \"\xff}", "{\"a\" 1}", "{\"a\": 1} x", "{\"a\": [1, }, \"b\": 2}"}) {
        { std::ofstream(path) << text; }
        FilePreferences prefs(path, log);
        EXPECT_FALSE(prefs.KeptAside().empty()) << text;
    }
}

// One entry that cannot be read, among good ones, whatever makes it unreadable: the parser's
// own faults (a number beyond a double, text that is not UTF-8) as well as values the store
// cannot hold. Only that entry goes, by name; the file as it was is kept aside, and the next
// write leaves a file that loads whole.
TEST_F(FilePrefs, AnUnreadableEntryIsDroppedByNameAndTheOthersLoad) {
    // Each entry is spliced into an otherwise good object; shown differs from the default only
    // where the key itself is damaged.
    struct Case {
        std::string entry;
        // the reason the warning gives
        std::string why;
        // the key as the warning names it
        std::string shown = "Odd";
    };
    // Where a key comes twice the last value decides, so the earlier 1 must not survive the true.
    // An array or object is reported as such whatever faults lie inside it. 1e39 fits a double but
    // exceeds a float's largest value, about 3.4e38, while 1e400 exceeds both. The bytes ED A0 80
    // encode a surrogate, which UTF-8 does not allow. The byte in the damaged key is shown as the
    // replacement character U+FFFD.
    const Case cases[] = {
        {R"("Odd": [1])", "an array"},
        {R"("Odd": true)", "true or false"},
        {R"("Odd": 1, "Odd": true)", "true or false"},
        {R"("Odd": null)", "null"},
        {R"("Odd": {"a": [[[]]]})", "an object"},
        {R"("Odd": 99999999999)", "an integer beyond 32 bits"},
        {R"("Odd": -3000000000)", "an integer beyond 32 bits"},
        {R"("Odd": 1e39)", "a number beyond the range of a float"},
        {R"("Odd": -1e39)", "a number beyond the range of a float"},
        {R"("Odd": 1e400)", "a number beyond the range of a double"},
        {R"("Odd": -1e400)", "a number beyond the range of a double"},
        {R"("Odd": [1e400, {"b": 2}])", "an array"},
        {R"("Odd": [-1, 0.5, "a"])", "an array"},
        {R"("Odd": [1e400, "x"])", "an array"},
        {R"("Odd": {"b": -1, "c": 0.5, "d": 2})", "an object"},
        {"\"Odd\": \"caf\xe9\"", "text that is not UTF-8"},
        {"\"Odd\": \"\xc3\x28\"", "text that is not UTF-8"},
        {"\"Odd\": \"\xed\xa0\x80\"", "text that is not UTF-8"},
        {R"("Odd": "a\qb")", "a string with a bad escape or a control character"},
        {"\"Odd\": \"a\tb\"", "a string with a bad escape or a control character"},
        {R"("Odd": nan)", "a value that is not JSON"},
        {R"("Odd": 01)", "a value that is not JSON"},
        {"\"Odd\xff\": 1", "a key that cannot be read", "Odd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        // The warnings and the folder are cleared for each case, so that one warning and copy
        // number 1 are exact expectations.
        sink->entries.clear();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One good entry stands before the bad one and three after it, so the loader has to find
        // its place again behind the fault.
        const std::string bytes = "{\"Level\": 7, " + c.entry +
                                  ", \"Skin 0\": \"{}\", \"BestScore\": 120, \"Volume\": 0.5}";
        { std::ofstream(path, std::ios::binary) << bytes; }
        {
            FilePreferences prefs(path, log);
            EXPECT_EQ(prefs.GetInt("Level"), 7) << c.entry;
            EXPECT_EQ(prefs.GetInt("BestScore"), 120) << c.entry;
            EXPECT_EQ(prefs.GetString("Skin 0"), "{}") << c.entry;
            EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.5f) << c.entry;
            EXPECT_FALSE(prefs.HasKey("Odd")) << c.entry;
            EXPECT_EQ(sink->Count(LogLevel::Warning), 1) << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning,
                                       "the entry \"" + c.shown + "\", which holds " + c.why))
                << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, "which holds " + c.why)) << c.entry;
            // The file stays in place until the next write; its bytes are kept in a copy.
            ASSERT_EQ(prefs.KeptAside(), dir / "prefs.json.corrupt-1") << c.entry;
            EXPECT_TRUE(sink->Contains(LogLevel::Warning, "kept as " + prefs.KeptAside().string()))
                << c.entry;
            std::ifstream aside(prefs.KeptAside(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes) << c.entry;
            // Unlike a file broken as a whole, this one is copied rather than moved, so the
            // original bytes are still at the path while the store is open.
            EXPECT_EQ(ReadFile(), bytes) << c.entry;
        }
        // The rewritten file holds the readable entries and nothing else.
        EXPECT_EQ(KeysInFile(), (std::set<std::string>{"BestScore", "Level", "Skin 0", "Volume"}))
            << c.entry;
        // Dropping the first load's warning lets the count of zero below speak for the second load
        // alone.
        sink->entries.clear();
        FilePreferences again(path, log);
        EXPECT_TRUE(again.KeptAside().empty()) << c.entry;
        EXPECT_EQ(again.GetInt("Level"), 7) << c.entry;
        EXPECT_EQ(again.GetInt("BestScore"), 120) << c.entry;
        EXPECT_EQ(sink->Count(LogLevel::Warning), 0) << c.entry;
    }
    // A byte order mark before the object spoils no entry.
    sink->entries.clear();
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF{\"Level\": 7, \"Odd\": 1e400}"; }
    FilePreferences marked(path, log);
    EXPECT_EQ(marked.GetInt("Level"), 7);
    EXPECT_FALSE(marked.HasKey("Odd"));
    // The one warning is for Odd; the byte order mark brings none of its own.
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
}

// What the store writes, the file and the copy it keeps of a file it could not read whole,
// the user can read and write, as any file of theirs, and nobody runs.
TEST_F(FilePrefs, TheFileAndItsKeptCopyAreTheUsersToReadAndWrite) {
    // no number in it: reading one sets errno
    { std::ofstream(path) << R"({"Name": "x", "Odd": ["y"]})"; }
    // an interrupted call elsewhere may have left EINTR behind
    errno = EINTR;
    // Declared outside the block because the permissions are checked after the store has closed
    // and rewritten the file.
    fs::path kept;
    {
        FilePreferences prefs(path, log);
        EXPECT_EQ(prefs.GetString("Name"), "x");
        kept = prefs.KeptAside();
    }
    ASSERT_FALSE(kept.empty());
    constexpr fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write;
    constexpr fs::perms run =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Covers both the rewritten file and the copy. Only the owner's read and write bits are
    // required, while no execute bit and no sticky bit may be set; read and write for others are
    // left unchecked.
    for (const fs::path& file : {path, kept}) {
        const fs::perms perms = fs::status(file).permissions();
        EXPECT_EQ(perms & readWrite, readWrite) << file;
        EXPECT_EQ(perms & (run | fs::perms::sticky_bit), fs::perms::none) << file;
    }
    std::ifstream copy(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}),
              R"({"Name": "x", "Odd": ["y"]})");
}

TEST_F(FilePrefs, NumbersInAnotherFormReadAsTheTypeAskedForWhenNothingIsLost) {
    {
        // A, B and C hold whole numbers in another form. D has a fraction, E is no number, G is
        // beyond 32 bits and H starts with a space, so each of those four gives the caller's
        // default and a warning.
        std::ofstream(path) << R"({"A": 5.0, "B": "7", "C": "-2", "D": 5.5, "E": "five",
                                 "F": 3, "G": 1e10, "H": " 4"})";
    }
    FilePreferences prefs(path, log);
    EXPECT_EQ(prefs.GetInt("A", 1), 5);
    EXPECT_EQ(prefs.GetInt("B", 1), 7);
    EXPECT_EQ(prefs.GetInt("C", 1), -2);
    EXPECT_FLOAT_EQ(prefs.GetFloat("F"), 3.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("A"), 5.0f);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 0);
    for (const char* key : {"D", "E", "G", "H"}) {
        EXPECT_EQ(prefs.GetInt(key, 1), 1) << key;
        EXPECT_TRUE(sink->Contains(LogLevel::Warning, std::string("\"") + key + "\"")) << key;
    }
    // D was already asked for in the loop, so this second failing read gives the default again
    // without a fifth warning.
    EXPECT_EQ(prefs.GetInt("D", 1), 1);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 4) << "one warning per key";
    // A number is no string, and a string no number.
    EXPECT_EQ(prefs.GetString("F", "none"), "none");
    // Text is converted for integers only: the "7" in B reads as 7 through GetInt but is refused
    // as a float. With F refused as a string, that makes 4 + 2 = 6 warnings.
    EXPECT_FLOAT_EQ(prefs.GetFloat("B", 2.0f), 2.0f);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 6);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "\"F\" is not a string"));
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "\"B\" is not a number"));
    // A value stored anew that is again of the wrong kind is told of again.
    prefs.SetString("D", "six");
    // Storing D again clears the memory of its earlier warning, so this read adds the seventh.
    EXPECT_EQ(prefs.GetInt("D", 1), 1);
    EXPECT_EQ(sink->Count(LogLevel::Warning), 7);
}

TEST_F(FilePrefs, NonFiniteFloatsAreRefusedAndTheFileStaysReadable) {
    {
        FilePreferences prefs(path, log);
        prefs.SetFloat("Volume", 0.5f);
        // JSON has no form for infinity or NaN, so writing one would spoil the file. Each is
        // turned away when set, with one warning, and the 0.5 stays.
        for (float bad :
             {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::quiet_NaN()})
            prefs.SetFloat("Volume", bad);
        EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.5f);
        EXPECT_EQ(sink->Count(LogLevel::Warning), 3);
    }
    FilePreferences again(path, log);
    EXPECT_TRUE(again.KeptAside().empty());
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.5f);
}

TEST_F(FilePrefs, AFailedBackgroundWriteIsReportedOnceAndRetriedUntilItSucceeds) {
    // The store has to be opened before the folder is put at its path, since a folder there is
    // refused on opening.
    FilePreferences prefs(path, log);
    // A folder in the file's place makes every rename over it fail.
    fs::create_directories(path / "blocker");
    prefs.SetInt("Level", 9);
    double now = 1.0;
    // Moves the store's clock on by 0.1 a turn and sleeps 1 ms so that the writer gets real time
    // to work. It gives up after 2000 turns, leaving the expectations to fail rather than hang.
    // The clock is shared between calls, so it never runs backwards.
    auto tickUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            now += 0.1;
            prefs.Tick(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Four started writes mean the first attempt and three retries, enough to show that the later
    // failures add no warnings.
    tickUntil([&] { return prefs.WritesStarted() >= 4; });
    EXPECT_GE(prefs.WritesStarted(), 4u) << "the write is retried";
    EXPECT_FALSE(prefs.LastWriteError().empty());
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1) << "reported once";
    EXPECT_GT(prefs.WriteInterval(), FilePreferences::kWriteInterval) << "backing off";
    EXPECT_LE(prefs.WriteInterval(), FilePreferences::kLongestRetryInterval);

    // With the folder gone the next retry can succeed; Level is not set again, so the value must
    // have been held through all the failures.
    fs::remove_all(path);
    tickUntil([&] { return fs::exists(path); });
    // The file can appear before the store has taken note of the success, so the return to the
    // normal interval is waited for separately.
    tickUntil([&] { return prefs.WriteInterval() == FilePreferences::kWriteInterval; });
    EXPECT_NE(ReadFile().find("\"Level\": 9"), std::string::npos);
    EXPECT_TRUE(prefs.LastWriteError().empty());
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1);
}

TEST_F(FilePrefs, SettingAValueItAlreadyHoldsWritesNothing) {
    FilePreferences prefs(path, log);
    prefs.SetInt("Level", 3);
    prefs.SetFloat("Volume", 0.5f);
    prefs.SetString("Name", "x");
    prefs.Flush();
    // The flush has written all three values, so any higher count later comes from the calls that
    // follow.
    const std::uint64_t writes = prefs.WritesStarted();
    prefs.SetInt("Level", 3);
    prefs.SetFloat("Volume", 0.5f);
    prefs.SetString("Name", "x");
    // The ticks at 100, 200 and 300 are meant to lie well past the write interval, so only the
    // lack of a change holds a write back.
    prefs.Tick(100.0);
    EXPECT_EQ(prefs.WritesStarted(), writes);
    prefs.DeleteKey("Missing");
    prefs.Tick(200.0);
    EXPECT_EQ(prefs.WritesStarted(), writes);
    // Deleting everything from an empty store changes nothing either.
    prefs.DeleteAll();
    prefs.Flush();
    const std::uint64_t emptied = prefs.WritesStarted();
    // Emptying a store that held values is a change and is written; the second DeleteAll finds
    // nothing to remove and must leave the count alone.
    EXPECT_GT(emptied, writes);
    prefs.DeleteAll();
    prefs.Tick(300.0);
    EXPECT_EQ(prefs.WritesStarted(), emptied);
}

TEST_F(FilePrefs, ASecondStoreOnTheSameFileIsRefusedWhileTheFirstLives) {
    {
        // The refusal holds within one process too: the first store is still open here while the
        // others try.
        FilePreferences first(path, log);
        first.SetInt("Level", 2);
        try {
            FilePreferences second(path, log);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "a second store opened the file";
        } catch (const PreferencesError& e) {
            EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
        }
        // The lock belongs to the file a path leads to, not to the name it was opened by.
        fs::create_symlink(path, dir / "link.json");
        EXPECT_THROW(FilePreferences(dir / "link.json", log), PreferencesError)
            << "the same file through a link";
    }
    // The end of the first store frees the file, and the refused attempts have not harmed what it
    // wrote.
    FilePreferences again(path, log);
    EXPECT_EQ(again.GetInt("Level"), 2);
}

TEST_F(FilePrefs, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStart) {
    { std::ofstream(path) << "{\"Level\": 4}"; }
    // Half-written text under the store's own temporary names, as a run killed in the middle of a
    // write would leave it.
    for (const char* name : {"prefs.json.tmp-a1b2c3", "prefs.json.tmp-zzzzzz"})
        std::ofstream(dir / name) << "{\"Lev";
    { std::ofstream(dir / "other.json.tmp-a1b2c3") << "not ours"; }
    // Opening alone does the clean-up. Only names that begin with this file's own name are
    // removed, so the other file's temporary stays.
    FilePreferences prefs(path, log);
    EXPECT_EQ(prefs.GetInt("Level"), 4);
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"other.json.tmp-a1b2c3", "prefs.json", "prefs.json.lock"}));
}

TEST_F(FilePrefs, ASymlinkIsFollowedAndItsTargetWritten) {
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "saved.json";
    { std::ofstream(target) << "{\"Level\": 6}"; }
    // The link's target is relative, so it must be resolved from the folder of the link and not
    // from the working directory.
    fs::create_symlink("real/saved.json", path);
    {
        FilePreferences prefs(path, log);
        EXPECT_EQ(prefs.Target(), target);
        EXPECT_EQ(prefs.GetInt("Level"), 6);
        prefs.SetInt("Level", 7);
    }
    // A rename over the link would replace it with a plain file, so the write has to go to the
    // target; the read below then goes through the link.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_NE(ReadFile().find("\"Level\": 7"), std::string::npos);
}

// A chain of links as long as the system itself follows (40) leads to the file; a longer one,
// or a loop of links, is refused.
TEST_F(FilePrefs, AChainOfLinksIsFollowedToItsEndAndALoopRefused) {
    constexpr int kLinks = 41;
    { std::ofstream(dir / "real.json") << "{\"Level\": 8}"; }
    // Builds link0 to link1 and so on up to link40, which leads to the real file. Starting at link
    // n therefore follows 41 - n links: 39 from link2, 40 from link1 and 41 from link0.
    for (int i = 0; i < kLinks; ++i)
        fs::create_symlink(
            i + 1 < kLinks ? "link" + std::to_string(i + 1) : std::string("real.json"),
            dir / ("link" + std::to_string(i)));
    // Just below the limit and exactly at it. Each store closes at the end of its turn, freeing
    // the file they share for the next.
    for (const int start : {2, 1}) {
        SCOPED_TRACE(std::to_string(kLinks - start) + " links");
        FilePreferences prefs(dir / ("link" + std::to_string(start)), log);
        EXPECT_EQ(prefs.Target(), dir / "real.json");
        EXPECT_EQ(prefs.GetInt("Level"), 8);
    }
    try {
        FilePreferences prefs(dir / "link0", log);
        ADD_FAILURE() << "a chain of 41 links was opened";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find("too many links"), std::string::npos) << e.what();
    }
    // The two links lead to each other, so following them never reaches a file; the refusal has
    // the same message as the chain that is too long.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    try {
        FilePreferences prefs(dir / "loop-a", log);
        ADD_FAILURE() << "a loop of links was opened";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find("too many links"), std::string::npos) << e.what();
    }
}

TEST_F(FilePrefs, OnlyARegularFileOrNothingServesAsThePath) {
    fs::create_directories(dir / "folder.json");
    // Opening a pipe to read waits until something opens it to write, so the store has to refuse
    // it by its type before opening it.
    const fs::path fifo = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path paths[] = {
        fs::path(),
        dir / "folder.json",
        fifo,
        "/dev/null",
        dir / "file" / "prefs.json",  // under a file
    };
    { std::ofstream(dir / "file") << "x"; }
    // The last path lies under a plain file, where no folder can be made for it.
    for (const fs::path& p : paths) EXPECT_THROW(FilePreferences(p, log), PreferencesError) << p;
    EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    // The refusals leave nothing behind either: no lock file, no copy and no temporary file.
    EXPECT_EQ(Listing(), (std::set<std::string>{"file", "folder.json", "pipe.json"}));
}

TEST(DefaultPrefsPath, FollowsTheDataFolderOfTheUser) {
    struct Case {
        // A null stands for a variable that is not set, which differs from one set to empty text;
        // for the data folder both fall back to the home folder.
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // With neither variable set, the result is a plain file name relative to the working
    // directory, with the game's name in the file name instead of in a folder.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/duorun/prefs.json"},
        {"", "/home/u", "/home/u/.local/share/duorun/prefs.json"},
        {nullptr, "/home/u", "/home/u/.local/share/duorun/prefs.json"},
        {nullptr, nullptr, "duorun-prefs.json"},
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    // The old values are copied into strings because changing the environment can invalidate the
    // pointers that getenv returns. They are put back at the end, so that later tests in this
    // process see the user's own folders.
    const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(FilePreferences::DefaultPath(), fs::path(c.expected));
    }
    // Another game keeps its progress in a folder of its own.
    set("XDG_DATA_HOME", "/x/data");
    // The given name takes the place of duorun both as the folder here and as the start of the
    // file name in the fallback below.
    EXPECT_EQ(FilePreferences::DefaultPath("hopper"), fs::path("/x/data/hopper/prefs.json"));
    set("XDG_DATA_HOME", nullptr);
    set("HOME", nullptr);
    EXPECT_EQ(FilePreferences::DefaultPath("hopper"), fs::path("hopper-prefs.json"));
    // A name that would lead out of the data folder, or to no folder, is refused.
    for (const char* bad : {"", ".", "..", "../duorun", "a/b", "/etc"})
        EXPECT_THROW(FilePreferences::DefaultPath(bad), PreferencesError) << bad;
    set("XDG_DATA_HOME", xdg.empty() ? nullptr : xdg.c_str());
    set("HOME", home.empty() ? nullptr : home.c_str());
}

// A new world needs no file for its preferences. After the delete the read gives the caller's
// default of 1, not the 2 stored before.
TEST(MemoryPrefs, WorldStartsWithAnEmptyInMemoryStore) {
    World world;
    EXPECT_FALSE(world.Prefs().HasKey("Level"));
    world.Prefs().SetInt("Level", 2);
    world.Prefs().DeleteKey("Level");
    EXPECT_EQ(world.Prefs().GetInt("Level", 1), 1);
}

}  // namespace
}  // namespace duorun
