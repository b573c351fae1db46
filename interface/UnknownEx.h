// IUnknownEx, the root of every interface that crosses the module boundary, with interface
// identifiers compared byte for byte and the version-word acceptance rule. An object is asked
// for an interface by identifier and version and ended with Release; there is no reference
// count. Pure functions here may run on any thread.
#pragma once

#include <cstring>

#include "win32/types.h"

// A version word: product, major, minor, build, most significant byte first.
#define INTERFACE_VERSION(product, major, minor, build) \
    ((DWORD)((((DWORD)(BYTE)(product)) << 24) | (((DWORD)(BYTE)(major)) << 16) | (((DWORD)(BYTE)(minor)) << 8) | ((DWORD)(BYTE)(build))))
#define GetProductVer(version) ((BYTE)(((DWORD)(version)) >> 24))
#define GetMainVer(version) ((BYTE)(((DWORD)(version)) >> 16))
#define GetSubVer(version) ((BYTE)(((DWORD)(version)) >> 8))
#define GetBuildVer(version) ((BYTE)(version))

// {92D87E91-5A5B-4A45-8CFD-382FE6B32B0B}
inline constexpr GUID IID_IUnknownEx = {0x92D87E91, 0x5A5B, 0x4A45, {0x8C, 0xFD, 0x38, 0x2F, 0xE6, 0xB3, 0x2B, 0x0B}};
inline constexpr DWORD VER_IUnknownEx = INTERFACE_VERSION(1, 1, 1, 0);

struct IUnknownEx {
    // Whether the object behind the interface is a valid, live object.
    virtual bool STDMETHODCALLTYPE IsValid() = 0;
    // Ends the object; no pointer obtained from it may be used afterwards.
    virtual bool STDMETHODCALLTYPE Release() = 0;
    // The asked interface when the object implements it at a version that accepts dwQueryVer.
    virtual void* STDMETHODCALLTYPE QueryInterface(const IID& Guid, DWORD dwQueryVer) = 0;
};

// Identifiers are equal exactly when all 16 bytes are.
inline bool IsEqualInterfaceId(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Product and major must match; the asked minor must not exceed the implemented one; the
// build byte is not compared.
inline bool InterfaceVersionAccepted(DWORD askedVersion, BYTE product, BYTE major, BYTE minor) {
    return GetProductVer(askedVersion) == product && GetMainVer(askedVersion) == major && GetSubVer(askedVersion) <= minor;
}
