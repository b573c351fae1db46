// What an operation of the extraction layer answers: Ok, or why it failed. The values are
// those the tool qel-extract prints.
#pragma once

enum class EPackageResult : int {
    Ok = 0,
    FileFailed = 0x200,         // the target cannot be created, or its name is refused
    WriteFailed = 0x400,        // writing the target failed
    Corrupt = 0x700,            // the local header disagrees with the central directory
    ReadFailed = 0x800,         // the local extra field cannot be read
    Encrypted = 0x1000,         // the entry is encrypted
    BadArguments = 0x10000,     // null handle or pointer, or index out of range
    InflateFailed = 0x5000000,  // the entry's data cannot be read, inflated or verified
};
