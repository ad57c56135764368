#include "device/device_change.h"
