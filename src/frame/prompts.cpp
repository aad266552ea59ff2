#include "frame/prompts.h"

void PressEnter(Door&) {}
void PressEnterOrExit(Door&) {}
void ShowFile(Door&, std::string&, int16_t, int16_t) {}
void ShowTopTen(Door&, std::string) {}
