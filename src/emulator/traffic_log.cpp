#include "emulator/traffic_log.h"
