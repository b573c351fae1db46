// Temporary files: the names an extraction writes aside are its own. Names that are taken
// never fail an entry, an entry may not use such a name, and the lock on the base directory
// clears away what an extraction killed before its end left there, and nothing else.
#include <cstdio>
#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
std::string TakenName(unsigned number, const char* format = "~qel%08X.tmp") {
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

TEST_F(PackageTest, TakenTemporaryNamesNeverFailAnEntry) {
    for (unsigned i = 0; i < 40; ++i) Write(Base(TakenName(i)), "taken");
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry("a.txt", "a"), StoredEntry("b.txt", "b")})));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::Ok);
    EXPECT_EQ(Read(Base(TakenName(0))), "taken");
}

// A package that names its files like temporary ones could make them taken, and have them
// cleared away as leftovers later.
TEST_F(PackageTest, EntriesNamedLikeTemporaryFilesAreRefused) {
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry(TakenName(0), "p"),
                                                     StoredEntry("d/" + TakenName(0x1F, "~qel%04X.tmp"), "p"),
                                                     StoredEntry("~qelnote.tmp", "kept")})));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(outcomes[2].extractCode, EPackageResult::Ok);
    EXPECT_FALSE(fs::exists(Base(TakenName(0))));
    EXPECT_EQ(Read(Base("~qelnote.tmp")), "kept");
}

TEST_F(PackageTest, TheLockClearsLeftoversBelowTheBaseAndNothingElse) {
    fs::path outside = m_root / "outside";
    for (const std::string& name : {TakenName(3), "game/" + TakenName(7), "game/deep/" + TakenName(9, "~qel%04X.tmp")})
        Write(Base(name), "left over");
    const std::vector<std::string> kept = {"~qelnote.tmp", "game/~qel12345.tmp", "game/data.tmp", "game/~qel0001.bak"};
    for (const std::string& name : kept) Write(Base(name), "user's");
    Write((outside / TakenName(1)).string(), "outside");
    fs::create_directory_symlink(outside, Base("game/link"));

    HPACKAGE package = Open(RawArchive(BuildZip({StoredEntry("a.txt", "a")})));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(LockPackageBaseDir(package), EPackageResult::Ok);
    EXPECT_EQ(Leftovers().size(), kept.size() - 1);  // the kept names that begin with ~qel
    for (const std::string& name : kept) EXPECT_EQ(Read(Base(name)), "user's") << name;
    EXPECT_EQ(Read((outside / TakenName(1)).string()), "outside");
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
}

TEST_F(PackageTest, LockingNeedsAUsableBase) {
    EXPECT_EQ(LockPackageBaseDir(nullptr), EPackageResult::BadArguments);
    HPACKAGE package = OpenPackage(Archive({FileEntry("f.txt", "f")}).c_str());
    ASSERT_NE(package, nullptr);
    std::string tooLong = m_base.string() + "/" + std::string(300, 'b');
    EXPECT_EQ(SetPackageBaseDir(package, tooLong.c_str()), EPackageResult::FileFailed);
    EXPECT_EQ(LockPackageBaseDir(package), EPackageResult::FileFailed);
    std::string underAFile = (m_root / "package.zip" / "below").string();
    EXPECT_EQ(SetPackageBaseDir(package, underAFile.c_str()), EPackageResult::Ok);
    EXPECT_EQ(LockPackageBaseDir(package), EPackageResult::FileFailed);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_FALSE(fs::exists(m_base));
}
}  // namespace
}  // namespace qeltest
