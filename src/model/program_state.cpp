/*
 * Defines the shared Program state and its blank module list.
 */
#include "model/program_state.hpp"

ProgramState Program;

ListPages empty_module_list()
{
    ListPages pages{};
    // Zero is a valid address, so it cannot mark an empty entry.
    for (auto& page : pages) page.fill(-1);
    return pages;
}
