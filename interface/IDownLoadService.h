// The download module's interface for a lobby: the one header a host includes.
//
//   void* p = CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService);
//   IDownLoadService* service = static_cast<IDownLoadService*>(p);   // null when refused
//   service->AddDownLoadRequest(userData, &request);                 // on the UI thread
//   service->Release();
//
// Load libqelTransfers.so with dlopen and find CreateDownLoadServiceQel by that plain name.
// Every call of the service runs on the lobby's UI thread, whose message loop then runs the
// module's window. When a game package is installed, the lobby's main window receives
// WM_DOWNLOAD_FINISH with the request's wKindID in wParam.
#pragma once

#include "interface/DownLoadRequest.h"
#include "interface/UnknownEx.h"
#include "win32/types.h"

// {E0B37184-6FBE-44AC-A483-ABA6899B33D4}
inline constexpr GUID IID_IDownLoadService = {0xE0B37184, 0x6FBE, 0x44AC, {0xA4, 0x83, 0xAB, 0xA6, 0x89, 0x9B, 0x33, 0xD4}};
inline constexpr DWORD VER_IDownLoadService = INTERFACE_VERSION(1, 3, 1, 0);

// {B339B588-D328-4482-96DE-C412DD7881EC}: asked of the lobby's sink object.
inline constexpr GUID IID_IDownLoadServiceSink = {0xB339B588, 0xD328, 0x4482, {0x96, 0xDE, 0xC4, 0x12, 0xDD, 0x78, 0x81, 0xEC}};
inline constexpr DWORD VER_IDownLoadServiceSink = INTERFACE_VERSION(1, 1, 1, 0);

// Posted to the lobby's main window after a game package was installed; wParam is wKindID.
#define WM_DOWNLOAD_FINISH (0x0400 + 100)

// The lobby's sink. The module asks for it and stores it but never calls it, so it has no
// operations of its own here.
struct IDownLoadServiceSink : public IUnknownEx {};

struct IDownLoadService : public IUnknownEx {
    // Always 0.
    virtual int32_t STDMETHODCALLTYPE GetDownLoadMissionCount() = 0;
    // Stores pIUnknownEx's IDownLoadServiceSink (null clears it); true when one is stored.
    virtual bool STDMETHODCALLTYPE SetDownLoadServiceSink(IUnknownEx* pIUnknownEx) = 0;
    // Shows the progress window and starts the transfer; a third request while two run is
    // dropped. Always returns 0. The record is copied; the caller may reuse it at once.
    virtual int32_t STDMETHODCALLTYPE AddDownLoadRequest(DWORD dwUserData, tagDownLoadRequest* pDownLoadRequest) = 0;
    // Reads the skin files again; the window shows them at its next paint. Always true.
    virtual bool STDMETHODCALLTYPE ReloadSkin() = 0;
};

// The module's one export.
extern "C" typedef void* (*PFN_CreateDownLoadServiceQel)(const GUID& Guid, DWORD dwInterfaceVer);
extern "C" __attribute__((visibility("default"))) void* CreateDownLoadServiceQel(const GUID& Guid, DWORD dwInterfaceVer);
