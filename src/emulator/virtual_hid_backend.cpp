#include "emulator/virtual_hid_backend.h"
