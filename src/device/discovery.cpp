#include "device/discovery.h"
