// The archive file as minizip reads it: a read-only HANDLE from CreateFileA behind minizip's
// I/O function table, with read-ahead buffers so that minizip's many small reads of the central
// directory cost one ReadFile per buffer rather than one per field. Two buffers, the one used
// longest ago refilled first: minizip's walk and the layer's own reads of the records at the
// archive's end (ReadAt) go by turns.
// Every read is positional, so the handle has no file pointer to share: minizip's walk (Read,
// Seek, Tell) and ReadAt run on one thread, the package's, through the buffers, while the
// extraction's workers read the entries' data in large reads at their offsets (ReadDirectAt)
// at the same time, past the buffers. The local headers, strewn over the whole file, are read
// past the buffers too, one small read each: a buffer refilled for each would copy the whole
// archive.
// minizip owns the stream once it has been handed to unzOpen2_64: its close function closes
// the handle and frees the stream.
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
    // Reads up to size bytes at the offset through the buffers (a large read goes straight
    // to the handle), leaving minizip's position alone: the records at the archive's end. Fewer bytes only at the end
    // of the file or on an error. The package's thread.
    size_t ReadAt(ZPOS64_T offset, void* buffer, size_t size);
    // Reads up to size bytes at the offset straight from the handle in one read: the entries'
    // data and local headers. Fewer bytes only at the end of the file or on an error. Any thread, several at
    // once, beside the package's thread.
    size_t ReadDirectAt(ZPOS64_T offset, void* buffer, size_t size) const;
    bool Seek(ZPOS64_T offset, int origin);
    ZPOS64_T Tell() const { return m_position; }
    bool Failed() const { return m_failed; }
    // The file's size, as the offset of its end; false when it cannot be had.
    bool FileSize(ZPOS64_T& size);

private:
    struct Window {
        ZPOS64_T start { 0 };          // file offset of data[0]
        size_t length { 0 };
        unsigned long long lastUse { 0 };
        std::vector<unsigned char> data;
        bool Holds(ZPOS64_T position) const { return position >= start && position < start + length; }
    };

    Window* WindowAt(ZPOS64_T position);
    bool Fill(Window& window, ZPOS64_T position);
    size_t ReadThroughWindows(ZPOS64_T position, unsigned char* out, size_t size);

    HANDLE m_file;
    ZPOS64_T m_position { 0 };        // where minizip reads next
    Window m_windows[2];
    Window* m_pLastUsed { nullptr };  // the one used last, whose lastUse is the highest
    unsigned long long m_useCounter { 0 };
    bool m_failed { false };
};
}  // namespace qel::package
