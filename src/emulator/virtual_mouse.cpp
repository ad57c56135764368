#include "emulator/virtual_mouse.h"
