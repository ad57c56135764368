#pragma once
// A device link and command set over the scripted fake backend, connected to kMousePath.

#include "device/command_set.h"
#include "device/connection.h"
#include "device/counting_sleeper.h"
#include "device/device_link.h"
#include "device/fake_hid_backend.h"

namespace tq58n::device::testing {

inline constexpr const char* kMousePath = "\\\\?\\hid#vid_0c45&pid_7040&mi_00#7&1a2b&0&0000";

struct FakeLink {
    FakeLink() { connection.setDevicePath(kMousePath); }

    FakeHidBackend backend;
    CountingSleeper sleeper;
    DeviceLink link{backend, sleeper};
    Connection connection;
    CommandSet commands{link, connection};
};

}  // namespace tq58n::device::testing
