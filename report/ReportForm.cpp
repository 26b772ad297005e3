#include "report/ReportForm.h"

#include "report/ReportFormWindow.h"

namespace zelvo
{
std::optional<ContactDetails> showReportForm()
{
    // A new form each time: a second report starts again from the prompts.
    ReportFormWindow form;
    return form.runModal();
}
} // namespace zelvo
