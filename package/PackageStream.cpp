#include "package/PackageStream.h"

#include <algorithm>
#include <cstring>

#include "win32/errors.h"
#include "win32/files.h"

namespace qel::package {
namespace {
// Large enough that a walk over the central directory reads it in few calls, small enough to
// stay in cache while minizip copies out of it.
constexpr size_t kReadAhead = 128 * 1024;

PackageStream* StreamOf(voidpf stream) { return static_cast<PackageStream*>(stream); }

voidpf ZCALLBACK OpenStream(voidpf, const void* stream, int) { return const_cast<void*>(stream); }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(StreamOf(stream)->Read(buffer, size));
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return StreamOf(stream)->Tell(); }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    return StreamOf(stream)->Seek(offset, origin) ? 0 : -1;
}

int ZCALLBACK CloseStream(voidpf, voidpf stream) {
    delete StreamOf(stream);
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf stream) { return StreamOf(stream)->Failed() ? 1 : 0; }

// A read at the offset that leaves the handle's file pointer alone; got is what arrived, also
// when the read fails part way.
bool ReadPositioned(HANDLE file, ZPOS64_T offset, void* buffer, size_t size, DWORD& got) {
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ReadFile(file, buffer, static_cast<DWORD>(size), &got, &at) != FALSE;
}
}  // namespace

PackageStream::PackageStream(HANDLE file) : m_file(file) {
    for (Window& window : m_windows) window.data.resize(kReadAhead);
}

PackageStream::~PackageStream() { CloseHandle(m_file); }

zlib_filefunc64_def PackageStream::FunctionTable() {
    zlib_filefunc64_def table {};
    table.zopen64_file = OpenStream;
    table.zread_file = ReadStream;
    table.zwrite_file = WriteStream;
    table.ztell64_file = TellStream;
    table.zseek64_file = SeekStream;
    table.zclose_file = CloseStream;
    table.zerror_file = StreamError;
    table.opaque = nullptr;
    return table;
}

size_t PackageStream::Read(void* buffer, size_t size) {
    size_t done = ReadThroughWindows(m_position, static_cast<unsigned char*>(buffer), size);
    m_position += done;
    return done;
}

size_t PackageStream::ReadAt(ZPOS64_T offset, void* buffer, size_t size) {
    if (size >= kReadAhead) return ReadDirectAt(offset, buffer, size);
    return ReadThroughWindows(offset, static_cast<unsigned char*>(buffer), size);
}

size_t PackageStream::ReadDirectAt(ZPOS64_T offset, void* buffer, size_t size) const {
    DWORD got = 0;
    ReadPositioned(m_file, offset, buffer, size, got);
    return got;
}

size_t PackageStream::ReadThroughWindows(ZPOS64_T position, unsigned char* out, size_t size) {
    // Most of minizip's reads are a field of a few bytes in the window it read last.
    if (m_pLastUsed != nullptr && position >= m_pLastUsed->start &&
        position - m_pLastUsed->start + size <= m_pLastUsed->length) {
        std::memcpy(out, m_pLastUsed->data.data() + (position - m_pLastUsed->start), size);
        return size;
    }
    size_t done = 0;
    while (done < size) {
        Window* window = WindowAt(position + done);
        if (window == nullptr) break;
        size_t offset = static_cast<size_t>(position + done - window->start);
        size_t count = std::min(size - done, window->length - offset);
        std::memcpy(out + done, window->data.data() + offset, count);
        done += count;
    }
    return done;
}

// The window that holds the position, refilling the one used longest ago when none does;
// null at the end of the file or on an error.
PackageStream::Window* PackageStream::WindowAt(ZPOS64_T position) {
    Window* chosen = &m_windows[0];
    for (Window& window : m_windows) {
        if (window.Holds(position)) {
            window.lastUse = ++m_useCounter;
            m_pLastUsed = &window;
            return &window;
        }
        if (window.lastUse < chosen->lastUse) chosen = &window;
    }
    if (!Fill(*chosen, position)) return nullptr;
    chosen->lastUse = ++m_useCounter;
    m_pLastUsed = chosen;
    return chosen;
}

// Reads the window anew from the position; false at the end of the file or on error.
bool PackageStream::Fill(Window& window, ZPOS64_T position) {
    window.length = 0;
    window.start = position;
    DWORD got = 0;
    if (!ReadPositioned(m_file, position, window.data.data(), window.data.size(), got)) {
        m_failed = true;
        return false;
    }
    window.length = got;
    return got > 0;
}

bool PackageStream::Seek(ZPOS64_T offset, int origin) {
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = m_position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        if (!FileSize(base)) return false;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return false;
    }
    m_position = base + offset;
    return true;
}

bool PackageStream::FileSize(ZPOS64_T& size) {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(m_file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        m_failed = true;
        return false;
    }
    size = (static_cast<ZPOS64_T>(high) << 32) | low;
    return true;
}
}  // namespace qel::package
