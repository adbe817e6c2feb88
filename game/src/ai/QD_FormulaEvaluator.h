#pragma once
// The weight formulas of the computer opponents: operands separated by + - * /, evaluated strictly
// from left to right, without precedence or parentheses.

#include <string_view>

// An operand is the variable when it is exactly "mint", else the leading decimal number of its text
// (0 when there is none). From the second operator on, the left operand is the running result
// rounded to six decimals. A formula without an operator, and a result that is not finite, are 0.
float QD_evaluate_formula(std::string_view formula, float mint);
