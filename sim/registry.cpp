/*
 * Maps model names to factories; make_module answers null for an unknown name, and
 * registered_models lists the names in sorted order.
 */
#include <map>

#include "module.hpp"

namespace sim {

namespace {
std::map<std::string, Factory>& registry()
{
    // Built on first use, so a registration from another file's static initializer finds it ready.
    static std::map<std::string, Factory> r;
    return r;
}
}  // namespace

void register_model(const std::string& model, Factory factory) { registry()[model] = std::move(factory); }

std::unique_ptr<Module> make_module(const std::string& model)
{
    auto it = registry().find(model);
    if (it == registry().end()) return nullptr;
    auto m = it->second();
    m->model = model;
    m->name = model;
    return m;
}

std::vector<std::string> registered_models()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry()) names.push_back(name);
    return names;
}

}  // namespace sim
