// The median the programs learn a typical value by (a composed accent's
// shift, a slanted font's stroke width).
#pragma once

#include <algorithm>
#include <vector>

// The middle of `values`; of an even count, halfway between the middle two
// (two that disagree say nothing for either of them); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}
