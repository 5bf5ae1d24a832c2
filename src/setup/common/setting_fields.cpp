/*
 * Builds the fields of a setting page as pairs of closures: one draws the value in its current or
 * plain colours, the other runs the editor or list and gives the page's move. Both closures refer
 * into the session, to its new address or its working copy, so what the second changes appears at
 * the first one's next draw. The session must therefore outlive the fields.
 */
#include "setup/common/setting_fields.hpp"

#include <cstdio>
#include <string>

#include "model/codecs/all.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/pick_lists.hpp"
#include "shell/colours.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

void draw_setting_value(int y, bool current, const char* text)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(kSettingColumn, y, text);
}

Field address_setting_field(SetupSession& session, int y, char unit, int current_blanks, int x, int blanks)
{
    // Captured by reference, while row, column, unit and blanks are copied: those parameters are
    // gone by the time the page calls the closures.
    int& address = session.new_address;
    return Field{[=, &address](bool current) {
                     char text[24];
                     std::snprintf(text, sizeof text, "%3d(%02X%c)", address & 0xFF, address & 0xFF, unit);
                     // The blanks take the field's colours too. Address 10 with unit h and three
                     // blanks gives " 10(0Ah)   ".
                     const std::string shown = text + std::string(std::size_t(current ? current_blanks : blanks), ' ');
                     if (current) set_colours(Colour::White, Colour::Red, 1);
                     else set_colours(Colour::White, Colour::Blue, 0);
                     put_at(x, y, shown.c_str());
                 },
                 [=, &address] {
                     set_colours(Colour::White, Colour::Red, 1);
                     // 0 goes on and 1 goes to the last field here, so field_move, which reads 1
                     // as next, does not fit this editor.
                     switch (edit_address_field(address, x, y, 3)) {
                     case 0: return FieldMove::Next;
                     case 1: return FieldMove::Last;
                     default: return FieldMove::Leave;
                     }
                 }};
}

Field pick_setting_field(SetupSession& session, int y, int kind, const char* (*text)(const ModuleRecord&))
{
    ModuleRecord& copy = session.working;
    return Field{[=, &copy](bool current) { draw_setting_value(y, current, text(copy)); },
                 [=, &copy] { return pick_field_move(copy, kind); }};
}

Field baud_setting_field(SetupSession& session, int y)
{
    return pick_setting_field(session, y, pick::Baud,
                              [](const ModuleRecord& r) { return codec::kBaud.text_of(r.baud_code); });
}

Field checksum_setting_field(SetupSession& session, int y)
{
    return pick_setting_field(session, y, pick::Checksum,
                              [](const ModuleRecord& r) { return codec::checksum_text(r.checksum); });
}
