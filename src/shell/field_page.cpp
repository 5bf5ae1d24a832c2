/*
 * Runs a page of fields as a loop: draw the current field highlighted, let its editor run, draw it
 * normal again, then move as the editor asked. The fields' callbacks hold the values; the loop
 * itself keeps only the current index.
 */
#include "shell/field_page.hpp"

int run_field_page(std::span<Field> fields, int start)
{
    const int count = int(fields.size());
    if (count == 0) return -1;
    int current = start >= 0 && start < count ? start : 0;
    const auto skipped = [&](int i) { return fields[std::size_t(i)].skip && fields[std::size_t(i)].skip(); };
    // One turn at most, so a page whose other fields are all skipped stays where it is.
    const auto step = [&](int from, int by) {
        int i = from;
        for (int n = 1; n < count; ++n) {
            // Adding count keeps the index from going negative: with 4 fields, Previous from 0
            // gives (0 - 1 + 4) % 4 = 3.
            i = (i + by + count) % count;
            if (!skipped(i)) return i;
        }
        return from;
    };
    for (;;) {
        Field& f = fields[std::size_t(current)];
        if (f.draw) f.draw(true);
        // A field without an editor ends the page at once, since nothing in it could wait for a
        // key.
        const FieldMove move = f.edit ? f.edit() : FieldMove::Leave;
        if (f.draw) f.draw(false);
        switch (move) {
        case FieldMove::Next: current = step(current, 1); break;
        case FieldMove::Previous: current = step(current, -1); break;
        case FieldMove::First: current = 0; break;
        case FieldMove::Last: current = count - 1; break;
        case FieldMove::Stay: break;
        case FieldMove::Leave: return current;
        }
    }
}
