#pragma once
// The text shown on a button for its assignment.

#include <string>

#include "functions/button_assignment.h"
#include "texts/text_tables.h"

namespace tq58n::functions {

std::string DescribeAssignment(const texts::TextTables& texts, const ButtonAssignment& assignment);

}  // namespace tq58n::functions
