/*
 * Offers the calibrations that fit a module or a base unit's card and runs the chosen one. The
 * record's model and range codes select a constant table of texts and procedures; a menu shows the
 * texts, and the index of the chosen row picks the procedure from the same table. A base unit has
 * one more level, where the first menu picks a slot and the second its calibration. The functions
 * that return texts use the same selection as the menus, so both give the same items in the same
 * order.
 */
#include "calibrate/calibration_menu.hpp"

#include <cstdio>
#include <span>

#include "calibrate/calibration_boxes.hpp"
#include "calibrate/cold_junction.hpp"
#include "calibrate/output_trim.hpp"
#include "calibrate/startup_value.hpp"
#include "calibrate/zero_span.hpp"
#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"

namespace {

// A procedure: the record copy, the address and the slot it works on (-1 for a single module).
using Procedure = void (*)(const ModuleRecord&, int address, int slot);

// The tables of these are constants with static storage, so a span over one stays valid after the
// function that chose it returns.
struct Item {
    const char* text;
    Procedure run;
};
using Items = std::span<const Item>;

// The 6844's procedures start with the choice of its channel; Esc there ends them.
template <void (*Run)(const ModuleRecord&, int, int)>
void on_chosen_channel(const ModuleRecord& r, int address, int)
{
    const int channel = select_channel(40, 5, 4);
    // The channel takes the place of the slot argument, so channel_4ma gets it as its c. A
    // negative channel runs nothing.
    if (channel >= 0) Run(r, address, channel);
}

// These adapters give each calibration the one signature the tables need, dropping the arguments
// it does not use and fixing the output point where there is one.
void zero(const ModuleRecord& r, int a, int) { zero_calibration(r, a); }
void span(const ModuleRecord& r, int a, int) { span_calibration(r, a); }
// Used for single modules and for cards alike: the slot passes through, and -1 makes the screen
// read the module's own sensor.
void cjc_read(const ModuleRecord&, int a, int s) { read_cjc_screen(a, s); }
void cjc_set(const ModuleRecord&, int a, int s) { cjc_calibration(a, s); }
void gauge_zero(const ModuleRecord& r, int a, int) { gauge_zero_calibration(r, a); }
void gauge_span(const ModuleRecord& r, int a, int) { gauge_span_calibration(r, a); }
void gauge_0v(const ModuleRecord& r, int a, int) { gauge_point_calibration(r, a, OutputPoint::volts0); }
void gauge_10v(const ModuleRecord& r, int a, int) { gauge_point_calibration(r, a, OutputPoint::volts10); }
void gauge_startup(const ModuleRecord& r, int a, int) { gauge_startup_calibration(r, a); }
void output_4ma(const ModuleRecord& r, int a, int) { output_point_calibration(r, a, OutputPoint::mA4); }
void output_20ma(const ModuleRecord& r, int a, int) { output_point_calibration(r, a, OutputPoint::mA20); }
void output_startup(const ModuleRecord& r, int a, int) { startup_value_calibration(r, a); }
void channel_4ma(const ModuleRecord& r, int a, int c) { channel_point_calibration(r, a, c, OutputPoint::mA4); }
void channel_20ma(const ModuleRecord& r, int a, int c) { channel_point_calibration(r, a, c, OutputPoint::mA20); }
void channel_startup(const ModuleRecord& r, int a, int c) { channel_startup_calibration(r, a, c); }
void slot_zero(const ModuleRecord& r, int a, int s) { slot_zero_calibration(r, a, s); }
void slot_span(const ModuleRecord& r, int a, int s) { slot_span_calibration(r, a, s); }
void slot_4ma(const ModuleRecord& r, int a, int s) { slot_point_calibration(r, a, s, OutputPoint::mA4); }
void slot_20ma(const ModuleRecord& r, int a, int s) { slot_point_calibration(r, a, s, OutputPoint::mA20); }
void slot_startup(const ModuleRecord& r, int a, int s) { slot_startup_calibration(r, a, s); }

constexpr Item k6836Items[] = {{"Zero Calibration", gauge_zero},
                               {"Span Calibration", gauge_span},
                               {"A/O 0V Calibration", gauge_0v},
                               {"A/O 10V Calibration", gauge_10v},
                               {"Startup Calibration", gauge_startup}};
constexpr Item kInputItems[] = {{"Zero Calibration", zero}, {"Span Calibration", span}};
constexpr Item kThermocoupleItems[] = {{"Zero Calibration", zero},
                                       {"Span Calibration", span},
                                       {"Read CJC Data   ", cjc_read},
                                       {"CJC Calibration ", cjc_set}};
constexpr Item kRtdItems[] = {{"Offset Calibration", zero}, {"Span Calibration  ", span}};
constexpr Item k6841Items[] = {
    {"4 mA Calibration   ", output_4ma}, {"20 mA Calibration  ", output_20ma}, {"Startup Calibration", output_startup}};
constexpr Item k6844Items[] = {{"4 mA Calibration   ", on_chosen_channel<channel_4ma>},
                               {"20 mA Calibration  ", on_chosen_channel<channel_20ma>},
                               {"Startup Calibration", on_chosen_channel<channel_startup>}};

// The slot tables mirror the module tables, but their procedures need a real slot number; only the
// two CJC entries also accept -1.
constexpr Item kSlotOutputItems[] = {
    {"4 mA Calibration   ", slot_4ma}, {"20 mA Calibration  ", slot_20ma}, {"Startup Calibration", slot_startup}};
constexpr Item kSlotInputItems[] = {{"Zero Calibration", slot_zero}, {"Span Calibration", slot_span}};
constexpr Item kSlotThermocoupleItems[] = {{"Zero Calibration", slot_zero},
                                           {"Span Calibration", slot_span},
                                           {"Read CJC Data   ", cjc_read},
                                           {"CJC Calibration ", cjc_set}};
constexpr Item kSlotRtdItems[] = {{"Offset Calibration", slot_zero}, {"Span Calibration  ", slot_span}};

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The first matching row: the 6836 by its model, the rest by the input or output range.
Items module_items(const ModuleRecord& r)
{
    // Tested before the range, so a 6836 gets its own five items whatever range code it holds.
    if (r.model_code == model::M6836) return k6836Items;
    const int range = r.range_code;
    if (within(range, 0x00, 0x0D)) return kInputItems;
    if (within(range, 0x0E, 0x14)) return kThermocoupleItems;
    if (within(range, 0x15, 0x2C)) return kRtdItems;
    // Within these codes every model but the 6841 gets the channel list. A 6841 at 0x30 runs its
    // output procedures directly, while a 6844 at 0x30 asks for a channel first.
    if (within(range, 0x2D, 0x32)) return r.model_code == model::M6841 ? Items(k6841Items) : Items(k6844Items);
    // An empty span means that there is no menu; callers test for it before they open one.
    return {};
}

Items slot_items(const ModuleRecord& r, int slot)
{
    // The output range is looked at first and wins over the input range. Only the slot's first
    // entry is tested, so it decides for the whole card.
    if (within(r.ao_range[slot][0], 0x30, 0x32)) return kSlotOutputItems;
    const int range = r.slot_range[slot];
    if (within(range, 0x00, 0x0D)) return kSlotInputItems;
    if (within(range, 0x0E, 0x14)) return kSlotThermocoupleItems;
    if (within(range, 0x15, 0x2C)) return kSlotRtdItems;
    return {};
}

// A base unit is known by its range code, not by its model code.
bool is_base_unit(const ModuleRecord& r) { return r.range_code == kBaseRangeCode; }

// Why a module has no menu: digital modules and counters have no calibrations at all; any other
// module has none for the range it is set to.
const char* nothing_to_calibrate(const ModuleRecord& r)
{
    if (within(r.range_code, 0x40, 0x52)) return "Digital modules and counters have nothing to calibrate";
    return "Nothing to calibrate in this module's range";
}

// The base unit lists each slot whose card can be calibrated.
std::vector<int> calibratable_slots(const ModuleRecord& r)
{
    std::vector<int> slots;
    for (int s = 0; s < kBaseSlots; ++s) {
        const std::uint8_t t = r.slot_type[s];
        // The card type alone decides whether a slot is listed. Its range is looked at only when
        // the slot is opened, so a listed card can still turn out to have nothing to calibrate.
        if (t == kCard7837 || t == kCard7838 || t == kCard7833 || t == kCard7844) slots.push_back(s);
    }
    return slots;
}

std::string slot_item_text(const ModuleRecord& r, int slot)
{
    char b[40];
    // The type is printed as two hex digits after 78, so a type of 0x37 reads "Slot1  TAVO-7837
    // Calibration" in slot 1.
    std::snprintf(b, sizeof b, "Slot%1d  TAVO-78%02X Calibration", slot, unsigned(r.slot_type[slot]));
    return b;
}

PickListLook menu_look(int left, int top, int width, int count)
{
    PickListLook look;
    // The height follows the number of items: the five of the 6836 give 6, and an empty list gives
    // 1.
    look.box = BoxLook{.left = left, .top = top, .width = width, .height = count + 1};
    look.current_background = Colour::Black;  // the menu's own highlight: light grey on black
    look.help_rows = HelpRows::Menu;
    look.help1 = "<UP/DOWN> item select    <ENTER> confirm";
    look.help2 = "<ESC> exit";
    look.help_line = "Select Calibrated functions ";
    return look;
}

// Runs the menu until Esc; Enter runs the item with a fresh copy of the record, the menu beneath it.
void run_menu(const PickListLook& look, const std::vector<std::string>& texts, const std::function<void(int)>& on_item)
{
    std::vector<const char*> items;
    // Only pointers into texts are kept, so the strings must outlive the menu. A temporary passed
    // by the caller does, as it lasts until run_menu returns.
    for (const std::string& t : texts) items.push_back(t.c_str());
    const HelpTopic topic(HelpScreen::calibrate_menu);
    if (items.empty()) {
        // A base unit without a calibratable card: its empty menu waits for Esc.
        ScreenBox box;
        open_box(box, look.box);
        show_key_help(look.help1, look.help2);
        show_help_line(look.help_line);
        while (read_key() != key::Esc) {}
        close_box(box);
        return;
    }
    run_pick_list(look, items, 0, [&](int i) {
        on_item(i);
        // Staying in the list lets the user go from a zero calibration straight to the span
        // without choosing the module again.
        return PickStep::Stay;
    });
}

std::vector<std::string> texts_of(Items items)
{
    std::vector<std::string> out;
    for (const Item& i : items) out.emplace_back(i.text);
    return out;
}

}  // namespace

// True for a base unit even without a usable card, so calibration_menu opens an empty menu there
// instead of refusing.
bool has_calibration_menu(const ModuleRecord& r) { return is_base_unit(r) || !module_items(r).empty(); }

std::vector<std::string> calibration_items(const ModuleRecord& r)
{
    if (!is_base_unit(r)) return texts_of(module_items(r));
    std::vector<std::string> out;
    for (int s : calibratable_slots(r)) out.push_back(slot_item_text(r, s));
    return out;
}

std::vector<std::string> slot_calibration_items(const ModuleRecord& r, int slot)
{
    return texts_of(slot_items(r, slot));
}

void slot_calibration_menu(int slot, int address)
{
    const ModuleRecord& live = module_record(address);
    // The list is chosen once, when the menu opens, and stays the same until it closes, even if a
    // calibration changes the record.
    const Items items = slot_items(live, slot);
    if (items.empty()) {
        say_refusal("Nothing to calibrate on this card", 2);
        return;
    }
    run_menu(menu_look(50, 3, 22, int(items.size())), texts_of(items), [&](int i) {
        // Taken anew at each choice, so a procedure sees what an earlier one changed in the
        // record, and its own copy holds still while it runs.
        const ModuleRecord copy = module_record(address);
        items[std::size_t(i)].run(copy, address, slot);
    });
}

void calibration_menu(int address)
{
    const ModuleRecord& live = module_record(address);
    if (!has_calibration_menu(live)) {
        say_refusal(nothing_to_calibrate(live), 2);
        return;
    }
    const std::vector<std::string> texts = calibration_items(live);
    if (is_base_unit(live)) {
        // Maps a menu row to its slot. With usable cards in slots 1 and 3 only, row 0 is slot 1
        // and row 1 is slot 3. The texts come from the same function over the same record, which
        // keeps both lists in step.
        const std::vector<int> slots = calibratable_slots(live);
        run_menu(menu_look(30, 2, 30, int(texts.size())), texts,
                 [&](int i) { slot_calibration_menu(slots[std::size_t(i)], address); });
        return;
    }
    const Items items = module_items(live);
    run_menu(menu_look(30, 2, 22, int(items.size())), texts, [&](int i) {
        const ModuleRecord copy = module_record(address);
        // Procedures for a single module ignore the -1 or, for the CJC items, take it as the
        // module itself; the 6844's replace it with the chosen channel.
        items[std::size_t(i)].run(copy, address, -1);
    });
}

void calibration_entry()
{
    int line = 0;
    // The checksum flag follows the module being calibrated, and is the menu's own again afterwards.
    const ScopedChecksum keep(Link.UseChecksum);
    for (;;) {
        const int address = choose_module(line);
        if (address < 0) return;
        // Must come before the menu, because the procedures started there talk to the module and
        // need its checksum setting.
        select_module_checksum(address);
        calibration_menu(address);
    }
}
