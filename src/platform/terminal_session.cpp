/*
 * Joins one screen back-end and one key source on /dev/tty to the console and the keyboard.
 * start_terminal builds both in locals and moves them to the globals only when both have started,
 * so a failed start leaves nothing registered. stop_terminal detaches the console and the keyboard
 * before it destroys the objects they point to.
 */
#include "platform/terminal_session.hpp"

#include <memory>

#include "platform/console.hpp"
#include "platform/exit_guard.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/terminal_keys.hpp"

namespace platform {

namespace {
std::unique_ptr<TerminalBackend> backend;
std::unique_ptr<TerminalKeySource> keys;
int stop_id = 0;
}  // namespace

bool start_terminal(bool mono, std::string& why)
{
    if (backend) {
        why = "the terminal is already started";
        return false;
    }
    auto b = std::make_unique<TerminalBackend>();
    if (!b->open("/dev/tty", mono, why)) return false;
    auto k = std::make_unique<TerminalKeySource>(b->input_fd(), b->utf8());
    if (!k->start(why)) return false;  // b's destructor gives the terminal back
    // The hooks keep this raw pointer; moving the unique_ptr later does not move the object.
    TerminalBackend* shown = b.get();
    k->set_before_wait([] { console().flush(); });
    k->set_resize_handler([shown] { shown->handle_resize(); });
    k->set_hidden_check([shown] { return shown->hidden(); });

    console().set_backend(shown);
    console().set_text_mode(shown->colour_capable() ? 3 : 2);
    set_keyboard(k.get());
    backend = std::move(b);
    keys = std::move(k);

    // After curses has started, so that our handlers replace the ones it sets up.
    install_exit_guard();
    stop_id = add_restore(stop_terminal, false);
    return true;
}

void stop_terminal()
{
    if (!backend) return;
    remove_restore(stop_id);
    stop_id = 0;
    console().set_backend(nullptr);
    set_keyboard(nullptr);
    // Keys go first: their descriptor and hooks belong to the back-end.
    keys.reset();
    backend.reset();
}

TerminalBackend* terminal_backend() { return backend.get(); }

}  // namespace platform
