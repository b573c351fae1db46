// The archive file as minizip reads it: a read-only HANDLE from CreateFileA behind minizip's
// I/O function table, with read-ahead buffers so that minizip's many small reads of headers
// cost one ReadFile per buffer rather than one per field. Two buffers, the one used longest
// ago refilled first: a walk reads the central directory and the entries' headers by turns.
// The entries' data bypass the buffers in large reads (ReadAt).
// One stream per package, used by the package's thread. minizip owns the stream once it has
// been handed to unzOpen2_64: its close function closes the handle and frees the stream.
#pragma once

#include <ioapi.h>

#include <vector>

#include "win32/types.h"

namespace qel::package {
class PackageStream {
public:
    explicit PackageStream(HANDLE file);
    ~PackageStream();
    PackageStream(const PackageStream&) = delete;
    PackageStream& operator=(const PackageStream&) = delete;

    // The function table whose open function hands out the stream passed to it as the
    // "file name", so that minizip reads the handle that the caller opened.
    static zlib_filefunc64_def FunctionTable();

    size_t Read(void* buffer, size_t size);
    // Reads up to size bytes at the offset for the entry data path: what a read-ahead buffer
    // holds already is copied from it, the rest read from the handle in one read. Fewer bytes
    // only at the end of the file or on an error. Leaves minizip's position alone.
    size_t ReadAt(ZPOS64_T offset, void* buffer, size_t size);
    bool Seek(ZPOS64_T offset, int origin);
    ZPOS64_T Tell() const { return m_position; }
    bool Failed() const { return m_failed; }

private:
    struct Window {
        ZPOS64_T start { 0 };          // file offset of data[0]
        size_t length { 0 };
        unsigned long long lastUse { 0 };
        std::vector<unsigned char> data;
        bool Holds(ZPOS64_T position) const { return position >= start && position < start + length; }
    };

    Window* WindowAt(ZPOS64_T position);
    bool Fill(Window& window);
    bool SeekFile(ZPOS64_T offset);
    bool FileSize(ZPOS64_T& size);

    HANDLE m_file;
    ZPOS64_T m_position { 0 };        // where minizip reads next
    ZPOS64_T m_filePosition { 0 };    // where the handle's file pointer stands
    Window m_windows[2];
    unsigned long long m_useCounter { 0 };
    bool m_failed { false };
};
}  // namespace qel::package
