// Links in the base directory: no entry is written through a symbolic link below the base,
// whatever its name; a link or a hard link at a target's name is replaced, never written
// through. The base directory itself may be a link.
#include <unistd.h>

#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
// Adds a directory beside the base for links to point at. Whatever turns up or changes in there
// was written through a link.
class PackageLinksTest : public PackageTest {
protected:
    void SetUp() override {
        // Must come first, as it chooses m_root, from which the paths below are made.
        PackageTest::SetUp();
        m_outside = m_root / "outside";
        fs::create_directories(m_outside);
        fs::create_directories(Base("game"));
    }
    // Unlike Outside, this lists only what is in m_outside and not the directory itself, so an
    // untouched one gives an empty list.
    std::vector<std::string> InOutside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_outside)) found.push_back(entry.path().string());
        return found;
    }

    fs::path m_outside;
};

TEST_F(PackageLinksTest, NoEntryIsWrittenThroughALinkBelowTheBase) {
    fs::create_directory_symlink(m_outside, Base("game/data"));
    fs::create_directories(Base("game/real"));
    // The relative target is resolved from the link's own directory, so this leads to game/real.
    fs::create_directory_symlink("real", Base("game/alias"));  // a link that stays inside counts too
    Write(Base("game/plain"), "a file");
    // Every entry but the last has a link or a plain file in its path, either as a parent or as
    // the directory it names itself. The sound one comes last, to show that the refusals before it
    // do not stop the rest.
    std::vector<RawEntry> entries = {
        StoredEntry("game/data/x.txt", "x"),      StoredEntry("game/data/sub/y.txt", "y"),
        StoredEntry("game/data/", ""),            StoredEntry("game/data/new/", ""),
        StoredEntry("game/alias/z.txt", "z"),     StoredEntry("game/plain/inner.txt", "i"),
        StoredEntry("game/plain/", ""),           StoredEntry("game/ok.txt", "fine"),
    };
    for (RawEntry& entry : entries)
        if (entry.name.back() == '/') entry.externalAttributes = UnixAttributes(040755);
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), entries.size());
    // Leaves out the last entry, which is checked separately.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        // Describing an entry succeeds even here; the obstacle on disk only counts when it is
        // extracted.
        EXPECT_EQ(outcomes[i].getCode, EPackageResult::Ok) << entries[i].name;
        EXPECT_EQ(outcomes[i].extractCode, EPackageResult::FileFailed) << entries[i].name;
    }
    EXPECT_EQ(outcomes.back().extractCode, EPackageResult::Ok);
    EXPECT_EQ(Read(Base("game/ok.txt")), "fine");
    EXPECT_EQ(InOutside(), std::vector<std::string> {});
    // alias/z.txt would have landed here, still inside the base, and is refused all the same.
    EXPECT_TRUE(fs::is_empty(Base("game/real")));
    EXPECT_EQ(Read(Base("game/plain")), "a file");
    // The link must also not be swapped for a real directory to make room for the entries.
    EXPECT_TRUE(fs::is_symlink(Base("game/data")));
    EXPECT_TRUE(Leftovers().empty());
}

// The new file takes the name; what the link or the other name pointed at stays as it was.
TEST_F(PackageLinksTest, ALinkOrAHardLinkAtTheTargetIsReplacedNotWrittenThrough) {
    Write((m_outside / "secret.txt").string(), "outside");
    Write((m_outside / "shared.txt").string(), "shared");
    fs::create_symlink(m_outside / "secret.txt", Base("game/linked.txt"));
    // Writing through a dangling link would create missing.txt at its far end, which is why the
    // test looks for that file afterwards.
    fs::create_symlink(m_outside / "missing.txt", Base("game/dangling.txt"));
    // Both names share one file, so truncating it in place would change shared.txt as well; the
    // entry has to arrive as a new file that takes over the name.
    fs::create_hard_link(m_outside / "shared.txt", Base("game/hard.txt"));
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry("game/linked.txt", "new 1"),
                                                     StoredEntry("game/dangling.txt", "new 2"),
                                                     StoredEntry("game/hard.txt", "new 3")})));
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << outcome.name;
    // hard.txt is left out because a hard link is no symbolic link; the unchanged shared.txt
    // speaks for it.
    for (const char* name : {"game/linked.txt", "game/dangling.txt"}) EXPECT_FALSE(fs::is_symlink(Base(name))) << name;
    EXPECT_EQ(Read(Base("game/linked.txt")), "new 1");
    EXPECT_EQ(Read(Base("game/dangling.txt")), "new 2");
    EXPECT_EQ(Read(Base("game/hard.txt")), "new 3");
    EXPECT_EQ(Read((m_outside / "secret.txt").string()), "outside");
    EXPECT_EQ(Read((m_outside / "shared.txt").string()), "shared");
    EXPECT_FALSE(fs::exists(m_outside / "missing.txt"));
}

TEST_F(PackageLinksTest, TheBaseDirectoryItselfMayBeALink) {
    fs::path real = m_root / "real-base";
    fs::create_directories(real);
    // SetUp has already made the base with "game" in it, and the link can only take its name once
    // that is gone.
    fs::remove_all(m_base);
    fs::create_directory_symlink(real, m_base);
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry("a/b.txt", "b")})));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    // Read through the real directory and not through the link, which shows that the file arrived
    // there and the link was not replaced.
    EXPECT_EQ(Read((real / "a/b.txt").string()), "b");
}
}  // namespace
}  // namespace qeltest
