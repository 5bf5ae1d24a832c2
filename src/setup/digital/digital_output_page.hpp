#pragma once
// The digital modules' "Output data" page.
#include "setup/digital/digital_members.hpp"

// One output switched at a time, from the bytes the screen read last.
void edit_digital_output_page(int address, const DigitalMember& member, DigitalData& data);
