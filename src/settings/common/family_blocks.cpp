/*
 * Looks a model up in one fixed table of settings blocks. A listed model has exactly the blocks of
 * its row, so a new row must name configuration itself if the model has it.
 */
#include "settings/common/family_blocks.hpp"

#include <initializer_list>

namespace {

using B = SettingsBlock;

struct FamilyBlocks {
    ModelCode model;
    // The list does not own its elements. They live as long as the table because its rows are
    // initialised in place; a row returned from a function would be left pointing at a dead array.
    std::initializer_list<SettingsBlock> blocks;
};

// A model not in the table (the digital modules) has its configuration alone.
const FamilyBlocks kFamilies[] = {
    {model::M6831, {B::configuration, B::alarm}},
    {model::M6832, {B::configuration, B::alarm}},
    {model::M6834D, {B::configuration, B::alarm, B::display}},
    {model::M6836, {B::configuration, B::gauge}},
    {model::M6837, {B::configuration, B::channel_enable}},
    {model::M6838, {B::configuration, B::channel_enable, B::logger}},
    {model::M6841, {B::configuration, B::output}},
    {model::M6844, {B::output}},  // its settings are per output channel
    {model::M6890, {B::configuration, B::counter}},
    {model::M7800, {B::configuration, B::slots}},
};

}  // namespace

bool model_has_block(ModelCode model, SettingsBlock block)
{
    for (const FamilyBlocks& f : kFamilies) {
        if (f.model != model) continue;
        for (const SettingsBlock b : f.blocks)
            if (b == block) return true;
        // Stops a listed model from reaching the fallback: M6844 asked for configuration gets
        // false here.
        return false;
    }
    return block == SettingsBlock::configuration;
}
