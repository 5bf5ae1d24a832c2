// The help of every screen, one row a screen. Lines are at most 70 characters, at most 18 a row.
#include <iterator>

#include "shell/help.hpp"

namespace {

using Lines = const char* const[];

// One entry is one row of the pop-up, and an empty string leaves a blank row. show_help does not
// wrap, so a longer sentence, like the last one here, has to be broken by hand into two entries.
constexpr Lines kMainMenu = {
    "<LEFT/RIGHT>  move along the menu bar",
    "<ENTER>       open the highlighted entry",
    "C S u R l T F Q  open an entry by its highlighted letter",
    "<PGUP/PGDN>   previous / next page of the module list",
    "<F1>          this help, on every screen",
    "",
    "Setup, Run, Calibrate and File need modules: run Search first.",
    "List marks: * before the address: the module answers at 00 (its",
    "INIT* terminal is grounded) at 9600 baud without checksum.",
};

// The tick is given in tenths of a millisecond, so the range of 2 to 1000 means 0.2 to 100 ms for
// one tick. The indented entries continue the setting above them.
constexpr Lines kComport = {
    "<UP/DOWN>  choose a setting       <ENTER>  change it",
    "<ESC>      back to the menu",
    "",
    "COMport    COM1 to COM4, each a device path (--com1 .. --com4)",
    "Baudrate   1200 to 115200 baud, the modules' line rate",
    "Timeout    one wait tick in 0.1 ms units, 2 to 1000; every reply",
    "           wait is a number of ticks. The start-up measure sets it.",
    "Pre_Chars  characters sent before every command (for converters",
    "           that need a wake-up); empty for none",
};

// A module has to share the line rate to be found, so silence at an address does not prove that it
// is empty; the second part of the text is there to say so.
constexpr Lines kSearch = {
    "Highest scanned address: 0 to 255 (to the --highest limit when",
    "given), typed in decimal; a higher one is refused",
    "<ENTER>  start the search from address 0     <ESC>  back",
    "Any key during the search stops it at the address shown.",
    "",
    "The search asks every address at the COMport's rate; a module at",
    "another rate stays silent. A module in its INIT* state answers",
    "at 00 and is listed with a * before its address.",
};

// The page size of 16 is also stated in kRun, so both texts change together. The last line tells
// the user that the values date from the search and are not live.
constexpr Lines kModuleList = {
    "<UP/DOWN>    choose a module",
    "<PGUP/PGDN>  previous / next page of 16 modules",
    "<ENTER>      work on the highlighted module   <ESC>  back",
    "",
    "*  before the address: the module answers at 00 (INIT*)",
    "Unit, alarm mode, high and low limit: as the search read them.",
};

// Separates the pages that ask before writing from those that act at once. The pages' own texts
// repeat their side of this, so a page that changes its behaviour needs both places updated.
constexpr Lines kSetupMenu = {
    "<LEFT/RIGHT>  choose a page        <ENTER>  open it",
    "<F10>         data entry, where the module has one",
    "<ESC>         leave the setup program",
    "",
    "Live readings run until the first key.",
    "A page that changes the module's EEPROM asks",
    "\"Write setting to EEPROM of the module (Y/N)?\" first; output",
    "data, channel enables and LED display pages act at once.",
};

// Baudrate and Checksum carry the same INIT* condition; the last two entries explain it once for
// both. The page is left with Esc before the write question comes, so Esc alone does not discard
// the changes.
constexpr Lines kModuleSetting = {
    "<UP/DOWN>  choose a field          <ENTER>  change it",
    "<ESC>      leave the page (then Y writes, N forgets)",
    "",
    "Address    0 to 255, typed in decimal",
    "Range      the module's input or output range, from its list",
    "Baudrate   1200 to 115200 baud; changing it needs INIT* grounded",
    "Format     engineering units, % of FSR, two's complement, ohms",
    "Checksum   on or off; changing it needs INIT* grounded",
    "INIT*      a grounded INIT* terminal: the module answers at 00,",
    "           9600 baud, no checksum, whatever it is set to",
};

// Serves analog and digital output pages alike, which is why stepping keys, the bit key and the
// marks of the 7800 panes stand together. The warning that nothing is asked matters because Esc
// cannot take back a value already sent.
constexpr Lines kOutputData = {
    "<UP/DOWN>  step the value up / down      <LEFT/RIGHT>  fast steps",
    "<TAB>      type a value                  <SPACE>  flip a DO bit",
    "<ESC>      back to the tab menu",
    "",
    "An output changes at once: nothing is asked before it goes out.",
    "Values outside the output's range are refused.",
    "X  on a 7800 digital pane: an input card's alarm drives the output",
    "I/O above a 7870 bit: the channel is an input (I) or output (O)",
    "The alarm drives the outputs while it is on: the page refuses.",
};

// The alarm and the output page both depend on who owns DO0 and DO1. On the 6836,
// draw_alarm_outputs shows the low alarm beside DO0 and the high alarm beside DO1.
constexpr Lines kAlarmSetting = {
    "<UP/DOWN>  choose a field          <ENTER>  change it",
    "<ESC>      leave the page (then Y writes, N forgets)",
    "",
    "Alarm mode   disable, momentary or latch",
    "High / Low   limits in the range's unit, with its decimals",
    "Counter      the event counter is cleared from this page",
    "While the alarm is on, DO0 and DO1 belong to it.",
    "H / L  on a 7800 pane: that channel's high / low alarm is on.",
};

// Enter both confirms and writes, unlike the pages that ask on leaving. By the last line, with
// channels 2 and 5 enabled the Run display shows channel 2.
constexpr Lines kChannelSetting = {
    "<UP/DOWN> or <LEFT/RIGHT>  choose a channel",
    "<SPACE>   enable or disable the channel",
    "<ENTER>   confirm             <ESC>  back",
    "",
    "Channel enables are written as soon as they are confirmed.",
    "The Run display shows the lowest enabled channel.",
};

// The mapping is a straight line through two points: with input 4 to 20 and display 0 to 1000, an
// input of 12 lies halfway and shows 500.
constexpr Lines kLinearScaling = {
    "<UP/DOWN>  choose a field          <ENTER>  change it",
    "<ESC>      leave the page (then Y writes, N forgets)",
    "",
    "Scaling maps the input range onto the display's own units:",
    "input low / high to display low / high, at most 5 digits.",
};

// Kept short because there is no write question to explain; kSetupMenu also names this page among
// those that act at once.
constexpr Lines kLedDisplay = {
    "<UP/DOWN>  choose               <ENTER>  confirm",
    "<ESC>      back to the tab menu",
    "",
    "What the module's LED display shows; set at once, nothing asked.",
};

// The top count is 2 to the 32nd less 1, twice what edit_integer can return: that editor stops at
// 2147483647, so these fields need a text editor and an unsigned conversion.
constexpr Lines kCounterSetting = {
    "<UP/DOWN>  choose a field          <ENTER>  change it",
    "<0..9 ,.>  type a value            <ESC>  back",
    "",
    "Max. count, preset, alarm limit: whole counts, 0 to 4294967295",
    "Gate time, filter widths, trigger levels: from their lists",
    "Threshold setting works on TTL input only.",
};

// Two entries share a source line here, yet each still gets its own row on the screen. The commas
// separate rows, not the line breaks; dropping one would join two texts into a single row.
constexpr Lines kLoggerMemory = {
    "<UP/DOWN>   choose a field     <ENTER>  next list", "<LEFT/RIGHT> choose an item    <SPACE>  change its state",
    "<0..9>      type a value       <ESC>    back",      "",
    "Alarm setting needs a storage mode other than 0.",  "The clock line shows the module's own date and time.",
};

// Gives the file layout for whoever reads it with another program: 100 records take 2 + 100 * 65 =
// 6502 bytes.
constexpr Lines kLoggerTransfer = {
    "<PGUP/PGDN>  previous / next page of records",
    "<TAB>        type a page number          <ESC>  back",
    "",
    "The records are written to the file \"a\" in the current",
    "directory: a 2-byte count, then 65-byte text records.",
};

// The topic set by edit_excitation. The text names no voltage, so changing kExcitationLimit does
// not make it wrong; the limits appear in the refusal message instead.
constexpr Lines kStrainGauge = {
    "<UP/DOWN>  choose a channel / field    <SPACE>  change DO status",
    "<ENTER>    confirm                     <ESC>    back",
    "",
    "A/O setting: the analog output's range, written at once.",
    "Alarm limits are in the input range's unit.",
};

// Covers the pages of the base unit as a whole, so it has to explain the slot question and the
// marks of several card types. The same marks appear in kOutputData and kAlarmSetting and should
// read alike.
constexpr Lines kBaseUnit = {
    "<LEFT/RIGHT>  choose a page or a slot    <ENTER>  open it",
    "<UP/DOWN>     choose a field             <ESC>    back",
    "",
    "Module setting and Output data first ask for the slot (0 to 3).",
    "X  on a digital pane: an input card's alarm drives the output",
    "H / L  beside a channel: its high / low alarm is on",
    "I / O  above a 7870 bit: input or output",
};

// Both limits exist once per channel, unlike the single pair of a simple module. Esc leads to the
// write question, so N is what drops the changes.
constexpr Lines kSlotAlarm = {
    "<UP/DOWN>  choose a field          <ENTER>  change it",
    "<ESC>      back (then Y writes, N forgets)",
    "",
    "Each channel has a high and a low limit in its range's unit.",
    "H / L  on the pane: the channel's high / low alarm is on.",
};

// Both file names are fixed and looked for in the current directory, so the user has to put them
// there before pressing Enter.
constexpr Lines kFirmwareDownload = {
    "<ENTER>  start the download        <ESC>  stop it (asked first)",
    "",
    "Two image files in the current directory are sent to the base",
    "unit: download.img (the loader) and rsrom.img (the firmware).",
    "The bar shows the part of the image sent.",
};

// The longest text in the table, with 12 entries: show_help makes it 15 rows high from row 4 and
// could draw 13 lines at that height. Indented entries continue the one above, so they must move
// with it.
constexpr Lines kRun = {
    "<PGUP/PGDN>  previous / next page of 16 modules",
    "<T>          trend of a module's main value (the page's first;",
    "             Up/Down in the trend go to the others)",
    "<ESC>        back to the menu",
    "",
    "Rows refresh one after the other, one to three commands each.",
    "Data: value and unit; under limit / over limit: reading at the",
    "range's end; comm error: the module did not answer.",
    "DI/Counter: digital input / event count",
    "DO / Alarm: the two output bits, LOW / HIGH (counter HIGH / HIHI)",
    "in red while the alarm is set.",
    "Remark: the range, or the card in slot 0 of a 7800.",
};

// One sweep fills one column, so the 81st drops the oldest. Time along the axis is counted in
// sweeps, not seconds, and a blank column keeps its place so that later readings do not close the
// gap.
constexpr Lines kTrend = {
    "<UP/DOWN>  previous / next module of the page",
    "<ESC>      back to the Run display",
    "",
    "One column a sweep, the newest at the right; the last 80 kept.",
    "Blank column: no reading (comm error, under or over limit).",
    "Yellow lines: the module's high and low alarm limits.",
    "The scale spans the readings shown and the limits.",
};

// Says beforehand which modules have no entry to start; the voltage range is left out of the trim
// because it has no 4 and 20 mA points, as kOutputTrim explains.
constexpr Lines kCalibrateMenu = {
    "<UP/DOWN>  choose a calibration    <ENTER>  start it",
    "<ESC>      back",
    "",
    "Digital modules and counters have nothing to calibrate.",
    "Output trim works on current ranges only (not 0 to 10 V).",
};

// The order matters: Enter calibrates against whatever signal is on the input at that moment, and
// the result is stored in the EEPROM, so the signal has to be there first.
constexpr Lines kZeroSpan = {
    "<ENTER>  calibrate now             <ESC>  back",
    "",
    "Apply the exact zero or span signal to the input first;",
    "the module stores the calibration in its EEPROM.",
};

// The degree sign's literal ends before the C on purpose. A hex escape takes in every hex digit
// that follows and C is one, so "\xF8C" would be a different, oversized code. With no comma
// between them, the two literals still form one row.
constexpr Lines kColdJunction = {
    "<ESC>  stop reading / back",
    "",
    "Offset: -99.9 to 99.9 \xF8"
    "C, added to the cold junction temperature;",
    "a value outside it is refused and nothing is sent.",
    "Y writes the offset to the module's EEPROM, N leaves it.",
};

// The meter is needed because the trim is judged by what really comes out at the terminals, not by
// a value on the screen. The 6836 is named separately since its points are voltages, not currents.
constexpr Lines kOutputTrim = {
    "<UP/DOWN>  trim the output up / down    <LEFT/RIGHT>  fast trim",
    "<ENTER>    store the trim               <ESC>  back",
    "",
    "Measure the output with a meter and trim it to the point:",
    "4 or 20 mA, or 0 or 10 V on the 6836.",
    "A 0 to 10 V range has no 4 and 20 mA points: refused.",
};

// Enter is the storing step; moving the value with the arrows alone does not set what the module
// starts with.
constexpr Lines kStartupValue = {
    "<UP/DOWN>  step the value    <LEFT/RIGHT>  fast steps",
    "<ENTER>    store it as the start-up value    <ESC>  back",
    "",
    "The output takes this value when the module powers up.",
};

// Two hex digits hold one byte, 00 to FF, and come on top of what the user types, so the command
// is entered without them when the checksum is on.
constexpr Lines kTerminal = {
    "<ENTER>  send the command      <TAB>  checksum on / off",
    "<ESC>    back",
    "",
    "Type a command as the modules take it, e.g. $012 or #01;",
    "the reply shows below. With the checksum on, two hex digits",
    "are added to the command and checked in the reply.",
};

// A screen of its own with its own row, since F10 works here and kTerminal does not list it.
// Continuous sending ends with any key, so that first key is not a command.
constexpr Lines kTerminalFullScreen = {
    "<ENTER>  send the command    <F10>  send it again and again",
    "<TAB>    checksum on / off   <ESC>  back",
    "Any key stops the continuous sending.",
    "",
    "TIME OUT: no reply within the wait.",
};

// An existing file is replaced, so the text gives the default name to let the user choose another.
// The name written stays on the help line until a key arrives.
constexpr Lines kFile = {
    "<UP/DOWN>  Save to a file or Print      <ENTER>  confirm",
    "<ESC>      back",
    "",
    "Save: the module list to a text file, TAVO.MAP unless you type",
    "another name (at most 15 characters), replaced if it exists.",
    "The help line then names the file written, until the next key.",
    "Print: the same list to the print queue.",
};

// Builds a row from an enum name, a title and an array. The span takes its length from the array,
// so adding a line above needs no count changed here; a plain pointer would not compile with
// std::begin.
#define ROW(screen, title, lines) \
    HelpText { HelpScreen::screen, title, std::span<const char* const>(std::begin(lines), std::end(lines)) }

// Each screen in HelpScreen except none has one row. The order is free, because help_text searches
// by screen, but it stops at the first match, so a second row for the same screen would never
// show. The titles carry a blank at both ends to stand clear of the box frame.
const HelpText kTable[] = {
    ROW(main_menu, " Main menu ", kMainMenu),
    ROW(comport, " COMport ", kComport),
    ROW(search, " Search ", kSearch),
    ROW(module_list, " Module list ", kModuleList),
    ROW(setup_menu, " Setup ", kSetupMenu),
    ROW(module_setting, " Module setting ", kModuleSetting),
    ROW(output_data, " Output data ", kOutputData),
    ROW(alarm_setting, " Alarm setting ", kAlarmSetting),
    ROW(channel_setting, " Channel setting ", kChannelSetting),
    ROW(linear_scaling, " Linear Scaling ", kLinearScaling),
    ROW(led_display, " LED display ", kLedDisplay),
    ROW(counter_setting, " Counter setting ", kCounterSetting),
    ROW(logger_memory, " Memory setting ", kLoggerMemory),
    ROW(logger_transfer, " Record transfer ", kLoggerTransfer),
    ROW(strain_gauge, " Strain gauge ", kStrainGauge),
    ROW(base_unit, " 7800 setup ", kBaseUnit),
    ROW(slot_alarm, " Slot alarm ", kSlotAlarm),
    ROW(firmware_download, " Download Firmware ", kFirmwareDownload),
    ROW(run, " Run ", kRun),
    ROW(trend, " Trend ", kTrend),
    ROW(calibrate_menu, " Calibrate ", kCalibrateMenu),
    ROW(zero_span, " Zero / span ", kZeroSpan),
    ROW(cold_junction, " Cold junction ", kColdJunction),
    ROW(output_trim, " Output trim ", kOutputTrim),
    ROW(startup_value, " Start-up value ", kStartupValue),
    ROW(terminal, " Terminal ", kTerminal),
    ROW(terminal_full_screen, " Terminal ", kTerminalFullScreen),
    ROW(file, " File ", kFile),
};

#undef ROW

}  // namespace

// The span refers to the static table without copying it, so it and the pointers help_text takes
// from it stay valid for the whole run.
std::span<const HelpText> help_table() { return kTable; }
