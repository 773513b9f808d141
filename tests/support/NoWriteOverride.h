// Makes folder permissions count for the calling thread while it lives, also
// when the tests run as root: the thread's effective capabilities lose
// CAP_DAC_OVERRIDE (root writes anywhere through it) and get it back at the
// end. A folder with mode 0555 then refuses new files as it does for a user.
// NoReadOverride also takes CAP_DAC_READ_SEARCH, so that a file with mode 0000
// cannot be read either.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace taleron::testing {

class NoWriteOverride {
public:
    explicit NoWriteOverride(__u32 dropped = 1u << CAP_DAC_OVERRIDE) {
        if (::syscall(SYS_capget, &header_, data_) != 0) return;
        saved_ = data_[0].effective;
        data_[0].effective &= ~dropped;
        changed_ = ::syscall(SYS_capset, &header_, data_) == 0;
    }
    ~NoWriteOverride() {
        if (!changed_) return;
        data_[0].effective = saved_;
        ::syscall(SYS_capset, &header_, data_);
    }
    NoWriteOverride(const NoWriteOverride&) = delete;
    NoWriteOverride& operator=(const NoWriteOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    __u32 saved_ = 0;
    bool changed_ = false;
};

class NoReadOverride : public NoWriteOverride {
public:
    NoReadOverride() : NoWriteOverride((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH)) {}
};

}  // namespace taleron::testing
