// The blueprints folder: names typed by the player become one safe file name, saving replaces, deleting keeps a
// backup and never overwrites one, the listing shows "*.bp" files only and never "-.bp", and a folder that cannot
// be written loses nothing already saved.
#include "persistence/blueprint_folder.h"
#include "read_only_folder.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

using Korvane::BlueprintFolder;
using Korvane::testing::SceneFixture;
using namespace Korvane::BlueprintRecords;
namespace fs = std::filesystem;

namespace {

// Blueprints that differ only in the name of their one part, so comparing a loaded file tells
// which save it came from.
Blueprint WithPart(const std::string& name) {
    Blueprint b;
    b.BlueprintParts.push_back({name, {1, 2}, 30, {1, 1}, false});
    return b;
}

// Each test starts with a fresh store in which the blueprints folder does not exist yet. The first
// Save creates it.
struct FolderScene : SceneFixture {
    FolderScene() { FreshStore(); }
    // A fatal check inside a helper leaves only the helper; the test goes on after it.
    void Save(const std::string& file, const Blueprint& b) {
        std::string error;
        ASSERT_TRUE(BlueprintFolder::Save(file, b, error)) << file << ": " << error;
    }
    // EXPECT and not ASSERT, because a fatal check can stand only in a function that returns
    // nothing.
    Blueprint Load(const std::string& file) {
        Blueprint b;
        std::string error;
        EXPECT_TRUE(BlueprintFolder::Load(file, b, error)) << file << ": " << error;
        return b;
    }
    // Opening a file does not create its folder, so a test has to save something before it can use
    // this.
    void Touch(const std::string& name) { std::ofstream(BlueprintFolder::PathOf(name)) << "x"; }
    // A directory is listed in no fixed order, so lists are sorted before they are compared.
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace

TEST(BlueprintFolder, TypedNamesBecomeOneFileNameInsideTheFolder) {
    // Slashes, backslashes and control characters become underscores. A name that is only "." or
    // ".." would mean a folder, so its dots are replaced too; within a longer name dots stay, as
    // "../../etc/passwd" becoming ".._.._etc_passwd" shows.
    struct Case { std::string typed, name; };
    const Case cases[] = {{"bridge", "bridge"}, {"", "-"},          {"a/b", "a_b"},     {"..", "__"},
                          {".", "_"},           {"a\\b", "a_b"},    {"tab\there", "tab_here"},
                          {"Мост", "Мост"},     {"x.bp", "x.bp"},   {"../../etc/passwd", ".._.._etc_passwd"}};
    for (const Case& c : cases) EXPECT_EQ(BlueprintFolder::NameFor(c.typed), c.name) << c.typed;

    const std::string longName(300, 'w');
    const std::string cut = BlueprintFolder::NameFor(longName);
    // The ending ".bp_backup" takes 10 bytes and common file systems allow 255 for a name, which
    // leaves at most 245 for the name itself.
    EXPECT_LT(cut.size() + 10, 256u) << "the name and its \".bp_backup\" fit a file name";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the cut name is a prefix of the long one.
    EXPECT_EQ(longName.rfind(cut, 0), 0u) << "a long name is cut, not changed";
    std::string cyrillic;
    // Each letter takes two bytes, 600 in all. A cut at an odd number of bytes would leave half a
    // letter, which is no valid UTF-8.
    for (int i = 0; i < 300; ++i) cyrillic += "ж";
    const std::string cutCyrillic = BlueprintFolder::NameFor(cyrillic);
    EXPECT_EQ(cutCyrillic.size() % 2, 0u) << "cut at a whole letter";
}

TEST(BlueprintFolder, PreviewAndNameReplaceOnlyTheExtension) {
    EXPECT_EQ(BlueprintFolder::NameOf("bridge.bp"), "bridge");
    // Only the last extension goes. In "bpbp.bp" below, replacing the text "bp" wherever it occurs
    // would spoil the name itself.
    EXPECT_EQ(BlueprintFolder::NameOf("a.bp.bp"), "a.bp");
    EXPECT_EQ(BlueprintFolder::PreviewPathOf("a.bp.bp"), BlueprintFolder::PathOf("a.bp.png"));
    EXPECT_EQ(BlueprintFolder::PreviewPathOf("bpbp.bp"), BlueprintFolder::PathOf("bpbp.png"));
}

TEST(BlueprintFolder, SaveCreatesTheFolderAndReplaces) {
    FolderScene scene;
    EXPECT_TRUE(BlueprintFolder::List().empty()) << "before the first save there is no folder and no entry";
    // Listing must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(BlueprintFolder::Path()));
    scene.Save("bridge.bp", WithPart("Crate"));
    scene.Save("bridge.bp", WithPart("Ball"));
    EXPECT_EQ(scene.Load("bridge.bp"), WithPart("Ball")) << "saved twice: only the second capture";
    EXPECT_EQ(BlueprintFolder::List(), std::vector<std::string>{"bridge.bp"});
}

TEST(BlueprintFolder, ListsBlueprintFilesOnly) {
    FolderScene scene;
    scene.Save("a.bp", {});
    scene.Save("-.bp", {});
    // Near misses: a preview, a backup, another letter case, a longer extension and a temporary
    // name. None of them ends in exactly ".bp".
    for (const char* other : {"a.png", "b.bp_backup", "c.BP", "d.bpx", "e.bp.tmp-1-1"}) scene.Touch(other);
    // This one has the right ending but is a directory, so the name alone must not decide.
    fs::create_directories(BlueprintFolder::PathOf("folder.bp"));
    EXPECT_EQ(FolderScene::Sorted(BlueprintFolder::List()), std::vector<std::string>{"a.bp"});
}

TEST(BlueprintFolder, DeleteKeepsOneBackupAndNeverOverwritesIt) {
    FolderScene scene;
    scene.Save("bridge.bp", WithPart("Crate"));
    scene.Touch("bridge.png");
    std::string error;
    ASSERT_TRUE(BlueprintFolder::Delete("bridge.bp", error)) << error;
    EXPECT_TRUE(BlueprintFolder::List().empty());
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("bridge.bp_backup")));
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("bridge.png"))) << "the preview stays";

    // Saving under the same name again sets up the conflict: the name of the backup is already
    // taken, so the second delete has to refuse.
    scene.Save("bridge.bp", WithPart("Ball"));
    EXPECT_FALSE(BlueprintFolder::Delete("bridge.bp", error));
    EXPECT_NE(error.find("backup"), std::string::npos) << error;
    EXPECT_EQ(scene.Load("bridge.bp"), WithPart("Ball")) << "the new blueprint stays in place";
    Blueprint backup;
    // Only names ending in ".bp" can be loaded, so the backup is copied to such a name to look
    // inside it. The copy is also why two blueprints are listed at the end.
    ASSERT_TRUE(fs::copy_file(BlueprintFolder::PathOf("bridge.bp_backup"), BlueprintFolder::PathOf("old.bp")));
    EXPECT_EQ(scene.Load("old.bp"), WithPart("Crate")) << "the first backup is untouched";
    EXPECT_EQ(BlueprintFolder::List().size(), 2u);
}

TEST(BlueprintFolder, RefusesWhatIsNoBlueprintFileOfTheFolder) {
    FolderScene scene;
    // A real blueprint is present, so the cases that reach for it through a path must be refused
    // for the form of their name.
    scene.Save("real.bp", {});
    fs::create_directories(BlueprintFolder::PathOf("folder.bp"));
    {
        // The inner block closes the file before it is resized.
        std::ofstream big(BlueprintFolder::PathOf("big.bp"));
    }
    // 64 MiB. The contents do not matter: the size has to be the reason for the refusal.
    fs::resize_file(BlueprintFolder::PathOf("big.bp"), (64u << 20));   // sparse: costs no disk
    std::ofstream(BlueprintFolder::PathOf("junk.bp")) << "not a blueprint at all";
    struct Case { const char* file; const char* reason; };
    const Case cases[] = {{"missing.bp", "missing"},        {"../real.bp", "not the name"},
                          {"sub/real.bp", "not the name"},  {"real.png", "not the name"},
                          {".bp", "not the name"},          {"folder.bp", "not a file"},
                          {"big.bp", "too large"},          {"junk.bp", "not a blueprint file"}};
    for (const Case& c : cases) {
        // Starts with something in it, so that a failed load which emptied or changed its output
        // would be noticed.
        Blueprint b = WithPart("untouched");
        std::string error;
        EXPECT_FALSE(BlueprintFolder::Load(c.file, b, error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(b, WithPart("untouched")) << c.file;
        // Compared as std::string because == on two char pointers would compare addresses, not
        // text.
        EXPECT_FALSE(BlueprintFolder::Delete(c.file == std::string("missing.bp") ? "missing.bp" : "../real.bp", error));
    }
    // None of the refused deletes through "../" may have touched the real file.
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("real.bp")));
}

TEST(BlueprintFolder, AReadOnlyFolderLosesNothing) {
    FolderScene scene;
    scene.Save("bridge.bp", WithPart("Crate"));
    {
        // The folder stays read-only as long as this object lives, which is until the end of the
        // block.
        blueprint_test::ReadOnlyFolder locked(BlueprintFolder::Path());
        std::string error;
        EXPECT_FALSE(BlueprintFolder::Save("bridge.bp", WithPart("Ball"), error));
        // Without its first letter the word matches whether the system's message writes it with a
        // capital or not.
        EXPECT_NE(error.find("ermission"), std::string::npos) << error;
        EXPECT_FALSE(BlueprintFolder::Save("new.bp", WithPart("Ball"), error));
        // Keeping a backup means changing entries of the folder, so deleting fails here as saving
        // does, and the blueprint must remain.
        EXPECT_FALSE(BlueprintFolder::Delete("bridge.bp", error));
        EXPECT_EQ(scene.Load("bridge.bp"), WithPart("Crate")) << "still readable, still the first capture";
    }
    // The failed save of "new.bp" left no blueprint behind and the failed delete removed none.
    EXPECT_EQ(BlueprintFolder::List(), std::vector<std::string>{"bridge.bp"});
}
