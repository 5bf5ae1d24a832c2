/*
 * Lets the user choose a setting from a pop-up list and puts the choice into a module record. Each
 * row of kPickLists ties a kind of list and a model to a box, the items and two functions: one
 * turns the stored value into a list index, the other turns the chosen index back into the value.
 * open_pick_list finds the row, settles items and box, runs the list and stores the choice.
 * pick_field_key and pick_field_move put the keys of a form field around it. The store functions
 * change just the record, or the flag behind the context.
 */
#include "setup/common/pick_lists.hpp"

#include <iterator>

#include "link/base_unit_commands.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "setup/base_unit/texts.hpp"
#include "shell/editors.hpp"
#include "shell/pick_list.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// Every list of the setup pages: black on light grey in a single frame.
constexpr BoxLook box(int left, int top, int width, int height)
{
    return BoxLook{left,          top,           width,        height, Colour::Black, Colour::LightGrey,
                   Frame::Single, Colour::Black, Colour::Black};
}

// The length comes from the array's type, so a text added to the array shows up in the list by
// itself.
template <std::size_t N>
constexpr TextList all(const char* const (&items)[N])
{
    return TextList(items, N);
}
// n is passed on unchecked, so a caller must keep it within the array's length.
template <std::size_t N>
constexpr TextList first(const char* const (&items)[N], std::size_t n)
{
    return TextList(items, n);
}

const char* const kSlotFormats[2] = {"Engineering unit", "Ohms (\xEA)        "};

// Baud codes are not list positions, so both directions go through the codec.
int baud_index(const ModuleRecord& r, const PickContext&) { return codec::kBaud.index_of(r.baud_code); }
void baud_store(ModuleRecord& r, int i, const PickContext&) { r.baud_code = std::int16_t(codec::kBaud.code_at(i)); }
// Checksum and data format store the list index itself, so the order of their texts is the order
// of the codes and must not be changed alone.
int checksum_index(const ModuleRecord& r, const PickContext&) { return r.checksum; }
void checksum_store(ModuleRecord& r, int i, const PickContext&) { r.checksum = std::int16_t(i); }
int format_index(const ModuleRecord& r, const PickContext&) { return r.data_format; }
void format_store(ModuleRecord& r, int i, const PickContext&) { r.data_format = std::int16_t(i); }

int slot_format_index(const ModuleRecord& r, const PickContext& c)
{
    // Ohms needs both low bits set; a byte ending in 1 or 2 is listed as engineering unit.
    return (r.slot_format[c.slot & 3] & 3) == 3 ? 1 : 0;
}
void slot_format_store(ModuleRecord& r, int i, const PickContext& c)
{
    std::uint8_t& f = r.slot_format[c.slot & 3];
    // Only the two low bits change, because bit 7 of the same byte is the integration time: 0x80
    // becomes 0x83 for ohms and goes back to 0x80.
    f = std::uint8_t(i == 1 ? (f | 3) : (f & ~3));
}

// A range list over a field's codes: the list index of the record's range, and the code of an index.
template <const FieldCodec& Field>
int range_index(const ModuleRecord& r, const PickContext&)
{
    return Field.index_of(r.range_code);
}
template <const FieldCodec& Field>
void range_store(ModuleRecord& r, int i, const PickContext&)
{
    // The index is looked up in the codec, so the row's items must be in the codec's order.
    r.range_code = std::int16_t(Field.code_at(i));
}
// The 6831 and 6836 lists also start somewhere for a code outside their field.
int range_6831_index(const ModuleRecord& r, const PickContext&) { return codec::range_6831_list_start(r.range_code); }
// The list start replaces index_of here; storing still uses the plain range_store.
int range_6836_index(const ModuleRecord& r, const PickContext&) { return codec::range_6836_list_start(r.range_code); }

int integration_index(const ModuleRecord& r, const PickContext&) { return r.integration_time; }
void integration_store(ModuleRecord& r, int i, const PickContext&) { r.integration_time = std::int16_t(i); }
// A base-unit input slot keeps its integration time in bit 7 of its configuration byte.
int slot_integration_index(const ModuleRecord& r, const PickContext& c) { return (r.slot_format[c.slot & 3] >> 7) & 1; }
void slot_integration_store(ModuleRecord& r, int i, const PickContext& c)
{
    std::uint8_t& f = r.slot_format[c.slot & 3];
    // The format bits in the same byte survive: 0x03 becomes 0x83 for index 1, and index 0 brings
    // it back to 0x03.
    f = std::uint8_t(i == 1 ? (f | 0x80) : (f & 0x7F));
}
// The slots sit two by two; the list opens under the slot's integration-time line.
BoxLook slot_integration_box(const PickContext& c)
{
    const int s = c.slot & 3;
    // Slot 0 opens at column 20, row 9, and slot 3 at column 60, row 19.
    return box(20 + 40 * (s % 2), 9 + 10 * (s / 2), 14, 3);
}

// A base-unit slot's range: an input card's range code, or the chosen channel's range byte '0'..'2' on
// an output card. The list, its box and the code stored all follow the card in the slot.
std::uint8_t slot_card(const ModuleRecord& r, const PickContext& c) { return r.slot_type[c.slot & 3]; }
TextList slot_range_items(const ModuleRecord& r, const PickContext& c)
{
    const std::uint8_t card = slot_card(r, c);
    // An output card offers the same ranges on each channel; for the other cards the list depends
    // on the card type.
    return card == kCard7844 ? all(kOutputRanges) : slot_range_list(card);
}
int slot_range_index_of(const ModuleRecord& r, const PickContext& c)
{
    const int s = c.slot & 3;
    const std::uint8_t card = slot_card(r, c);
    // The range byte is a character, so '2' gives index 2; slot_range_store adds '0' again on the
    // way back.
    if (card == kCard7844) return r.ao_range[s][c.channel & 3] - '0';
    return slot_range_index(card, r.slot_range[s]);
}
void slot_range_store(ModuleRecord& r, int i, const PickContext& c)
{
    const int s = c.slot & 3;
    const std::uint8_t card = slot_card(r, c);
    // An output card changes the chosen channel alone, while an input card has one range for the
    // whole slot.
    if (card == kCard7844) r.ao_range[s][c.channel & 3] = std::uint8_t('0' + i);
    else r.slot_range[s] = std::uint8_t(slot_range_code(card, i));
}
BoxLook slot_range_box(const ModuleRecord& r, const PickContext& c)
{
    const int s = c.slot & 3;
    const int column = s % 2, row = s / 2;
    switch (slot_card(r, c)) {
    // This list is 15 rows high, so the lower slots move it down by just 3, to rows 9 to 23; the
    // 10 used for the 7837 would take it to row 30.
    case kCard7838: return box(19 + 20 * column, 6 + 3 * row, 14, 15);
    case kCard7837: return box(19 + 40 * column, 6 + 10 * row, 10, 7);
    case kCard7833: return box(10 + 40 * column, 3 + 8 * row, 22, 11);
    case kCard7844: return box(19 + 40 * column, 6 + 8 * row, 12, 4);
    }
    return box(0, 0, 0, 0);
}

int alarm_index(const ModuleRecord& r, const PickContext&)
{
    return codec::alarm_mode_of_record(r.alarm_enabled, r.alarm_latch);
}
void alarm_store(ModuleRecord& r, int i, const PickContext&)
{
    // Index 0 turns the alarm off and leaves the latch field as it was. Index 1 turns it on with
    // latch 0, index 2 with latch 1.
    r.alarm_enabled = std::int16_t(i > 0);
    if (i > 0) r.alarm_latch = std::int16_t(i - 1);
}

// The Yes/No lists start at the index equal to the flag: "Yes" while it is 0.
int flag_index(const ModuleRecord&, const PickContext& c) { return c.flag ? *c.flag : 0; }
void flag_store(ModuleRecord&, int i, const PickContext& c)
{
    // Without a flag in the context the choice is dropped, though open_pick_list still returns 1.
    if (c.flag) *c.flag = i == 0 ? 1 : 0;
}
int bit_index(const ModuleRecord&, const PickContext& c) { return c.flag ? (*c.flag >> c.bit) & 1 : 0; }
void bit_store(ModuleRecord&, int i, const PickContext& c)
{
    // Several switches share one int, so the other bits are kept: with bit 1 and a flag of 1,
    // index 1 gives 3 and index 0 gives 1 again.
    if (c.flag) *c.flag = i ? (*c.flag | (1 << c.bit)) : (*c.flag & ~(1 << c.bit));
}

int gate_time_index(const ModuleRecord& r, const PickContext&) { return r.frequency_gate; }
void gate_time_store(ModuleRecord& r, int i, const PickContext&) { r.frequency_gate = std::int16_t(i); }
int gate_level_index(const ModuleRecord& r, const PickContext&) { return r.gate_level; }
void gate_level_store(ModuleRecord& r, int i, const PickContext&) { r.gate_level = std::int16_t(i); }

bool output_range(int r) { return codec::kOutputRange.valid(r); }

// The slew rates of an output: volts per second on 0 to 10 V, else milliamperes; none for a range
// that is no output range.
TextList slew_items(int range)
{
    // The empty list makes open_pick_list return 0 before anything is drawn, and slew_texts is not
    // asked about a range it has no texts for.
    if (!output_range(range)) return {};
    return codec::slew_texts(range);
}
// The slew code of a channel configuration byte is bits 2-5; the rest of the byte is kept.
int slew_of(std::uint8_t config) { return (config >> 2) & 0x0F; }
// Code 5 in a byte of 0x41 gives 0x55, and slew_of reads 5 back from it. The code is not masked,
// so it must stay within 0 to 15: 16 would spill into bit 6.
void store_slew(std::uint8_t& config, int code) { config = std::uint8_t((config & 0xC3) | (code << 2)); }

TextList slew_6841_items(const ModuleRecord& r, const PickContext&) { return slew_items(r.range_code); }
int slew_6841_index(const ModuleRecord& r, const PickContext&) { return r.slew_code; }
void slew_6841_store(ModuleRecord& r, int i, const PickContext&) { r.slew_code = std::int16_t(i); }
TextList slew_6844_items(const ModuleRecord& r, const PickContext& c)
{
    // The range is the channel's own, so two channels of one module can offer different slew
    // rates.
    return slew_items(r.channel_range()[c.channel & 3]);
}
// channel_config() has to give access to the record's own bytes, since the store below writes
// through it.
int slew_6844_index(const ModuleRecord& r, const PickContext& c) { return slew_of(r.channel_config()[c.channel & 3]); }
void slew_6844_store(ModuleRecord& r, int i, const PickContext& c) { store_slew(r.channel_config()[c.channel & 3], i); }
// The base unit: only a slot that holds an output card has slew rates.
TextList slew_7800_items(const ModuleRecord& r, const PickContext& c)
{
    // For another card the slew list stays shut, whatever ao_range holds for that slot.
    if (r.slot_type[c.slot & 3] != 0x44) return {};
    return slew_items(r.ao_range[c.slot & 3][c.channel & 3]);
}
int slew_7800_index(const ModuleRecord& r, const PickContext& c)
{
    return slew_of(r.ao_config[c.slot & 3][c.channel & 3]);
}
void slew_7800_store(ModuleRecord& r, int i, const PickContext& c)
{
    store_slew(r.ao_config[c.slot & 3][c.channel & 3], i);
}

using namespace model;

// After the store function come needs_init, items_of, box_at and box_of, in that order. A row with
// items_of leaves its fixed items empty, and one with box_of or box_at does not use its fixed box.
// An empty list without items_of, as for the data format of the 6844, means that the list does not
// open for that model. Baud rate and checksum are the rows that set needs_init.
const PickListRow kPickLists[] = {
    {pick::Baud, kAnyModel, box(20, 14, 10, 7), first(kBaudTexts, codec::kModuleBaudItems), baud_index, baud_store,
     true},
    {pick::BaseBaud, kAnyModel, box(40, 4, 10, 9), all(kBaudTexts), baud_index, baud_store, true},
    {pick::Checksum, M7800, box(55, 4, 15, 3), all(kChecksumTexts), checksum_index, checksum_store, true},
    {pick::Checksum, kAnyModel, box(23, 18, 15, 3), all(kChecksumTexts), checksum_index, checksum_store, true},
    {pick::DataFormat, M6833, box(20, 14, 18, 5), all(kFormatTexts), format_index, format_store},
    {pick::DataFormat, M6837, box(20, 14, 18, 4), first(kFormatTexts, 1), format_index, format_store},
    {pick::DataFormat, M6844, box(20, 14, 18, 4), TextList{}, format_index, format_store},
    {pick::DataFormat, kAnyModel, box(20, 14, 18, 4), first(kFormatTexts, codec::kUsualFormatItems), format_index,
     format_store},
    {pick::ChannelFormat, M6833, box(20, 14, 18, 5), all(kFormatTexts), format_index, format_store},
    {pick::ChannelFormat, M6837, box(20, 14, 18, 4), first(kFormatTexts, 1), format_index, format_store},
    {pick::ChannelFormat, kAnyModel, box(20, 14, 18, 4), first(kFormatTexts, codec::kUsualFormatItems), format_index,
     format_store},
    {pick::SlotRange, kAnyModel, box(0, 0, 0, 0), TextList{}, slot_range_index_of, slot_range_store, false,
     slot_range_items, nullptr, slot_range_box},
    {pick::SlotFormat, kAnyModel, box(20, 14, 18, 4), all(kSlotFormats), slot_format_index, slot_format_store},
    {pick::Range, M6831, box(28, 5, 15, 15), all(k6831Ranges), range_6831_index, range_store<codec::kRange6831>},
    {pick::Range, M6832, box(21, 13, 10, 7), all(k6832Ranges), range_index<codec::kRange6832>,
     range_store<codec::kRange6832>},
    {pick::Range, M6836, box(21, 13, 15, 6), all(k6836Ranges), range_6836_index, range_store<codec::kRange6836>},
    {pick::RtdRange, kAnyModel, box(28, 5, 25, 14), all(kRtdRanges), range_index<codec::kRangeRtd>,
     range_store<codec::kRangeRtd>},
    {pick::Range, M6890, box(21, 13, 17, 3), all(kCounterKinds), range_index<codec::kCounterKind>,
     range_store<codec::kCounterKind>},
    {pick::DisplayRange, kAnyModel, box(21, 13, 17, 7), all(k6832Ranges), range_index<codec::kRange6832>,
     range_store<codec::kRange6832>},
    {pick::Range6837, kAnyModel, box(25, 13, 10, 7), all(k6832Ranges), range_index<codec::kRange6832>,
     range_store<codec::kRange6832>},
    {pick::Range6838, kAnyModel, box(25, 9, 16, 15), all(k6831Ranges), range_6831_index,
     range_store<codec::kRange6831>},
    {pick::Integration6837, kAnyModel, box(28, 17, 14, 3), all(kIntegrationTexts), integration_index,
     integration_store},
    {pick::Integration6838, kAnyModel, box(28, 17, 14, 3), all(kIntegrationTexts), integration_index,
     integration_store},
    {pick::SlotIntegration, kAnyModel, box(20, 9, 14, 3), all(kIntegrationTexts), slot_integration_index,
     slot_integration_store, false, nullptr, slot_integration_box},
    {pick::AlarmMode, kAnyModel, box(55, 12, 11, 4), all(kAlarmModeTexts), alarm_index, alarm_store},
    {pick::YesNo, kAnyModel, box(50, 17, 4, 3), all(kYesNoTexts), flag_index, flag_store},
    {pick::SecondYesNo, kAnyModel, box(55, 17, 4, 3), all(kYesNoTexts), flag_index, flag_store},
    {pick::GateTime, kAnyModel, box(21, 13, 17, 3), all(kGateTimeTexts), gate_time_index, gate_time_store},
    {pick::GateLevel, kAnyModel, box(21, 13, 17, 4), all(kGateLevelTexts), gate_level_index, gate_level_store},
    {pick::CounterAlarm, kAnyModel, box(55, 12, 11, 4), all(kEnableTexts), bit_index, bit_store},
    {pick::OutputRange, kAnyModel, box(25, 13, 12, 4), all(kOutputRanges), range_index<codec::kOutputRange>,
     range_store<codec::kOutputRange>},
    {pick::SlewRate, M6841, box(30, 5, 20, 13), TextList{}, slew_6841_index, slew_6841_store, false, slew_6841_items},
    {pick::SlewRate, M6844, box(30, 5, 20, 13), TextList{}, slew_6844_index, slew_6844_store, false, slew_6844_items},
    {pick::SlewRate, M7800, box(30, 5, 20, 13), TextList{}, slew_7800_index, slew_7800_store, false, slew_7800_items},
};

}  // namespace

const PickListRow* find_pick_row(int kind, ModelCode model_code)
{
    // A row for the exact model wins wherever it stands, and the first kAnyModel row is used only
    // after the whole table was searched. The checksum list thus opens at column 55 for the 7800
    // and at column 23 for other models. A kind with neither row, such as pick::Range for the
    // 6841, gives null.
    const PickListRow* fallback = nullptr;
    for (const PickListRow& row : kPickLists) {
        if (row.kind != kind) continue;
        if (row.model == model_code) return &row;
        if (row.model == kAnyModel && !fallback) fallback = &row;
    }
    return fallback;
}

bool init_terminal_grounded(const ModuleRecord& copy)
{
    // Tells the user why the list will not open, so a caller needs no message of its own.
    if (in_init_state(copy)) return true;
    ring_bell(2);
    message_box(20, 15, "Init* terminal not grounded", "Press any key to continue");
    return false;
}

int open_pick_list(ModuleRecord& copy, int kind, const PickContext& context)
{
    const PickListRow* row = find_pick_row(kind, copy.model_code);
    if (!row) return 0;
    // Items made for the record and context take precedence over the fixed ones.
    const TextList items = row->items_of ? row->items_of(copy, context) : row->items;
    // Checked before the INIT* test, so a list with nothing to offer stays silent instead of
    // asking for the terminal to be grounded.
    if (items.empty()) return 0;
    if (row->needs_init && !init_terminal_grounded(copy)) return 0;
    PickListLook look;
    // box_of sees the record and the context, box_at the context alone; the first one present
    // decides, and the fixed box comes last.
    look.box = row->box_of ? row->box_of(copy, context) : row->box_at ? row->box_at(context) : row->box;
    const int chosen = run_pick_list(look, items, row->index_of(copy, context));
    // A negative result means that nothing was chosen, and the record stays untouched.
    if (chosen < 0) return 0;
    row->store(copy, chosen, context);
    // 1 means that an item was chosen, even if it is the one already stored.
    return 1;
}

int pick_field_key(ModuleRecord& copy, int kind, const PickContext& context)
{
    // The cursor marks the field while it waits, and each way out turns it off, before the list
    // opens in the case of Enter. A key without a meaning here just leads to the next read.
    cursor_on();
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Enter) {
            cursor_off();
            // The result is not looked at: after Enter the form moves on to the next field even if
            // the list was left without a choice.
            open_pick_list(copy, kind, context);
            return 1;
        }
        if (k == key::Right || k == key::Down) {
            cursor_off();
            return 1;
        }
        if (k == key::Up || k == key::Left) {
            cursor_off();
            return 0;
        }
        if (k == key::Esc) {
            cursor_off();
            return -1;
        }
    }
}

FieldMove pick_field_move(ModuleRecord& copy, int kind, const PickContext& context)
{
    // Esc gives -1, which lands in the default case and leaves the form.
    switch (pick_field_key(copy, kind, context)) {
    case 1: return FieldMove::Next;
    case 0: return FieldMove::Previous;
    default: return FieldMove::Leave;
    }
}

int pick_from_list(int start, int& result, int count, const char* const* items, const BoxLook& box_look)
{
    PickListLook look;
    look.box = box_look;
    // A negative count becomes 0, since converted to size_t it would turn into a huge length.
    const int chosen = run_pick_list(look, PickItems(items, std::size_t(count > 0 ? count : 0)), start);
    if (chosen < 0) return 0;
    // Written only after a choice, so the caller's earlier value survives when the list is left
    // without one.
    result = chosen;
    return 1;
}
