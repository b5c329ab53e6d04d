/*
 * Checks file helpers directly against the disk, then a writer that performs queued file writes on
 * another thread. A queued write goes through two steps: the disk work, which WaitUntilWritten
 * waits for, and the delivery of its outcome, which happens in DeliverResults, in a frame of
 * FrameLoop or in Shutdown. Callbacks run only in the second step, on the thread that asks for it,
 * so the tests check their results after it. Tests that touch the disk each make their own
 * TempDataFolder and look there for leftovers as well as for the expected files.
 */
#include "platform/scene/log.h"
#include "platform/scene/frame_loop.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/data_folder.h"
#include "temp_folder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <thread>

using namespace engine;
using storage_test::TempDataFolder;

namespace {
void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }
// A file that cannot be read gives "<missing>", so a content check prints a telling mismatch, and
// an empty file, which gives "", stays distinct from it.
std::string Read(const std::string& path) {
    auto bytes = Files::ReadAll(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}
}  // namespace

TEST(Files, JoinTakesOneNameInsideTheFolderAndNothingElse) {
    struct Case { const char* name; bool accepted; };
    // Names made of dots alone are refused, "..." included, but dots followed by other text pass,
    // as in "..hidden". A slash or backslash refuses the name wherever it stands.
    for (auto c : {Case{"castle", true}, Case{"-", true}, Case{"my castle.bp", true}, Case{"..hidden", true},
                   Case{"замок", true}, Case{"", false}, Case{".", false}, Case{"..", false}, Case{"...", false},
                   Case{"../escape", false}, Case{"a/b", false}, Case{"/etc/passwd", false},
                   Case{"back\\slash", false}}) {
        auto joined = Files::Join("/data/Blueprints/", c.name);
        EXPECT_EQ(joined.has_value(), c.accepted) << "name \"" << c.name << "\"";
        if (joined) {
            EXPECT_EQ(*joined, std::string("/data/Blueprints/") + c.name) << c.name;
        }
    }
    // The explicit length of 3 keeps the NUL in the view; built from the bare literal it would end
    // after "a" and test nothing.
    EXPECT_FALSE(Files::Join("/data", std::string_view("a\0b", 3))) << "NUL inside a name";
    EXPECT_FALSE(Files::Join("/data", "line\nbreak")) << "control characters";
    // The limit counts bytes and is inclusive: exactly kMaxFileNameBytes passes, one more is
    // refused.
    EXPECT_FALSE(Files::Join("/data", std::string(Files::kMaxFileNameBytes + 1, 'a'))) << "too long";
    EXPECT_TRUE(Files::Join("/data", std::string(Files::kMaxFileNameBytes, 'a')));
    EXPECT_EQ(*Files::Join("/data", "x.bp"), "/data/x.bp") << "one separator is added when missing";
}

TEST(Files, TypedTextBecomesOneSafeNameInsideTheFolder) {
    struct Case { std::string typed, name; };
    // 150 letters of two bytes make 300 bytes, so the name expected below, its first 200 bytes, is
    // 100 whole letters.
    const std::string longCyrillic = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) s += "ж";  // two bytes each
        return s;
    }();
    // Separators and control characters each become one underscore. Dots are replaced only when
    // the text holds nothing else: ".." gives "__", while "../../etc/passwd" keeps its dots. Empty
    // text gives "-", so the result still names a file.
    for (const Case& c : {Case{"castle", "castle"}, Case{"", "-"}, Case{"../../etc/passwd", ".._.._etc_passwd"},
                          Case{"a/b\\c", "a_b_c"}, Case{"..", "__"}, Case{".", "_"}, Case{"tab\there", "tab_here"},
                          Case{"замок", "замок"}, Case{longCyrillic, longCyrillic.substr(0, 200)}}) {
        std::string name = Files::FileNameFromText(c.typed);
        EXPECT_EQ(name, c.name) << "typed \"" << c.typed << "\"";
        EXPECT_TRUE(Files::IsSafeFileName(name)) << "typed \"" << c.typed << "\"";
    }
    // 199 bytes plus a two-byte letter make 201. A cut at 200 would keep half of the letter, so
    // the whole letter is dropped and 199 bytes remain.
    std::string cut = Files::FileNameFromText(std::string(199, 'a') + "ж");
    EXPECT_EQ(cut, std::string(199, 'a')) << "a long name is never cut inside a character";

    TempDataFolder folder;
    EXPECT_EQ(DataFolder::BlueprintsPath(), folder.path + "/Blueprints");
    EXPECT_FALSE(Files::Exists(DataFolder::BlueprintsPath())) << "made when the first blueprint is saved";
}

TEST(Files, ListingMatchesTheExtensionExactly) {
    TempDataFolder folder;
    // Near misses surround the real matches: the extension followed by more text, in capitals, or
    // in the middle of the name.
    for (const char* name : {"a.bp", "b.bp_backup", "c.BP", "d.bpx", "e.png", "-.bp", "f.bp.png", "g.bp"})
        Touch(folder.File(name));
    // A folder whose name does end in ".bp" shows that entries are filtered by type and not by
    // name alone.
    ASSERT_TRUE(Files::EnsureDirectory(folder.File("dir.bp")));
    auto names = Files::ListFiles(folder.path, ".bp");
    // The order of a listing is not relied on, so it is sorted first; "-" sorts before the
    // letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"-.bp", "a.bp", "g.bp"})) << "folders are not files";
    EXPECT_TRUE(Files::ListFiles(folder.File("missing"), ".bp").empty());
}

TEST(Files, EnsureDirectoryMakesParentsAndRefusesAFileInTheWay) {
    TempDataFolder folder;
    EXPECT_TRUE(Files::EnsureDirectory(folder.File("a/b/c")));
    EXPECT_TRUE(Files::EnsureDirectory(folder.File("a/b/c"))) << "an existing folder is fine";
    Touch(folder.File("plain"));
    EXPECT_FALSE(Files::EnsureDirectory(folder.File("plain")));
    // Here the file stands where a parent folder would have to be, so the refusal must also come
    // from further up the path.
    EXPECT_FALSE(Files::EnsureDirectory(folder.File("plain/sub")));
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
    TempDataFolder folder;
    const std::string path = folder.File("preview.png");
    Touch(path, "old contents");
    std::string fresh(100000, 'n');
    std::string error;
    ASSERT_TRUE(Files::WriteAtomic(path, fresh.data(), fresh.size(), &error)) << error;
    EXPECT_EQ(Read(path), fresh);
    // An empty extension matches every file name, so a leftover temporary file would raise the
    // count above 1.
    EXPECT_EQ(Files::ListFiles(folder.path, "").size(), 1u) << "no temporary file is left beside it";
    // The parent folder has to exist already: WriteAtomic does not make it.
    EXPECT_FALSE(Files::WriteAtomic(folder.File("missing/x.png"), "a", 1, &error));
    EXPECT_FALSE(error.empty()) << "the reason is given";
}

TEST(Files, MoveNeverOverwrites) {
    TempDataFolder folder;
    Touch(folder.File("castle.bp"), "new");
    Touch(folder.File("castle.bp_backup"), "old backup");
    std::string error;
    // A plain POSIX rename would silently replace the existing backup; this move has to fail and
    // leave both files alone.
    EXPECT_FALSE(Files::MoveNoReplace(folder.File("castle.bp"), folder.File("castle.bp_backup"), &error));
    EXPECT_EQ(Read(folder.File("castle.bp")), "new") << "both files stay when the move is refused";
    EXPECT_EQ(Read(folder.File("castle.bp_backup")), "old backup");
    EXPECT_TRUE(Files::MoveNoReplace(folder.File("castle.bp"), folder.File("tower.bp_backup"), &error)) << error;
    EXPECT_FALSE(Files::Exists(folder.File("castle.bp")));
    EXPECT_EQ(Read(folder.File("tower.bp_backup")), "new");

    // castle.bp was moved away above, so this removal fails and must say why.
    EXPECT_FALSE(Files::Remove(folder.File("castle.bp"), &error)) << "nothing to remove";
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(Files::EnsureDirectory(folder.File("sub")));
    EXPECT_FALSE(Files::Remove(folder.File("sub"))) << "folders are not removed";
    EXPECT_TRUE(Files::Exists(folder.File("sub")));
    EXPECT_TRUE(Files::Remove(folder.File("tower.bp_backup")));
    EXPECT_FALSE(Files::Exists(folder.File("tower.bp_backup")));
}

TEST(BackgroundFileWriter, WritesOffTheMainThreadAndReportsOnItAtAFrameBoundary) {
    TempDataFolder folder;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<FileWriteResult> results;
    std::vector<std::thread::id> threads;
    // The vectors need no lock because the callbacks run on this thread. A callback on the writer
    // thread would show up in the recorded ids.
    auto record = [&](const FileWriteResult& r) {
        results.push_back(r);
        threads.push_back(std::this_thread::get_id());
    };
    for (int i = 0; i < 5; ++i) {
        // Each file gets its own length and letter, so mixed-up buffers are noticed: shot3 is
        // 200003 bytes of "d".
        std::vector<uint8_t> bytes(200000 + i, static_cast<uint8_t>('a' + i));
        BackgroundFileWriter::Enqueue(folder.File("shot" + std::to_string(i) + ".png"), std::move(bytes), record);
    }
    // This write fails because its folder does not exist. It is queued last, so its outcome is
    // expected at index 5.
    BackgroundFileWriter::Enqueue(folder.File("no/such/folder/shot.png"), {1, 2, 3}, record);
    ASSERT_TRUE(BackgroundFileWriter::WaitUntilWritten(10));
    EXPECT_TRUE(results.empty()) << "outcomes wait for the main thread";
    // A write counts as pending until its outcome is delivered, even when the disk work is over: 5
    // good ones and 1 failed one make 6.
    EXPECT_EQ(BackgroundFileWriter::Pending(), 6u);

    FrameLoop::RunFrame(1.0 / 60);  // no scene needed: the writer's hook runs at the frame boundary
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(BackgroundFileWriter::Pending(), 0u);
    // Outcomes arrive in the order of queueing, which lets index i stand for shot i.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(results[i].ok) << results[i].path << ": " << results[i].error;
        EXPECT_EQ(Read(results[i].path), std::string(200000 + i, static_cast<char>('a' + i))) << results[i].path;
    }
    EXPECT_FALSE(results[5].ok);
    EXPECT_FALSE(results[5].error.empty());
    for (auto id : threads) EXPECT_EQ(id, mainThread) << "callbacks run on the main thread";
    EXPECT_EQ(Files::ListFiles(folder.path, "").size(), 5u) << "no temporary files are left";
}

TEST(BackgroundFileWriter, ProducersMakeTheirBytesOnTheWriterThread) {
    TempDataFolder folder;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Starting from the main thread's id makes the later inequality fail if the producer never
    // runs, as well as when it runs here.
    std::thread::id producedOn = mainThread;
    std::vector<FileWriteResult> results;
    auto record = [&](const FileWriteResult& r) { results.push_back(r); };
    std::vector<uint8_t> raw(1000, 7);
    // The producer owns its input, moved into the lambda, but refers to producedOn, which the
    // writer thread sets. That variable is read only after WaitUntilWritten has returned.
    BackgroundFileWriter::EnqueueProduced(
        folder.File("encoded"),
        [raw = std::move(raw), &producedOn](std::string&) -> std::optional<std::vector<uint8_t>> {
            producedOn = std::this_thread::get_id();
            return std::vector<uint8_t>(raw.begin(), raw.begin() + 10);
        },
        record);
    // Returning nullopt marks the write as failed, and the text put into the string parameter
    // becomes the error in the result.
    BackgroundFileWriter::EnqueueProduced(
        folder.File("failed"),
        [](std::string& error) -> std::optional<std::vector<uint8_t>> {
            error = "the encoder gave up";
            return std::nullopt;
        },
        record);
    ASSERT_TRUE(BackgroundFileWriter::WaitUntilWritten(10));
    BackgroundFileWriter::DeliverResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok) << results[0].error;
    EXPECT_EQ(Read(folder.File("encoded")), std::string(10, '\x07'));
    EXPECT_NE(producedOn, mainThread);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].error, "the encoder gave up");
    EXPECT_FALSE(Files::Exists(folder.File("failed"))) << "a failed producer writes no file";
}

TEST(BackgroundFileWriter, ShutdownFinishesQueuedWrites) {
    TempDataFolder folder;
    int delivered = 0;
    const std::vector<std::string> names = {"q0", "q1", "q2"};
    for (const std::string& name : names)
        BackgroundFileWriter::Enqueue(folder.File(name), std::vector<uint8_t>(50000, 'q'),
                                      [&](const FileWriteResult& r) { delivered += r.ok; });
    // Nothing waits or delivers before this call: Shutdown itself finishes the three writes and
    // runs their callbacks before it returns, so the count can be checked at once.
    BackgroundFileWriter::Shutdown();
    EXPECT_EQ(delivered, 3);
    for (const std::string& name : names) EXPECT_EQ(Read(folder.File(name)), std::string(50000, 'q')) << name;
    // The writer starts again for later writes.
    BackgroundFileWriter::Enqueue(folder.File("later"), {'z'}, [&](const FileWriteResult& r) { delivered += r.ok; });
    ASSERT_TRUE(BackgroundFileWriter::WaitUntilWritten(10));
    BackgroundFileWriter::DeliverResults();
    EXPECT_EQ(delivered, 4);
}

TEST(BackgroundFileWriter, ANameFromThePlayerStaysInsideItsFolder) {
    TempDataFolder folder;
    const std::string blueprints = folder.File("Blueprints");
    ASSERT_TRUE(Files::EnsureDirectory(blueprints));
    Log::SetCapture(true);
    // A bad name is refused by the return value at the call, not later through a callback.
    for (const char* name : {"../escaped.png", "..", "a/b.png", ""})
        EXPECT_FALSE(BackgroundFileWriter::EnqueueIn(blueprints, name, {'x'})) << name;
    Log::SetCapture(false);
    EXPECT_EQ(BackgroundFileWriter::Pending(), 0u) << "nothing refused is queued";
    int written = 0;
    ASSERT_TRUE(BackgroundFileWriter::EnqueueIn(blueprints, "castle.png", {'p', 'n', 'g'},
                                                [&](const FileWriteResult& r) { written += r.ok; }));
    ASSERT_TRUE(BackgroundFileWriter::WaitUntilWritten(10));
    BackgroundFileWriter::DeliverResults();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(Read(blueprints + "/castle.png"), "png");
    // This is where "../escaped.png" would have landed if it had been joined to the Blueprints
    // folder unchecked.
    EXPECT_FALSE(Files::Exists(folder.File("escaped.png")));
    EXPECT_EQ(Files::ListFiles(folder.path, "").size(), 0u) << "only the folder itself lies beside it";
}
