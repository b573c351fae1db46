// Visibility of the platform's public names. Everything is built with -fvisibility=hidden;
// what a module or a host calls carries QEL_API.
#pragma once

#define QEL_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define QEL_EXTERN_C extern "C"
#else
#define QEL_EXTERN_C
#endif

// A Win32 stand-in function: C linkage under its Win32 name, exported.
#define WINBASEAPI QEL_EXTERN_C QEL_API
