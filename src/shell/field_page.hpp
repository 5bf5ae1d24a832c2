#pragma once
// A page of fields: one field current, drawn highlighted, the others normal; each field's own editor
// (a pick list, a typed number, an address, Yes/No) says where the page goes next.
#include <functional>
#include <span>

// Where the page goes after a field's editor returned.
enum class FieldMove { Next, Previous, First, Last, Stay, Leave };

struct Field {
    // Draws the field's value, highlighted when it is the current field.
    std::function<void(bool current)> draw;
    // Runs while the field is current: reads keys, edits, and says where to go.
    std::function<FieldMove()> edit;
    // True while the field is not offered (a disconnected output's slot): Next and Previous pass it.
    std::function<bool()> skip = {};
};

// Runs the page from field `start` until an editor returns Leave; Next and Previous wrap at both ends
// and pass the fields skipped at that moment.
// Returns the index of the field that left.
int run_field_page(std::span<Field> fields, int start = 0);
