/*
 * Exercises the MFC file classes on files in a temporary directory. CStdioFile is read line by
 * line until ReadString returns false; CFile is checked for its two ways of reporting failure, a
 * filled exception object from Open and a thrown one from Write.
 */
#include <gtest/gtest.h>

#include "afx/file.h"
#include "support/temp_dir.h"
#include "win32/errors.h"

namespace {
using qeltest::TempDir;
using qeltest::WriteFileBytes;

struct LinesCase {
    const char* contents;
    std::vector<std::string> lines;
};

TEST(CStdioFile, ReadStringDropsLineEndsAndReadsAnUnendedLastLine) {
    // A line end closes a line but starts no further one: "skin\n" gives one line, an empty file
    // none. Spaces around the text are kept.
    const LinesCase cases[] = {
        {"skin\n", {"skin"}},
        {"skin\r\nsecond\r\n", {"skin", "second"}},
        {"last line", {"last line"}},
        {"\nafter", {"", "after"}},
        {"", {}},
        {" spaced name \nx", {" spaced name ", "x"}},
    };
    TempDir dir;
    for (const LinesCase& c : cases) {
        std::string path = dir / "lines.ini";
        WriteFileBytes(path, c.contents);
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
        std::vector<std::string> read;
        CString line;
        while (file.ReadString(line)) read.push_back(line.str());
        EXPECT_EQ(read, c.lines) << c.contents;
        file.Close();
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
}

TEST(CStdioFile, LongLinesSpanBuffers) {
    TempDir dir;
    std::string path = dir / "long.txt";
    std::string longLine(10000, 'x');
    WriteFileBytes(path, longLine + "\r\nend");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.str(), longLine);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "end");
    EXPECT_FALSE(file.ReadString(line));
}

TEST(CFile, OpenReportsFailureWithoutRaising) {
    TempDir dir;
    CFile file;
    // Passed to Open, which fills in the cause and the system error and returns false instead of
    // throwing.
    CFileException error;
    EXPECT_FALSE(file.Open((dir / "missing").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST(CFile, CreateTruncatesAndLocksOthersOut) {
    TempDir dir;
    std::string path = dir / "x.DTM";
    // Longer than what is written next: without truncation the file would end up as "newt by an
    // earlier attempt".
    WriteFileBytes(path, "left by an earlier attempt");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("new", 3);
    // The first open names no share mode, so a second one is refused even for reading.
    CFile second;
    EXPECT_FALSE(second.Open(path.c_str(), CFile::modeRead));
    file.Close();
    file.Close();  // closing twice is harmless
    EXPECT_EQ(qeltest::ReadFileBytes(path), "new");
}

TEST(CFile, WriteAfterCloseRaises) {
    CFile file;
    bool raised = false;
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        raised = true;
        EXPECT_EQ(e->m_cause, CFileException::invalidFile);
        // MFC exceptions are thrown as pointers, and the catcher releases them with Delete.
        e->Delete();
    }
    EXPECT_TRUE(raised);
}
}  // namespace
