#pragma once
// The printer: a print queue that takes the text as one raw job. The queue is the destination named
// by --printer, or the default one; it is ready when it exists, is not stopped and accepts jobs.
#include <string>
#include <string_view>

namespace platform {

class Printer {
public:
    virtual ~Printer() = default;
    // Whether a job would be taken now; why not in `why`.
    virtual bool ready(std::string& why) = 0;
    // Opens one job of a single raw document.
    virtual bool begin_job(const std::string& title, std::string& why) = 0;
    virtual bool write(std::string_view bytes) = 0;
    // Closes the document; false when the queue did not take the job.
    virtual bool end_job() = 0;
    // Gives up a job after a failed write; nothing of it is printed.
    virtual void abandon_job() = 0;
};

// The printer in use: the print queue unless a test installs another.
Printer& printer();
void set_printer(Printer* p);  // nullptr puts the print queue back

// Whether the printer in use would take a job now; why not in `why`.
inline bool printer_ready(std::string& why) { return printer().ready(why); }

// The destination of the print queue; "" is the default destination.
void set_printer_name(const std::string& name);
const std::string& printer_name();

}  // namespace platform
