/*
 * Sends raw jobs to a print queue through CUPS, or refuses them when built without it. ready()
 * opens a connection for its check and closes it again; begin_job() opens its own and keeps it,
 * with the queue name and job number, for write() and then end_job() or abandon_job(). A nonzero
 * job_ marks a job as open. When ready() or begin_job() fails, the reason is left in `why`.
 */
#include "platform/printer.hpp"
#include "platform/printable.hpp"

#include <cstdlib>
#include <cstring>

#if defined(TAVO_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace platform {

namespace {

// Empty means the default queue. It is read at each lookup, so a new name counts from the next
// ready() or begin_job(), while an open job keeps its queue.
std::string PrinterName;

#if defined(TAVO_HAVE_CUPS)

// A scheduler that stops answering must not freeze the screen: every connect and every wait for an
// answer is bounded, and the job is given up when a bound passes.
constexpr int kConnectMillis = 5000;
constexpr double kAnswerSeconds = 5.0;

// No password prompt may reach the user's terminal while the screen is up: a queue that wants one
// simply refuses the job.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }
// Zero tells CUPS to stop waiting; a nonzero answer would grant another kAnswerSeconds.
int give_up(http_t*, void*) { return 0; }

class CupsQueue final : public Printer {
public:
    bool ready(std::string& why) override
    {
        if (!connect(why)) return false;
        cups_dest_t* dest = find_dest(why);
        if (!dest) {
            disconnect();
            return false;
        }
        // Both strings belong to dest, so it is freed only after the last look at them.
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        bool ok = true;
        // 5 is the stopped state in IPP; idle (3) and processing (4) pass. A missing state passes
        // too, but a missing accepting option counts as a refusal.
        if (state && std::atoi(state) == 5) {
            why = printable(dest->name) + " is stopped";
            ok = false;
        } else if (!accepting || std::strcmp(accepting, "true") != 0) {
            why = printable(dest->name) + " is not accepting jobs";
            ok = false;
        }
        cupsFreeDests(1, dest);
        disconnect();
        return ok;
    }

    bool begin_job(const std::string& title, std::string& why) override
    {
        if (!connect(why)) return false;
        cups_dest_t* dest = find_dest(why);
        if (!dest) {
            disconnect();
            return false;
        }
        // Copied, because freeing dest frees its name and the later calls of the job still need
        // it.
        queue_ = dest->name;
        cupsFreeDests(1, dest);
        job_ = cupsCreateJob(http_, queue_.c_str(), title.c_str(), 0, nullptr);
        if (job_ == 0) {
            why = printable(cupsLastErrorString());
            disconnect();
            return false;
        }
        // The raw format has CUPS pass the bytes on unfiltered, and the final 1 marks this as the
        // job's last document.
        if (cupsStartDocument(http_, queue_.c_str(), job_, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
            // Taken before abandon_job(), whose own CUPS calls can replace the last error.
            why = printable(cupsLastErrorString());
            abandon_job();
            return false;
        }
        return true;
    }

    bool write(std::string_view bytes) override
    {
        if (job_ == 0) return false;
        return cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    }

    bool end_job() override
    {
        if (job_ == 0) return false;
        const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
        job_ = 0;
        disconnect();
        // Success codes are the lowest IPP status values, so a job accepted with a notice, such as
        // ignored attributes, counts as done too.
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    void abandon_job() override
    {
        // The document is finished first, because the cancel request goes over the same connection
        // and cannot be sent in the middle of one. With no job open, only the connection is
        // closed.
        if (job_ != 0) {
            cupsFinishDocument(http_, queue_.c_str());
            cupsCancelJob2(http_, queue_.c_str(), job_, 0);
            job_ = 0;
        }
        disconnect();
    }

private:
    bool connect(std::string& why)
    {
        // Closes a connection still held from before, so the queue has one open at most.
        disconnect();
        cupsSetPasswordCB2(no_password, nullptr);
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMillis, nullptr);
        if (!http_) {
            why = "no print scheduler at " + printable(cupsServer());
            return false;
        }
        httpSetTimeout(http_, kAnswerSeconds, give_up, nullptr);
        return true;
    }

    void disconnect()
    {
        if (http_) httpClose(http_);
        http_ = nullptr;
    }

    cups_dest_t* find_dest(std::string& why)
    {
        // A null name asks CUPS for the default queue, and the message below tells the two cases
        // apart. The caller frees the result.
        const char* name = PrinterName.empty() ? nullptr : PrinterName.c_str();
        cups_dest_t* dest = cupsGetNamedDest(http_, name, nullptr);
        if (!dest) why = name ? "no print queue named " + printable(PrinterName) : "no default print queue";
        return dest;
    }

    http_t* http_ = nullptr;
    std::string queue_;
    int job_ = 0;
};

#else

// Built without libcups: there is no queue to print to.
class CupsQueue final : public Printer {
public:
    bool ready(std::string& why) override
    {
        why = "built without CUPS";
        return false;
    }
    bool begin_job(const std::string&, std::string& why) override
    {
        why = "built without CUPS";
        return false;
    }
    bool write(std::string_view) override { return false; }
    bool end_job() override { return false; }
    void abandon_job() override {}
};

#endif

CupsQueue Queue;
Printer* Current = &Queue;

}  // namespace

Printer& printer() { return *Current; }
// Null goes back to the built-in queue; a printer set here is not owned and must outlive its use.
void set_printer(Printer* p) { Current = p ? p : &Queue; }

void set_printer_name(const std::string& name) { PrinterName = name; }
const std::string& printer_name() { return PrinterName; }

}  // namespace platform
