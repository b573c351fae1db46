#include <string_view>

#include "package/Crc32.h"
#include "package/EntryName.h"
#include "package/PackageObject.h"
#include "package/TemporaryName.h"
#include "win32/errors.h"
#include "win32/files.h"

// An entry is written to a temporary file beside its target and moved over the target only
// once its data is complete and its CRC-32 matches: a failure leaves an existing file of that
// name as it was and no temporary file behind. Every file and directory is reached from the
// base directory's descriptor, never through a link below it.

namespace qel::package {
namespace {
bool FitsPath(const std::string& path) { return path.size() < MAX_PATH; }

// A random name taken by something else is stepped over; so many taken in a row is no chance.
constexpr unsigned kNameAttempts = 64;

class TempFile {
public:
    explicit TempFile(const qel::BaseDirectory& base) : m_base(base) {}
    ~TempFile() { Discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates a new file in the directory (empty, or ending in a separator) below the base,
    // never replacing anything.
    bool Create(CPackage& package, const std::string& directory, DWORD attributes) {
        for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string path = directory + TemporaryName();
            if (!FitsPath(package.m_strBaseDir + path)) return false;
            m_hFile = m_base.CreateNewFile(path.c_str(), attributes);
            if (m_hFile != INVALID_HANDLE_VALUE) {
                m_strPath = path;
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) return false;
        }
        return false;
    }

    HANDLE Handle() const { return m_hFile; }

    bool Close() {
        bool closed = CloseHandle(m_hFile) != FALSE;
        m_hFile = INVALID_HANDLE_VALUE;
        return closed;
    }

    bool MoveOver(const std::string& target) {
        if (!m_base.Rename(m_strPath.c_str(), target.c_str())) return false;
        m_strPath.clear();
        return true;
    }

private:
    void Discard() {
        if (m_hFile != INVALID_HANDLE_VALUE) Close();
        if (m_strPath.empty()) return;
        m_base.Remove(m_strPath.c_str());
        m_strPath.clear();
    }

    const qel::BaseDirectory& m_base;
    HANDLE m_hFile { INVALID_HANDLE_VALUE };
    std::string m_strPath;  // below the base
};

// The entry's data into the file, with the entry's times once it is complete.
EPackageResult CopyEntryData(CPackage& package, EntryCopier& copier, HANDLE file, const tagPackageItem& item,
                             const EntryFacts& facts) {
    EntryData data;
    data.nOffset = facts.nDataOffset;
    data.nCompressedSize = facts.nCompressedSize;
    data.nUncompressedSize = facts.nUncompressedSize;
    data.nCrc = facts.nCrc;
    data.bDeflated = facts.nMethod == Z_DEFLATED;
    EPackageResult rc = copier.Copy(*package.m_pStream, data, file);
    if (rc == EPackageResult::Ok) SetFileTime(file, &item.ftCreationTime, &item.ftAccessTime, &item.ftWriteTime);
    return rc;
}

EPackageResult ExtractDirectory(CPackage& package, const std::string& name) {
    if (!FitsPath(package.m_strBaseDir + name)) return EPackageResult::FileFailed;
    return CreatePackageDirectories(package, name) ? EPackageResult::Ok : EPackageResult::FileFailed;
}

// An existing target that is read-only or a directory is never replaced. The move refuses
// such a target itself, so this is asked only after a failed copy, where the refusal of the
// target is the answer that counts.
bool TargetReplaceable(const qel::BaseDirectory& base, const std::string& target) {
    DWORD attributes = base.GetAttributes(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Whether the target could be written, looked at without making anything: each directory on
// its way is one or is missing (anything else there, a link too, fails the walk), and the
// target is replaceable.
bool TargetCouldBeMade(const qel::BaseDirectory& base, const std::string& target) {
    for (size_t length : DirectoryPrefixLengths(target.substr(0, DirectoryPartLength(target)))) {
        DWORD attributes = base.GetAttributes(target.substr(0, length).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return true;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    }
    return TargetReplaceable(base, target);
}

// Whether an existing read-only target holds the entry already (same size and CRC-32): it is
// left as it is and counts as extracted, so that a package with a read-only file can be
// installed again.
bool ReadOnlyTargetHoldsEntry(CPackage& package, EntryCopier& copier, const std::string& target,
                              const EntryFacts& facts) {
    DWORD attributes = package.m_BaseDir.GetAttributes(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return false;
    HANDLE file = package.m_BaseDir.OpenFile(target.c_str());
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    bool same = low != INVALID_FILE_SIZE && size == facts.nUncompressedSize;
    uint32_t crc = 0;
    unsigned char* buffer = copier.Scratch();
    for (DWORD got = 1; same && got > 0;) {
        if (!ReadFile(file, buffer, static_cast<DWORD>(EntryCopier::kWriteBufferSize), &got, nullptr)) same = false;
        crc = Crc32(crc, buffer, got);
    }
    CloseHandle(file);
    return same && crc == facts.nCrc;
}

// Why the entry's data cannot be read at all, or Ok when it can.
EPackageResult DataUnreadable(const EntryFacts& facts) {
    if (facts.bEncrypted) return EPackageResult::Encrypted;
    if (facts.nMethod != 0 && facts.nMethod != Z_DEFLATED) return EPackageResult::InflateFailed;
    return EPackageResult::Ok;
}

// An entry whose data cannot be read fails as one whose copy failed: the refusal of its
// target, where there is one, is the answer that counts.
EPackageResult ExtractFile(CPackage& package, EntryCopier& copier, const std::string& name, const tagPackageItem& item,
                           const EntryFacts& facts) {
    size_t directoryLength = DirectoryPartLength(name);
    if (directoryLength == name.size()) return EPackageResult::FileFailed;
    // The names written aside are kept for the extraction, which clears them away as its own.
    if (IsTemporaryName(std::string_view(name).substr(directoryLength))) return EPackageResult::FileFailed;
    std::string directory = name.substr(0, directoryLength);
    if (!FitsPath(package.m_strBaseDir + name)) return EPackageResult::FileFailed;
    if (!OpenPackageBase(package)) return EPackageResult::FileFailed;
    if (EPackageResult unreadable = DataUnreadable(facts); unreadable != EPackageResult::Ok)
        return TargetCouldBeMade(package.m_BaseDir, name) ? unreadable : EPackageResult::FileFailed;
    TempFile temp(package.m_BaseDir);
    DWORD attributes = item.dwAttributes & ~FILE_ATTRIBUTE_DIRECTORY;
    // A large entry's aligned pieces go around the page cache: a new gigabyte of cached pages
    // costs its writer more than the disk does.
    if (copier.Pipelines(facts.nUncompressedSize)) attributes |= FILE_FLAG_NO_BUFFERING;
    // Mostly the entry's directories are there already: they are made, and the file tried
    // again, only when it cannot be created at first.
    if (!temp.Create(package, directory, attributes) &&
        (!CreatePackageDirectories(package, directory) || !temp.Create(package, directory, attributes)))
        return EPackageResult::FileFailed;
    EPackageResult rc = CopyEntryData(package, copier, temp.Handle(), item, facts);
    if (rc == EPackageResult::Ok && facts.dwExecuteBits != 0 &&
        !qel::AddExecuteBits(temp.Handle(), facts.dwExecuteBits))
        rc = EPackageResult::WriteFailed;
    if (!temp.Close() && rc == EPackageResult::Ok) rc = EPackageResult::WriteFailed;
    if (rc != EPackageResult::Ok) return TargetReplaceable(package.m_BaseDir, name) ? rc : EPackageResult::FileFailed;
    if (temp.MoveOver(name)) return EPackageResult::Ok;
    return ReadOnlyTargetHoldsEntry(package, copier, name, facts) ? EPackageResult::Ok : EPackageResult::FileFailed;
}
}  // namespace

EPackageResult ExtractEntry(CPackage& package, int index, const char* name) {
    tagPackageItem item {};
    EntryFacts facts {};
    EPackageResult rc = DescribeEntry(package, index, item, facts);
    if (rc != EPackageResult::Ok) return rc;
    if (!PositionOn(package, index)) return EPackageResult::Corrupt;
    if (!package.m_pCopier) package.m_pCopier = std::make_unique<EntryCopier>();
    return ExtractDescribedEntry(package, *package.m_pCopier, item, facts, name);
}

EPackageResult ExtractDescribedEntry(CPackage& package, EntryCopier& copier, const tagPackageItem& item,
                                     const EntryFacts& facts, const char* name) {
    std::string relative(name);
    bool directory = (item.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!package.m_bBaseDirUsable || facts.bNameRefused || !FitsPath(relative)) return EPackageResult::FileFailed;
    // Archivers that add a directory as "." write a first entry "./": the base itself. So is a
    // directory whose name the cleaning emptied ("/", "a/../").
    if (directory && (relative.empty() || NamesTheBase(relative))) return ExtractDirectory(package, std::string());
    if (!IsContainedName(relative)) return EPackageResult::FileFailed;
    if (directory) return ExtractDirectory(package, relative);
    return ExtractFile(package, copier, relative, item, facts);
}
}  // namespace qel::package
