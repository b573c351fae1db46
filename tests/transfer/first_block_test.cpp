// The first-block check on its own: which pages it takes for a server's HTML page, and that
// the starts of the files a request fetches (a zip, an installer) always pass.
#include <gtest/gtest.h>

#include <string>

#include "transfer/FirstBlock.h"

namespace {

const std::string kTail(64, 'x');

bool Accepted(const std::string& block) {
    return IsAcceptableFirstBlock(reinterpret_cast<const BYTE*>(block.data()), static_cast<UINT>(block.size()));
}

TEST(FirstBlock, HtmlPagesAreRefusedInAnyCaseAfterSpaceAndAByteOrderMark) {
    const char* const pages[] = {
        "<html>",
        "<HTML>",
        "<Html lang=\"zh\">",
        "<html\n",
        "<!doctype html>",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">",
        "<!DocType\t\nhtml>",
        "\xEF\xBB\xBF<!DOCTYPE html>",
        "\r\n\r\n<html>",
        " \t\f<html>",
        "\xEF\xBB\xBF\n  <!doctype html>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(Accepted(page + kTail));
    }
}

TEST(FirstBlock, PackagesInstallersAndOtherTextPass) {
    const std::string zipStart("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const std::string elf("\x7F" "ELF\x02\x01\x01\x00", 8);
    const std::string exe("MZ\x90\x00\x03\x00\x00\x00", 8);
    const std::string blocks[] = {
        zipStart + kTail,
        emptyZip,
        elf + kTail,
        exe + kTail,
        "<?xml version=\"1.0\"?>" + kTail,
        "<!doctype svg>" + kTail,
        "<!doctypehtml>" + kTail,
        "<htm" + kTail,
        "not a page: <html>" + kTail,
        std::string(4096, ' '),
        "\xEF\xBB\xBF" + std::string(40, '\n'),
    };
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block.substr(0, 24));
        EXPECT_TRUE(Accepted(block));
    }
}

TEST(FirstBlock, ABlockShorterThanAPackageIsRefusedAndOnlyItsBytesAreRead) {
    EXPECT_FALSE(Accepted(std::string(kMinFirstBlock - 1, 'x')));
    EXPECT_TRUE(Accepted(std::string(kMinFirstBlock, 'x')));
    // Spaces up to the block's end, then what would be a tag beyond it: nothing past is read.
    const std::string spaces = std::string(kMinFirstBlock, ' ') + "<html>";
    EXPECT_TRUE(IsAcceptableFirstBlock(reinterpret_cast<const BYTE*>(spaces.data()), kMinFirstBlock));
}

}  // namespace
