// The operators of Type 1 charstrings, one table for every program of the
// kit: glyfop lists them by code, kurvo and the metrics writer run them by
// name, the test font builder assembles names into codes.
#pragma once

#include <string_view>

// A one-byte operator has its byte as code (0 to 31). An escape operator,
// the byte 12 followed by a second byte, has kEscapeCode + that byte.
constexpr int kEscapeCode = 32;

struct Type1Operator {
    int code;
    const char* name;
};

constexpr Type1Operator kType1Operators[] = {
    {1, "hstem"},
    {3, "vstem"},
    {4, "vmoveto"},
    {5, "rlineto"},
    {6, "hlineto"},
    {7, "vlineto"},
    {8, "rrcurveto"},
    {9, "closepath"},
    {10, "callsubr"},
    {11, "return"},
    {12, "escape"},
    {13, "hsbw"},
    {14, "endchar"},
    {21, "rmoveto"},
    {22, "hmoveto"},
    {30, "vhcurveto"},
    {31, "hvcurveto"},
    {kEscapeCode + 0, "dotsection"},
    {kEscapeCode + 1, "vstem3"},
    {kEscapeCode + 2, "hstem3"},
    {kEscapeCode + 6, "seac"},
    {kEscapeCode + 7, "sbw"},
    {kEscapeCode + 12, "div"},
    {kEscapeCode + 16, "callothersubr"},
    {kEscapeCode + 17, "pop"},
    {kEscapeCode + 33, "setcurrentpoint"},
};

// The highest code of the table, so that tables by code can be sized.
constexpr int kMaxType1OperatorCode = kEscapeCode + 33;

// Which codes name an operator: a table by code, for the interpreters that
// take codes straight from a charstring's bytes.
struct Type1OperatorCodes {
    bool named[kMaxType1OperatorCode + 1];
    constexpr Type1OperatorCodes() : named() {
        for (const Type1Operator& op : kType1Operators) named[op.code] = true;
    }
    constexpr bool operator()(int code) const { return code >= 0 && code <= kMaxType1OperatorCode && named[code]; }
};
inline constexpr Type1OperatorCodes is_type1_operator_code;

// The operator's name, or nullptr for a code the format does not define.
constexpr const char* type1_operator_name(int code) {
    for (const Type1Operator& op : kType1Operators)
        if (op.code == code) return op.name;
    return nullptr;
}

// The operator's code, or -1 for a name that is no operator.
constexpr int type1_operator_code(std::string_view name) {
    for (const Type1Operator& op : kType1Operators)
        if (name == op.name) return op.code;
    return -1;
}
