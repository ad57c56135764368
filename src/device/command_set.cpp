#include "device/command_set.h"
