// Numbers as kurvo writes them into its METAFONT file.
#pragma once

#include <cstddef>

namespace kurvo {

// printf's "%g", except that
// - values "%g" would write in exponent form are written in fixed notation
//   (tiny ones as 0): METAFONT would read "1.49012e-08FX" as 1.49012 times e;
// - values of 4096 and more in magnitude, which METAFONT reads as no
//   constant, are written as a power of two times their exact quotient
//   ("2*3441" for 6882), a product METAFONT computes.
void format_mf_number(double value, char* buffer, std::size_t size);

// The same, put at `p` (room for 64 characters); returns the end.
char* put_mf_number(char* p, double value);

}  // namespace kurvo
