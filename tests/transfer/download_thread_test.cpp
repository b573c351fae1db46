// What the worker makes of a response: stored as the package, or refused with its cause.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;

// Serves one prepared reply after another, runs a worker on each, and checks the status, the
// cause, the snapshot text and what is left on disk. The small helpers each change one property of
// a reply, so a case differs from a plain one in a single respect. A refusal before the first
// block is accepted counts as a failed connection, a break after it as a failed transfer. The last
// two tests need no reply: their URLs cannot be fetched at all.
struct ResponseCase {
    const char* name;
    HttpReply reply;
    int32_t nStatus;
    enDownLoadResult result;
};

HttpReply WithStatus(HttpReply reply, int status) {
    reply.status = status;
    return reply;
}
// Only leaves out the announced length; the body stays as it was. The worker is expected to refuse
// such a reply even though its content would pass.
HttpReply Chunked(HttpReply reply) {
    reply.withContentLength = false;
    return reply;
}
// The table holds back after 10 bytes, fewer than the 22 a first block needs. The case can finish
// only if the worker goes on filling the block instead of judging what arrived first.
HttpReply SlowFirst(HttpReply reply, size_t bytes, int delayMs) {
    reply.slowFirstBytes = bytes;
    reply.slowDelayMs = delayMs;
    return reply;
}
// Used on both sides of the first 4096-byte block: a cut at 3000 leaves that block incomplete and
// fails the connection, while a cut at 60000 comes after its acceptance and fails the transfer.
HttpReply CutAfter(HttpReply reply, uint64_t bytes) {
    reply.cutAfter = bytes;
    return reply;
}

// 40 bytes long, so "<html>" with it makes 46: such a body is refused for its tag and not for
// being shorter than 22 bytes.
const std::string kPadding = " padding to well beyond twenty-two bytes";

std::vector<ResponseCase> ResponseCases() {
    return {
        { "a first block of 22 bytes", HttpReply::Body("0123456789abcdefghijkl"), DownLoadStatus_Finished,
          DownLoadResult_None },
        { "a first block of 21 bytes", HttpReply::Body("0123456789abcdefghijk"), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "an empty body", HttpReply::Body(""), DownLoadStatus_Failed, DownLoadResult_ConnectFailed },
        { "an html tag", HttpReply::Body("<html>" + kPadding), DownLoadStatus_Failed, DownLoadResult_ConnectFailed },
        { "an html doctype", HttpReply::Body("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"),
          DownLoadStatus_Failed, DownLoadResult_ConnectFailed },
        { "the tag in capitals", HttpReply::Body("<HTML>" + kPadding), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "an html5 doctype", HttpReply::Body("<!doctype html>" + kPadding), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "a portal's page after a blank line", HttpReply::Body("\r\n<!DOCTYPE html>" + kPadding),
          DownLoadStatus_Failed, DownLoadResult_ConnectFailed },
        { "text that names a tag later", HttpReply::Body("not a page: <html>" + kPadding), DownLoadStatus_Finished,
          DownLoadResult_None },
        { "no content length", Chunked(HttpReply::Body(PatternBytes(0, 10000))), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "a 404 with a binary body", WithStatus(HttpReply::Body(PatternBytes(0, 5000)), 404), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "a 500 with a binary body", WithStatus(HttpReply::Body(PatternBytes(0, 5000)), 500), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "a slow first block", SlowFirst(HttpReply::Body("0123456789" + kPadding), 10, 300), DownLoadStatus_Finished,
          DownLoadResult_None },
        { "several blocks and a partial one", HttpReply::Body(PatternBytes(0, 4096 * 5 + 123)),
          DownLoadStatus_Finished, DownLoadResult_None },
        { "a body cut short", CutAfter(HttpReply::Generated(100000), 60000), DownLoadStatus_Failed,
          DownLoadResult_TransferFailed },
        { "a body cut short in the first block", CutAfter(HttpReply::Generated(100000), 3000), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
        { "a redirect", HttpReply::Redirect("/package"), DownLoadStatus_Finished, DownLoadResult_None },
        { "a redirect to ftp", HttpReply::Redirect("ftp://127.0.0.1/package"), DownLoadStatus_Failed,
          DownLoadResult_ConnectFailed },
    };
}

class DownLoadResponses : public DownLoadTest {};

TEST_F(DownLoadResponses, AreStoredOrRefusedWithTheirCause) {
    const std::string package = PatternBytes(0, 30000);
    // The redirect case ends here, so this path has to be served before the loop starts.
    m_server.Serve("/package", HttpReply::Body(package));
    for (const ResponseCase& c : ResponseCases()) {
        SCOPED_TRACE(c.name);
        m_server.Serve("/case", c.reply);
        Request("/case");
        DownLoadOutcome outcome = Run();
        EXPECT_EQ(outcome.nStatus, c.nStatus);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(FileSizeOrMinusOne(Temp()), -1) << "the temporary file is left";
        if (c.nStatus == DownLoadStatus_Finished) {
            // The expected bytes depend on how the reply was built: a redirect delivers the
            // package, a reply without a body of its own delivers the generated pattern, and any
            // other delivers its body.
            std::string expected = c.reply.location.empty()
                                       ? (c.reply.body.empty() ? PatternBytes(0, c.reply.generatedSize) : c.reply.body)
                                       : package;
            EXPECT_EQ(ReadFileBytes(Target()), expected);
            EXPECT_EQ(outcome.wProgress, 100);
            EXPECT_EQ(outcome.text, kTextFinished);
        } else {
            EXPECT_EQ(FileSizeOrMinusOne(Target()), -1) << "a refused response is stored";
            EXPECT_EQ(outcome.wProgress, 0);
            EXPECT_EQ(outcome.text, kTextFailed);
        }
        // The cases share one file name; a package left from a finished case would make the next
        // refused one look stored.
        std::filesystem::remove(Target());
    }
}

TEST_F(DownLoadResponses, OnlyHttpAndHttpsUrlsAreFetched) {
    // Request gets full URLs here instead of paths on the test server. A scheme that is turned
    // down is reported with the same cause as a failed connection.
    for (const char* url : { "ftp://127.0.0.1/package", "file:///etc/hostname", "gopher://127.0.0.1/" }) {
        SCOPED_TRACE(url);
        Request(url);
        DownLoadOutcome outcome = Run();
        EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
        EXPECT_EQ(outcome.result, DownLoadResult_ConnectFailed);
    }
}

TEST_F(DownLoadResponses, AServerThatIsNotThereFailsTheConnection) {
    int port = 0;
    {
        HttpServer gone;
        // The port is taken from a live server that is destroyed at the end of this block, which
        // gives a valid number with nothing expected to listen on it.
        port = gone.Port();
    }
    Request("http://127.0.0.1:" + std::to_string(port) + "/package");
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(outcome.result, DownLoadResult_ConnectFailed);
}
}  // namespace
