/*
 * Keeps one heap-allocated record per address and derives the module list in Program from those
 * records. Changing a record leaves the list as it was. The list follows when rebuild_module_list
 * runs, which also sets the module count that paging depends on.
 */
#include "model/module_table.hpp"

#include <memory>
#include <new>

namespace {
std::unique_ptr<ModuleTable> Table;
}

bool allocate_module_table()
{
    Table.reset(new (std::nothrow) ModuleTable());
    return Table != nullptr;
}

void release_module_table() { Table.reset(); }
bool module_table_allocated() { return Table != nullptr; }

ModuleRecord& module_record(int address)
{
    if (!Table) allocate_module_table();  // tests and tools that skip start-up
    // The mask wraps the index into 0..255: 256 reaches record 0.
    return (*Table)[std::size_t(address & 0xFF)];
}

void clear_module_table()
{
    for (int a = 0; a < kModuleAddresses; ++a) module_record(a) = ModuleRecord{};
}

void clear_present_flags()
{
    for (int a = 0; a < kModuleAddresses; ++a) module_record(a).present = 0;
}

bool name_is_accepted(std::string_view name)
{
    return name.size() >= 4 && (name[0] == '6' || name[0] == '7') && name[1] == '8';
}

ModelCode model_code_of(std::string_view name)
{
    // This check also guarantees that name[2] and name[3] exist.
    if (!name_is_accepted(name)) return -1;
    return 100 * (name[0] - '6') + 10 * (name[2] - '0') + (name[3] - '0');
}

void clear_module_list() { Program.list_pages = empty_module_list(); }

// Rounds up: 17 modules give 32 / 16 = 2 pages, none give 0.
int list_page_count() { return (Program.module_count + 15) / 16; }

void set_list_entry(int n, int address)
{
    Program.list_pages[std::size_t(n / kListPageSize)][std::size_t(n % kListPageSize)] = std::int16_t(address);
}

void rebuild_module_list()
{
    clear_module_list();
    int count = 0;
    for (int a = 0; a < kModuleAddresses; ++a)
        if (in_init_state(module_record(a))) set_list_entry(count++, a);
    // Skipping INIT* modules here keeps the passes disjoint, so at most 256 entries fill the 16 x
    // 16 list.
    for (int a = 0; a < kModuleAddresses; ++a)
        if (module_record(a).present == 1 && !in_init_state(module_record(a))) set_list_entry(count++, a);
    Program.module_count = count;
    if (Program.list_page >= list_page_count()) Program.list_page = list_page_count() > 0 ? list_page_count() - 1 : 0;
}
