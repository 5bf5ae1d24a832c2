#pragma once
// One settings field of a module: its codes in list order, the text each shows, and the name it has in
// a backup. A pick list stores codes[index]; a panel shows texts[index_of(code)].
#include <span>

using TextList = std::span<const char* const>;

// The item of a list at an index; "" for an index outside it, so a code the module never should have
// cannot read past a table.
const char* text_at(TextList list, int index);

struct FieldCodec {
    const char* json_name;       // the key of the field in a backup; null: no key of its own
    std::span<const int> codes;  // the valid codes, in list order
    TextList texts;              // the screen text of each code, same order

    // The list index of a code; -1 for a code outside the field.
    int index_of(int code) const;
    // The code of a list index; -1 for an index outside the list.
    int code_at(int index) const;
    // The screen text of a code; "" for a code outside the field.
    const char* text_of(int code) const { return text_at(texts, index_of(code)); }
    bool valid(int code) const { return index_of(code) >= 0; }
    // The valid range, for fields whose codes are consecutive.
    int lowest() const { return codes.front(); }
    int highest() const { return codes.back(); }
    // The field as a shorter list offers it: its first n codes.
    FieldCodec first(std::size_t n) const { return {json_name, codes.first(n), texts.first(n)}; }
};
