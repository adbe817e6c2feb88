#include "QD_FormulaEvaluator.h"

#include "data/QD_TextNumber.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kOperators = "+-*/";
constexpr std::string_view kVariable = "mint";

// atof's value of the text: its leading number, 0 when there is none.
float LeadingNumber(const std::string_view text) {
    float value = 0.0f;
    parse_text_float(text, value);
    return value;
}

float OperandValue(const std::string_view text, const float mint) {
    return text == kVariable ? mint : LeadingNumber(text);
}

// What writing the value with "%f" and reading it back gives.
float RoundedToSixDecimals(const float value) {
    // Wide enough for the largest float written out in full with six decimals.
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return LeadingNumber(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

float Apply(const char op, const float left, const float right) {
    switch (op) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    default:
        return left / right;
    }
}

} // namespace

float QD_evaluate_formula(const std::string_view formula, const float mint) {
    float result = 0.0f;
    bool first = true;
    for (std::size_t op = formula.find_first_of(kOperators); op != std::string_view::npos;) {
        const std::size_t next = formula.find_first_of(kOperators, op + 1);
        const float left = first ? OperandValue(formula.substr(0, op), mint) : RoundedToSixDecimals(result);
        const std::size_t rightLength = next == std::string_view::npos ? std::string_view::npos : next - op - 1;
        const float right = OperandValue(formula.substr(op + 1, rightLength), mint);
        result = Apply(formula[op], left, right);
        first = false;
        op = next;
    }
    // A division by 0 counts for nothing: an infinite or undefined weight would make every draw
    // between the actions meaningless.
    return std::isfinite(result) ? result : 0.0f;
}
