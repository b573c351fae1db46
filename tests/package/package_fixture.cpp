/*
 * Gives each test a scratch directory and drives the package functions through it as an
 * installation would. SetUp only chooses the paths: the base directory does not exist until an
 * extraction or a Write below it makes it. The archive helpers share one package path, so a new
 * archive replaces the one before. ExtractAll opens that file, walks its entries and closes it,
 * after which Outside, Leftovers and Read look at the result on disk.
 */
#include "package_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace qeltest {
void PackageTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "qel-package-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs the string's own buffer, and the
    // finished name is read from there.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_base = m_root / "base";
    m_package = m_root / "package.zip";
}

// Read-only files and directories below the test directory are made writable first, so that
// everything goes.
void PackageTest::TearDown() {
    // With an error code the cleanup does not throw; a failed step just ends the walk. Each
    // directory is unlocked before the increment that enters it.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(m_root, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        chmod(it->path().c_str(), it->is_directory() ? 0755 : 0644);
    fs::remove_all(m_root, error);
}

std::string PackageTest::Archive(const std::vector<ZipEntry>& entries) {
    EXPECT_TRUE(WriteZip(m_package.string(), entries));
    return m_package.string();
}

std::string PackageTest::RawArchive(const std::string& bytes) {
    Write(m_package.string(), bytes);
    return m_package.string();
}

HPACKAGE PackageTest::Open(const std::string& archive) {
    HPACKAGE package = OpenPackage(archive.c_str());
    EXPECT_NE(package, nullptr) << archive;
    if (package != nullptr) {
        EXPECT_EQ(SetPackageBaseDir(package, m_base.c_str()), EPackageResult::Ok);
    }
    return package;
}

std::vector<PackageTest::Outcome> PackageTest::ExtractAll(const std::string& archive) {
    std::vector<Outcome> outcomes;
    HPACKAGE package = Open(archive);
    if (package == nullptr) return outcomes;
    tagPackageItem item {};
    // Index -1 asks about the package as a whole, and nIndex then holds the number of entries.
    EXPECT_EQ(GetPackageItem(package, -1, &item), EPackageResult::Ok);
    int count = item.nIndex;
    for (int i = 0; i < count; ++i) {
        // Extraction is tried whatever the description returned, so there is one outcome per entry
        // and outcome i belongs to entry i.
        EPackageResult getCode = GetPackageItem(package, i, &item);
        EPackageResult extractCode = ExtractPackageItem(package, i, item.szName);
        outcomes.push_back(Outcome {getCode, extractCode, item.szName});
    }
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    return outcomes;
}

std::vector<std::string> PackageTest::Outside() const {
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(m_root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == m_base) {
            // The base is skipped with all that lies below it.
            it.disable_recursion_pending();
            continue;
        }
        if (it->path() != m_package) found.push_back(it->path().string());
    }
    return found;
}

std::vector<std::string> PackageTest::Leftovers() const {
    std::vector<std::string> found;
    // A refused package may leave no base at all, and the iterator would throw on a missing
    // directory.
    if (!fs::exists(m_base)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(m_base))
        if (entry.path().filename().string().rfind("~qel", 0) == 0) found.push_back(entry.path().string());
    return found;
}

std::string PackageTest::Read(const std::string& path) {
    // A missing file reads as "", just like an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void PackageTest::Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
}  // namespace qeltest
