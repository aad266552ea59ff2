#include "frame/sysop_keys.h"

void HandleSysopKey(Door&, uint16_t) {}
