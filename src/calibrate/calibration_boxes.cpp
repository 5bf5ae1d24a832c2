/*
 * Draws the pop-ups of the calibration procedures. The result and notice boxes open, wait for a
 * key and close themselves; the processing and procedure boxes stay open in the caller's
 * ScreenBox, which the caller must close. Text is put at screen positions, not box positions, so a
 * box that moves needs its rows and columns changed too.
 */
#include "calibrate/calibration_boxes.hpp"

#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kResultBox{
    .left = 20, .top = 8, .width = 30, .height = 6, .text = Colour::White, .background = Colour::Red};
constexpr BoxLook kProcessingBox{.left = 20,
                                 .top = 7,
                                 .width = 32,
                                 .height = 6,
                                 .text = Colour::Yellow,
                                 .background = Colour::Blue,
                                 .frame_colour = Colour::LightGrey};

}  // namespace

void calibration_result(int success)
{
    ScreenBox box;
    open_box(box, kResultBox);
    set_colours(Colour::White, Colour::Red, 0);
    // Only 1 counts as success; 0 or any other value shows the failure text.
    put_at(22, 10, success == 1 ? kCalibrationSuccess : kCalibrationFailure);
    put_at(22, 12, "Press any key to continue   ");
    read_key();
    close_box(box);
}

void open_processing_box(ScreenBox& box, const char* line1, const char* line2)
{
    open_box(box, kProcessingBox);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(22, 9, line1);
    put_at(22, 11, line2);
}

void open_calibration_processing_box(ScreenBox& box)
{
    open_processing_box(box, "Now calibration is processing ", "Please wait a moment  ");
}

BoxLook procedure_box(int left, int top, int width, int height)
{
    return BoxLook{.left = left, .top = top, .width = width, .height = height};
}

void open_procedure_box(ScreenBox& box, const BoxLook& look, const char* title)
{
    open_box(box, look);
    box_title(box, title, Colour::White, Colour::Red);
    set_colours(look.text, look.background, 0);
}

void red_notice(int height, const char* const* lines, const int* rows, int count)
{
    ScreenBox box;
    open_box(
        box,
        BoxLook{.left = 20, .top = 7, .width = 30, .height = height, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    // Both arrays must hold at least count entries. With the box's top at 7, a row of 9 lies two
    // rows below it.
    for (int i = 0; i < count; ++i) put_at(22, rows[i], lines[i]);
    read_key();
    close_box(box);
}
