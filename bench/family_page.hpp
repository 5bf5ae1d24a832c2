#pragma once
// One page of the module list: a module of every family, all at the line's rate, as the Run display
// and the gateway benches sweep it.
inline constexpr const char* kFamilyPage =
    "model=6831 address=0x01 range=0x0E alarm=latch\n"
    "model=6832 address=0x0A range=0x08 alarm=momentary\n"
    "model=6833 address=0x20 range=0x20 checksum=on\n"
    "model=6834D address=0x34\n"
    "model=6836 address=0x36\n"
    "model=6837 address=0x37 range=0x08 mask=0x0F\n"
    "model=6838 address=0x38 range=0x0F checksum=on\n"
    "model=6841 address=0x41\n"
    "model=6844 address=0x44 checksum=on\n"
    "model=6870 address=0x70 do=0x81\n"
    "model=6872 address=0x72 di=0x0F\n"
    "model=6876 address=0x76 do=0x0F0F\n"
    "model=6878 address=0x78 do=0x05\n"
    "model=6890 address=0x90\n"
    "model=7800 address=0xC8 slot0=7837\n"
    "model=7800 address=0xC9 slot0=7844\n";
