#include "emulator/state_file.h"
