// A seccomp filter that makes chosen system calls fail with an errno of the test's choosing,
// for the calling process (and what it starts) from then on, as an older kernel, a file system
// without a feature or a sandbox would answer; every other call passes. A refusal may ask
// that one argument, masked, has a value (the flags of an open, say). Header-only, so that the
// fault launcher can use it without the test libraries.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qeltest {
struct SyscallRefusal {
    long number;              // SYS_...
    int err;                  // what the call answers
    int argument { -1 };      // -1: refused whatever its arguments
    uint32_t mask { 0 };      // the argument's low 32 bits, masked,
    uint32_t value { 0 };     // must be this for the call to be refused
};

// Installs the filter; false when the kernel refuses it.
inline bool RefuseSyscalls(const std::vector<SyscallRefusal>& refusals) {
    constexpr uint32_t kNumber = offsetof(seccomp_data, nr);
    std::vector<sock_filter> program {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    for (const SyscallRefusal& refusal : refusals) {
        sock_filter refuse = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(refusal.err));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNumber));
        if (refusal.argument < 0) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(refusal.number), 0, 1));
            program.push_back(refuse);
            continue;
        }
        // The low half of the argument (little-endian), masked, against the value.
        uint32_t argument = offsetof(seccomp_data, args) + 8 * static_cast<uint32_t>(refusal.argument);
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(refusal.number), 0, 4));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument));
        program.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, refusal.mask));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, refusal.value, 0, 1));
        program.push_back(refuse);
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter { static_cast<unsigned short>(program.size()), program.data() };
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
}  // namespace qeltest
