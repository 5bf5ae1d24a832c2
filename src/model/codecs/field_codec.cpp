/*
 * Converts between codes, list indexes and texts, answering -1 or an empty text where nothing
 * matches rather than reading outside a table.
 */
#include "model/codecs/field_codec.hpp"

const char* text_at(TextList list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : "";
}

int FieldCodec::index_of(int code) const
{
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return int(i);
    return -1;
}

int FieldCodec::code_at(int index) const
{
    return index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : -1;
}
