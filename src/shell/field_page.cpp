#include "shell/field_page.hpp"

int run_field_page(std::span<Field> fields, int start)
{
    const int count = int(fields.size());
    if (count == 0) return -1;
    int current = start >= 0 && start < count ? start : 0;
    for (;;) {
        Field& f = fields[std::size_t(current)];
        if (f.draw) f.draw(true);
        const FieldMove move = f.edit ? f.edit() : FieldMove::Leave;
        if (f.draw) f.draw(false);
        switch (move) {
        case FieldMove::Next: current = (current + 1) % count; break;
        case FieldMove::Previous: current = (current + count - 1) % count; break;
        case FieldMove::First: current = 0; break;
        case FieldMove::Last: current = count - 1; break;
        case FieldMove::Stay: break;
        case FieldMove::Leave: return current;
        }
    }
}
