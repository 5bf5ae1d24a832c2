#pragma once
// The pick-list fields of the setup pages: one table of lists by field kind and model (box, items, the
// index a value shows at, the value an index stores), run by the one pick list of the shell.
#include "model/codecs/all.hpp"
#include "model/module_table.hpp"
#include "shell/field_page.hpp"
#include "shell/toolkit.hpp"

// Field kinds of the lists held here; the family lists (RTD, output, eight-channel, display, logger)
// come with their programs.
namespace pick {
constexpr int DataFormat = 1;
constexpr int Baud = 2;
constexpr int Checksum = 3;
constexpr int Range = 4;
constexpr int YesNo = 5;        // into the caller's flag
constexpr int SecondYesNo = 6;  // the same, a second flag with its own box
constexpr int AlarmMode = 7;
constexpr int ChannelFormat = 9;  // data format of the eight-channel modules (the 6833's four formats)
constexpr int RtdRange = 10;
constexpr int OutputRange = 11;  // 0x30..0x32 of the working copy's range_code
constexpr int Range6837 = 12;    // the eight-channel modules' ranges and integration times
constexpr int Integration6837 = 13;
constexpr int DisplayRange = 14;  // the 6834D's input ranges
constexpr int GateTime = 16;
constexpr int GateLevel = 17;
constexpr int Range6838 = 18;
constexpr int Integration6838 = 19;
constexpr int CounterAlarm = 22;  // one bit of the caller's flags
constexpr int SlotRange = 100;    // a base-unit slot's range, by the card in it
constexpr int SlotFormat = 101;
constexpr int SlotIntegration = 102;  // an input slot of the base unit
constexpr int SlewRate = 103;         // 6841, a 6844 channel, a 7844 card's channel
constexpr int BaseBaud = 104;
}  // namespace pick

// What a list stores into beside the working copy.
struct PickContext {
    int* flag = nullptr;  // kinds 5, 6 and 22
    int bit = 0;          // kind 22: the bit of *flag
    int slot = 0;         // kinds 100 to 103: the base unit's slot
    int channel = 0;      // kinds 100 and 103: the output channel of a 6844 or of a 7844 card
};

constexpr ModelCode kAnyModel = 0;

struct PickListRow {
    int kind;
    ModelCode model;  // kAnyModel: every model without a row of its own
    BoxLook box;
    TextList items;  // empty: the field has no list for this model
    int (*index_of)(const ModuleRecord& copy, const PickContext& context);
    void (*store)(ModuleRecord& copy, int index, const PickContext& context);
    bool needs_init = false;  // only with the INIT* terminal grounded
    // Set where the items follow the record (the slew rates by the output's range); empty: no list.
    TextList (*items_of)(const ModuleRecord& copy, const PickContext& context) = nullptr;
    BoxLook (*box_at)(const PickContext& context) = nullptr;  // a box that moves with the slot
    // A box that moves with the slot and differs by what the record holds there (the card).
    BoxLook (*box_of)(const ModuleRecord& copy, const PickContext& context) = nullptr;
};

// The row of a kind for a model; null when the kind has none here.
const PickListRow* find_pick_row(int kind, ModelCode model);

// Opens the list of a field kind over the working copy (its model chooses the row). The INIT* rule
// first where the row asks for it. 1 when a choice was stored, 0 otherwise.
int open_pick_list(ModuleRecord& copy, int kind, const PickContext& context = {});

// Waits on a pick-list field with the cursor on: Enter opens the list and gives 1, Right or Down 1,
// Up or Left 0, Esc -1; other keys are ignored.
int pick_field_key(ModuleRecord& copy, int kind, const PickContext& context = {});

// pick_field_key as a field page's move: Next, Previous, or Leave after Esc.
FieldMove pick_field_move(ModuleRecord& copy, int kind, const PickContext& context = {});

// The INIT* rule: true when the working copy's module answers at 00; else two bells and the notice.
bool init_terminal_grounded(const ModuleRecord& copy);

// The generic list: `count` items in a box, from `start`. 1 with the index in `result` after Enter,
// 0 after Esc.
int pick_from_list(int start, int& result, int count, const char* const* items, const BoxLook& box);
