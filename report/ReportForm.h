#pragma once

#include "core/Prompts.h"

/** Shows the modal "Additional User Information" form; nothing when the user chose Skip. */
std::optional<ContactDetails> showReportForm();
