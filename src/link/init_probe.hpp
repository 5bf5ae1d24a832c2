#pragma once
// The probe of address 00. A module in its INIT* state answers there without checksum whatever its
// own settings say; one whose settings cannot tell is asked to switch its checksum on, which only a
// module in INIT* state accepts, and an accepted change is undone at once. The same sequence serves
// the ordinary modules, the four-channel output module (its channel-0 read) and the base unit.
#include "link/repeat.hpp"

// The configuration a probe of address 00 found.
struct InitProbe {
    int address = 0;     // the address the module is configured for
    int range_code = 0;  // TT (a four-channel output module: channel 0's range; a base unit: none, 0)
    int baud_code = 0;   // CC
    int format = 0;      // FF
    int init = 0;        // 1: the module is in its INIT* state (answers only at 00)
    int checksum = 0;    // the flag the module answered the configuration read with
};

// What differs between the kinds of module: the configuration read and the length of its reply
// ("!" then two-digit pairs, the format byte last, the baud code before it).
struct InitProbeForm {
    const char* read_body;  // "2", or "20" for channel 0 of the four-channel output module
    int reply_length;       // 9: address, range, baud, format; 7 for a base unit: address, baud, format
    bool even_baud_digit;   // the base unit: a baud digit outside "3".."A" goes out as "6" in the change
};

constexpr InitProbeForm kModuleProbe{"2", 9, false};
constexpr InitProbeForm kOutputModuleProbe{"20", 9, false};
constexpr InitProbeForm kBaseUnitProbe{"2", 7, true};

// The undo of an accepted change and the re-read after it are repeated until the module answers
// again: it is silent while it writes its EEPROM (tens of milliseconds). Each try costs one time-out
// at most and 20 delay units; twenty give a module well over a second at any count the search uses.
constexpr int kProbeRepeatTries = 20;
constexpr int kProbePauseUnits = 20;
constexpr RepeatPlan kProbeRepeat{kProbeRepeatTries, kProbePauseUnits};

// 1 with the module's configuration and its state, 0 when none was identified (CommStatus says why:
// 1 no reply, 3 a reply of the wrong form). A module that stops answering in the middle is given up
// after kProbeRepeatTries, with the no-answer report. Every command goes to address 00 with the
// checksum flag it needs; the caller's flag is back afterwards.
int probe_init_at_00(const InitProbeForm& form, InitProbe& out);
