#include <cinttypes>
#include <string_view>

#include "package/Crc32.h"
#include "package/EntryName.h"
#include "package/PackageObject.h"
#include "package/TemporaryName.h"
#include "win32/errors.h"
#include "win32/files.h"

// An entry is written to a new file that has no name yet (or, where the file system has no
// such files, to a temporary file beside its target) and put at the target only once its data
// is complete and its CRC-32 matches: a failure leaves an existing file of that name as it was
// and no file behind. Every file and directory is reached from the base directory's
// descriptor, never through a link below it.

namespace qel::package {
namespace {
bool FitsPath(const std::string& path) { return path.size() < MAX_PATH; }

// A random name taken by something else is stepped over; so many taken in a row is no chance.
constexpr unsigned kNameAttempts = 64;

// The entry's new file. Its directory is held open from the create to the move, so that the
// entry walks there once; it is reached afresh for every entry. A file made without a name is
// named while still open, at the target's name when that is free (one look and one insert in
// the directory, as a file created in place costs), else beside it under a temporary name
// that MoveOver renames over the target, with the checks of any replacement.
class TempFile {
public:
    // How the file came to a name.
    enum class Sealed {
        InPlace,      // at the target's name, which was free, and closed
        Aside,        // beside the target under a name of its own, and closed
        CloseFailed,  // the close failed: the file is taken away again (Why() says why)
        NameFailed,   // it could not be named (Why()): nothing stays of it
        NotOffered,   // files without names cannot be named here: nothing stays of it
    };

    TempFile(const qel::BaseDirectory& base, bool allowUnnamed) : m_base(base), m_bAllowUnnamed(allowUnnamed) {}
    ~TempFile() { Discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates a new file in the directory (empty, or ending in a separator) below the base,
    // never replacing anything. A failure says why in *pReason, when one is given.
    bool Create(CPackage& package, const std::string& directory, DWORD attributes, CPackageReason* pReason) {
        if (!m_base.OpenFolder(directory.c_str(), m_folder)) return Refuse(pReason, directory, LastErrorSentence().c_str());
        // A name of its own must fit whether or not the file needs one: the entry's result
        // does not hang on what the file system offers.
        if (package.m_strBaseDir.size() + directory.size() + kTemporaryNameLength >= MAX_PATH)
            return Refuse(pReason, directory, "no name of its own fits 259 characters");
        if (m_bAllowUnnamed) {
            m_hFile = m_folder.CreateUnnamedFile(attributes);
            if (m_hFile != INVALID_HANDLE_VALUE) {
                m_bUnnamed = true;
                return true;
            }
            if (GetLastError() != ERROR_NOT_SUPPORTED) return Refuse(pReason, directory, LastErrorSentence().c_str());
        }
        bool created = UnderFreshName([&](const std::string& name) {
            m_hFile = m_folder.CreateNewFile(name.c_str(), attributes);
            return m_hFile != INVALID_HANDLE_VALUE;
        });
        return created || Refuse(pReason, directory, LastErrorSentence().c_str());
    }

    HANDLE Handle() const { return m_hFile; }
    const std::string& Why() const { return m_strWhy; }

    // Closes the file, which was written, without naming it: an unnamed one vanishes.
    bool Close() {
        bool closed = CloseHandle(m_hFile) != FALSE;
        m_hFile = INVALID_HANDLE_VALUE;
        return closed;
    }

    // Gives the written file its name and closes it.
    Sealed Seal(const std::string& targetName) {
        if (!m_bUnnamed) return CloseAside();
        if (m_folder.NameUnnamedFile(m_hFile, targetName.c_str())) return CloseInPlace(targetName);
        if (GetLastError() == ERROR_FILE_EXISTS && NameAside()) return CloseAside();
        bool notOffered = GetLastError() == ERROR_NOT_SUPPORTED;
        m_strWhy = LastErrorSentence();
        return notOffered ? Sealed::NotOffered : Sealed::NameFailed;
    }

    // Moves the file, named aside, over the target of that name in its directory.
    bool MoveOver(const std::string& targetName) {
        if (!m_folder.Rename(m_strName.c_str(), targetName.c_str())) return false;
        m_strName.clear();
        return true;
    }

    static bool Refuse(CPackageReason* pReason, const std::string& directory, const char* pszWhy) {
        if (pReason != nullptr)
            pReason->Refuse(EPackageResult::FileFailed, "cannot create a file in %s: %s",
                            directory.empty() ? "the install directory" : directory.c_str(), pszWhy);
        return false;
    }

private:
    // Gives the file a fresh temporary name by tryName, stepping over names already taken;
    // keeps the name it took.
    template <typename TryName>
    bool UnderFreshName(TryName tryName) {
        for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name = TemporaryName();
            if (tryName(name)) {
                m_strName = std::move(name);
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS) return false;
        }
        return false;
    }

    // The target's name is taken: a temporary one beside it.
    bool NameAside() {
        return UnderFreshName([&](const std::string& name) { return m_folder.NameUnnamedFile(m_hFile, name.c_str()); });
    }

    Sealed CloseAside() {
        if (Close()) return Sealed::Aside;
        m_strWhy = LastErrorSentence();
        return Sealed::CloseFailed;
    }

    // The free target holds the new file now. Where the close reports a fault (a file system
    // that reports write errors only then), the name is taken away again: the target stays
    // absent, as it was, and the entry fails as a failed write does.
    Sealed CloseInPlace(const std::string& targetName) {
        if (Close()) return Sealed::InPlace;
        m_strWhy = LastErrorSentence();
        m_folder.Remove(targetName.c_str());
        return Sealed::CloseFailed;
    }

    void Discard() {
        if (m_hFile != INVALID_HANDLE_VALUE) Close();
        if (!m_strName.empty()) m_folder.Remove(m_strName.c_str());
        m_strName.clear();
    }

    const qel::BaseDirectory& m_base;
    bool m_bAllowUnnamed;
    qel::BaseDirectory::Folder m_folder;
    HANDLE m_hFile { INVALID_HANDLE_VALUE };
    bool m_bUnnamed { false };  // made without a name
    std::string m_strName;      // a name of its own in the folder, while it has one
    std::string m_strWhy;       // why Seal failed
};

// Why the copy failed, from the copier's fault or the write's last error.
EPackageResult ExplainCopy(EPackageResult rc, const EntryCopier& copier, const EntryFacts& facts,
                           CPackageReason& reason) {
    if (rc == EPackageResult::WriteFailed)
        return reason.Refuse(rc, "writing it failed: %s", LastErrorSentence().c_str());
    const EntryCopier::CopyFault& fault = copier.LastFault();
    if (fault.bCrcDiffers)
        return reason.Refuse(rc, "CRC-32 mismatch: its data comes to 0x%08" PRIx32 ", the package says 0x%08" PRIx32,
                             fault.nCrc, facts.nCrc);
    return reason.Refuse(rc, "%s", fault.pszWhat);
}

// The entry's data into the file, with the entry's times once it is complete.
EPackageResult CopyEntryData(CPackage& package, EntryCopier& copier, HANDLE file, const tagPackageItem& item,
                             const EntryFacts& facts, CPackageReason& reason) {
    EntryData data;
    data.nOffset = facts.nDataOffset;
    data.nCompressedSize = facts.nCompressedSize;
    data.nUncompressedSize = facts.nUncompressedSize;
    data.nCrc = facts.nCrc;
    data.bDeflated = facts.nMethod == Z_DEFLATED;
    EPackageResult rc = copier.Copy(*package.m_pStream, data, file);
    if (rc != EPackageResult::Ok) return ExplainCopy(rc, copier, facts, reason);
    SetFileTime(file, &item.ftCreationTime, &item.ftAccessTime, &item.ftWriteTime);
    return rc;
}

EPackageResult RefuseLongPath(CPackageReason& reason) {
    return reason.Refuse(EPackageResult::FileFailed, "its path in the install directory is longer than 259 characters");
}

EPackageResult ExtractDirectory(CPackage& package, const std::string& name, CPackageReason& reason) {
    if (!FitsPath(package.m_strBaseDir + name)) return RefuseLongPath(reason);
    return CreatePackageDirectories(package, name, reason) ? EPackageResult::Ok : EPackageResult::FileFailed;
}

// What stands at the target when it cannot be replaced.
EPackageResult RefuseTarget(const qel::BaseDirectory& base, const std::string& target, CPackageReason& reason) {
    DWORD attributes = base.GetAttributes(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return reason.Refuse(EPackageResult::FileFailed, "a directory is in the way at %s", target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return reason.Refuse(EPackageResult::FileFailed, "a read-only file is in the way at %s", target.c_str());
    return reason.Refuse(EPackageResult::FileFailed, "cannot replace %s: %s", target.c_str(),
                         LastErrorSentence().c_str());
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

// Why TargetCouldBeMade says no: the link or file on the way, or what stands at the target.
EPackageResult RefuseUnmakeableTarget(const qel::BaseDirectory& base, const std::string& target,
                                      CPackageReason& reason) {
    for (size_t length : DirectoryPrefixLengths(target.substr(0, DirectoryPartLength(target)))) {
        std::string prefix = target.substr(0, length);
        DWORD attributes = base.GetAttributes(prefix.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        return reason.Refuse(EPackageResult::FileFailed, "a %s is in the way at %s",
                             (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "link" : "file", prefix.c_str());
    }
    return RefuseTarget(base, target, reason);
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
EPackageResult DataUnreadable(const EntryFacts& facts, CPackageReason& reason) {
    if (facts.bEncrypted) return reason.Refuse(EPackageResult::Encrypted, "it is encrypted, and no password is given");
    if (facts.nMethod != 0 && facts.nMethod != Z_DEFLATED)
        return reason.Refuse(EPackageResult::InflateFailed, "its compression method %d is not supported",
                             facts.nMethod);
    return EPackageResult::Ok;
}

// The entry's file written, stamped and put at its name. namingRefused: the file was made
// without a name, which cannot be given here; nothing stays of it, and no reason is set.
EPackageResult WriteEntryFile(CPackage& package, EntryCopier& copier, const std::string& name,
                              const tagPackageItem& item, const EntryFacts& facts, bool allowUnnamed,
                              bool& namingRefused, CPackageReason& reason) {
    namingRefused = false;
    size_t directoryLength = DirectoryPartLength(name);
    std::string directory = name.substr(0, directoryLength);
    std::string leaf = name.substr(directoryLength);
    TempFile temp(package.m_BaseDir, allowUnnamed);
    DWORD attributes = item.dwAttributes & ~FILE_ATTRIBUTE_DIRECTORY;
    // A large entry's aligned pieces go around the page cache: a new gigabyte of cached pages
    // costs its writer more than the disk does.
    if (copier.Pipelines(facts.nUncompressedSize)) attributes |= FILE_FLAG_NO_BUFFERING;
    // Mostly the entry's directories are there already: they are made, and the file tried
    // again, only when it cannot be created at first (so only the second try gives a reason).
    if (!temp.Create(package, directory, attributes, nullptr) &&
        (!CreatePackageDirectories(package, directory, reason) || !temp.Create(package, directory, attributes, &reason)))
        return EPackageResult::FileFailed;
    EPackageResult rc = CopyEntryData(package, copier, temp.Handle(), item, facts, reason);
    if (rc == EPackageResult::Ok && facts.dwExecuteBits != 0 &&
        !qel::AddExecuteBits(temp.Handle(), facts.dwExecuteBits))
        rc = reason.Refuse(EPackageResult::WriteFailed, "cannot set its execute bits: %s", LastErrorSentence().c_str());
    if (rc != EPackageResult::Ok) temp.Close();
    if (rc == EPackageResult::Ok) {
        switch (temp.Seal(leaf)) {
        case TempFile::Sealed::InPlace:
            return EPackageResult::Ok;
        case TempFile::Sealed::Aside:
            break;
        case TempFile::Sealed::CloseFailed:
            rc = reason.Refuse(EPackageResult::WriteFailed, "writing it failed: %s", temp.Why().c_str());
            break;
        case TempFile::Sealed::NameFailed:
            TempFile::Refuse(&reason, directory, temp.Why().c_str());
            return EPackageResult::FileFailed;
        case TempFile::Sealed::NotOffered:
            namingRefused = true;
            return EPackageResult::FileFailed;
        }
    }
    if (rc != EPackageResult::Ok) {
        if (TargetReplaceable(package.m_BaseDir, name)) return rc;
        // The target's refusal is the answer that counts, so it replaces the copy's reason.
        reason.Clear();
        return RefuseTarget(package.m_BaseDir, name, reason);
    }
    if (temp.MoveOver(leaf)) return EPackageResult::Ok;
    if (ReadOnlyTargetHoldsEntry(package, copier, name, facts)) return EPackageResult::Ok;
    return RefuseTarget(package.m_BaseDir, name, reason);
}

// An entry whose data cannot be read fails as one whose copy failed: the refusal of its
// target, where there is one, is the answer that counts.
EPackageResult ExtractFile(CPackage& package, EntryCopier& copier, const std::string& name, const tagPackageItem& item,
                           const EntryFacts& facts, CPackageReason& reason) {
    size_t directoryLength = DirectoryPartLength(name);
    if (directoryLength == name.size()) return reason.Refuse(EPackageResult::FileFailed, "its name has no file name");
    // The names written aside are kept for the extraction, which clears them away as its own.
    if (IsTemporaryName(std::string_view(name).substr(directoryLength)))
        return reason.Refuse(EPackageResult::FileFailed, "its name is one the installation keeps for its own files");
    if (!FitsPath(package.m_strBaseDir + name)) return RefuseLongPath(reason);
    if (!OpenPackageBase(package))
        return reason.Refuse(EPackageResult::FileFailed, "cannot open the install directory: %s",
                             LastErrorSentence().c_str());
    CPackageReason unreadableReason;
    if (EPackageResult unreadable = DataUnreadable(facts, unreadableReason); unreadable != EPackageResult::Ok) {
        if (!TargetCouldBeMade(package.m_BaseDir, name)) return RefuseUnmakeableTarget(package.m_BaseDir, name, reason);
        return reason.Refuse(unreadable, "%s", unreadableReason.c_str());
    }
    bool namingRefused = false;
    EPackageResult rc = WriteEntryFile(package, copier, name, item, facts, true, namingRefused, reason);
    // Where a file without a name cannot be named, the entry is written again as a named file.
    if (namingRefused) rc = WriteEntryFile(package, copier, name, item, facts, false, namingRefused, reason);
    return rc;
}
}  // namespace

EPackageResult ExtractEntry(CPackage& package, int index, const char* name, CPackageReason& reason) {
    tagPackageItem item {};
    EntryFacts facts {};
    EPackageResult rc = DescribeEntry(package, index, item, facts, &reason);
    if (rc != EPackageResult::Ok) return rc;
    if (!PositionOn(package, index))
        return reason.Refuse(EPackageResult::Corrupt, "the central directory is damaged at this entry");
    if (!package.m_pCopier) package.m_pCopier = std::make_unique<EntryCopier>();
    return ExtractDescribedEntry(package, *package.m_pCopier, item, facts, name, reason);
}

EPackageResult ExtractDescribedEntry(CPackage& package, EntryCopier& copier, const tagPackageItem& item,
                                     const EntryFacts& facts, const char* name, CPackageReason& reason) {
    std::string relative(name);
    bool directory = (item.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!package.m_bBaseDirUsable)
        return reason.Refuse(EPackageResult::FileFailed, "the install directory's path is longer than 259 characters");
    if (facts.bNameRefused) return reason.Refuse(EPackageResult::FileFailed, "%s", facts.pszNameRefusal);
    if (!FitsPath(relative)) return reason.Refuse(EPackageResult::FileFailed, "its name is longer than 259 characters");
    // Archivers that add a directory as "." write a first entry "./": the base itself. So is a
    // directory whose name the cleaning emptied ("/", "a/../").
    if (directory && (relative.empty() || NamesTheBase(relative)))
        return ExtractDirectory(package, std::string(), reason);
    if (const char* pszRefusal = ContainedNameRefusal(relative))
        return reason.Refuse(EPackageResult::FileFailed, "%s", pszRefusal);
    if (directory) return ExtractDirectory(package, relative, reason);
    return ExtractFile(package, copier, relative, item, facts, reason);
}
}  // namespace qel::package
