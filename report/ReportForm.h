#pragma once

#include "core/Prompts.h"

namespace zelvo
{
/** Shows the modal "Additional User Information" form; nothing when the user chose Skip. */
std::optional<ContactDetails> showReportForm();
} // namespace zelvo
