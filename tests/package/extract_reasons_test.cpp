// What qel-extract says on stderr: one line for each refused entry, "qel-extract: NAME:
// REASON", naming what and where, and one line for a fault of the whole package; nothing for
// a package that installs. Its exit codes stay as they were.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

// Runs the extractor as a child process, so a test judges what a caller gets: exit code, standard
// output and standard error. The packages of one test all go into the same m_install, so what an
// earlier run left there is still in place for the next.
class ExtractReasons : public ::testing::Test {
protected:
    ChildResult Extract(const std::string& package) {
        // A timeout is only an expectation, so the result still comes back and the caller's own
        // checks report the output gathered so far.
        ChildResult result = RunChild({QEL_EXTRACT_PROGRAM, package, m_install}, {}, "", 20000);
        EXPECT_FALSE(result.timedOut) << "qel-extract did not end";
        return result;
    }
    std::string Package(const std::vector<RawEntry>& entries) {
        // The counter gives each archive its own name, p0.zip, p1.zip and so on, so a table of
        // cases can build several packages before the first one is run.
        std::string path = m_dir / ("p" + std::to_string(m_count++) + ".zip");
        WriteFileBytes(path, BuildZip(entries));
        return path;
    }
    std::string Hex(uint32_t value) {
        // "0x", eight digits and the final zero take 11 of the 16 bytes. The zero padding matters
        // because the text is compared exactly: 0xab becomes 0x000000ab.
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }

    TempDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in the order of
    // their declaration. This sets a path only and creates no directory.
    std::string m_install{m_dir / "install"};
    int m_count{0};
};

TEST_F(ExtractReasons, EachRefusedEntryGetsALineSayingWhatAndWhere) {
    fs::create_directories(m_install);
    fs::create_directories(m_dir / "elsewhere");
    // If the extractor followed this link, bin/tool.exe would land in "elsewhere", which the test
    // finds empty at the end.
    fs::create_directory_symlink(m_dir / "elsewhere", m_install + "/bin");
    WriteFileBytes(m_install + "/data", "a file where a directory goes");
    fs::create_directories(m_install + "/readme.txt");
    // The old and the new text are both nine bytes long but differ, so the file cannot pass for
    // one that already holds the entry.
    WriteFileBytes(m_install + "/notes.txt", "old notes");
    ::chmod((m_install + "/notes.txt").c_str(), 0444);

    RawEntry crc = StoredEntry("game.exe", std::string(4000, 'g'));
    // Kept before the stored value is changed, because the message quotes both: first the sum of
    // the data, then the one the package claims.
    uint32_t realCrc = crc.crc;
    // Flips one bit in each of the four bytes, so the stored sum is sure to differ from the real
    // one while the data stays intact.
    crc.crc ^= 0x01010101u;
    // Large enough to go through the pipeline, whose CRC-32 the inflate takes.
    std::string largeData(5 * 1024 * 1024 + 3, '\0');
    // Gives 0, 138, 25 and so on, a pattern that repeats every 251 bytes: not constant, yet easy
    // to deflate.
    for (size_t i = 0; i < largeData.size(); ++i) largeData[i] = static_cast<char>((i * 7919u) % 251u);
    RawEntry largeCrc = DeflatedEntry("data.pak", largeData);
    uint32_t realLargeCrc = largeCrc.crc;
    largeCrc.crc ^= 0x01010101u;
    RawEntry method = StoredEntry("packed.bin", "packed");
    // Both method fields get the same number, so the entry is refused for the method and not for
    // two headers that disagree.
    method.method = method.localMethod = 99;
    RawEntry encrypted = StoredEntry("secret.txt", "secret");
    // Bit 0 of a ZIP entry's flags marks it as encrypted; the data itself can stay plain, as the
    // entry is refused before its content counts.
    encrypted.flags = 1;
    // For a blocked path the line ends with the part that is in the way, which may be a parent:
    // "bin" for bin/tool.exe, but readme.txt for itself. The control character is expected as the
    // four visible characters \x01, not as the raw byte.
    const struct {
        RawEntry entry;
        std::string line;
    } cases[] = {
        {crc, "qel-extract: game.exe: CRC-32 mismatch: its data comes to " + Hex(realCrc) + ", the package says " +
                  Hex(crc.crc)},
        {largeCrc, "qel-extract: data.pak: CRC-32 mismatch: its data comes to " + Hex(realLargeCrc) +
                       ", the package says " + Hex(largeCrc.crc)},
        {StoredEntry("bin/tool.exe", "tool"), "qel-extract: bin/tool.exe: a link is in the way at bin"},
        {StoredEntry("data/level.dat", "level"), "qel-extract: data/level.dat: a file is in the way at data"},
        {StoredEntry("readme.txt", "readme"), "qel-extract: readme.txt: a directory is in the way at readme.txt"},
        {StoredEntry("notes.txt", "new notes"), "qel-extract: notes.txt: a read-only file is in the way at notes.txt"},
        {method, "qel-extract: packed.bin: its compression method 99 is not supported"},
        {encrypted, "qel-extract: secret.txt: it is encrypted, and no password is given"},
        {StoredEntry("a\x01z.txt", "control"), "qel-extract: a\\x01z.txt: its name holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The sound entry beside the bad one shows that a refusal stays with its entry: two
        // entries are counted and only one has failed.
        ChildResult result = Extract(Package({StoredEntry("ok.txt", "fine"), c.entry}));
        EXPECT_EQ(result.exitCode, 1) << result.out;
        EXPECT_NE(result.out.find("2 entries, 1 failed"), std::string::npos) << result.out;
        // Compared as a whole, so a second line, or any word about ok.txt, fails the case.
        EXPECT_EQ(result.err, c.line + "\n");
    }
    EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere")) << "written through the link";
}

TEST_F(ExtractReasons, AWholePackageFaultGetsOneLine) {
    RawEntry intoNext = StoredEntry("first.txt", "first");  // its data runs into the next header
    // The right-hand side runs first: 5 bytes become 15, and both sizes get that value. They still
    // agree with each other, so what is wrong is the overlap with second.txt.
    intoNext.compressedSize = intoNext.uncompressedSize += 10;
    RawEntry pebibyte = StoredEntry("huge.bin", "tiny");
    // In ZIP64 this value means that the real size stands in the extra field. The explicit lengths
    // given for that field keep its zero bytes, at which a plain C string would end.
    pebibyte.uncompressedSize = 0xFFFFFFFFu;
    pebibyte.centralExtra = std::string("\x01\x00\x08\x00", 4) + std::string("\x00\x00\x00\x00\x00\x00\x04\x00", 8);
    std::string notZip = m_dir / "notzip.zip";
    WriteFileBytes(notZip, std::string(5000, 'x'));
    // The messages hold paths that change from run to run, so each case lists fragments that must
    // occur, not the whole line.
    const struct {
        std::string package;
        int exitCode;
        std::vector<std::string> words;
    } cases[] = {
        {m_dir / "missing.zip", 2, {"cannot open the package ", "missing.zip: The system cannot find the file specified"}},
        {notZip, 2, {"notzip.zip is no zip archive"}},
        {Package({intoNext, StoredEntry("second.txt", "second")}), 2, {"is damaged", "overlaps"}},
        {Package({StoredEntry("small.txt", "s"), pebibyte}), 1,
         {"no space: the package needs ", " bytes, " + m_install + " has ", " free"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        ChildResult result = Extract(c.package);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.rfind("qel-extract: ", 0), 0u) << result.err;
        // The first line break must also be the last character. Empty output would pass this
        // comparison, as both sides are then npos, but the check of the prefix fails on it.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line:\n" << result.err;
        for (const std::string& word : c.words) EXPECT_NE(result.err.find(word), std::string::npos) << word;
        // What the pebibyte that the package claims needs, at the least.
        if (c.exitCode == 1) {
            // The 6 skips "needs " and strtoull stops at the first character that is no digit. The
            // bound is a minimum because small.txt needs room as well.
            size_t at = result.err.find("needs ");
            ASSERT_NE(at, std::string::npos) << result.err;
            EXPECT_GE(std::strtoull(result.err.c_str() + at + 6, nullptr, 10), 1ull << 50) << result.err;
        }
    }
}

TEST_F(ExtractReasons, ASoundPackageSaysNothingOnStderr) {
    // The install directory does not exist yet here, so a first installation, which has to make
    // it, must be silent too.
    ChildResult result = Extract(Package({StoredEntry("Go/Go.exe", "go"), StoredEntry("Go/readme.txt", "read")}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace qeltest
