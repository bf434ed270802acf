// The unit of a font program's glyph programs, given by its font matrix,
// against the AFM's thousandths of the em.
#pragma once

namespace charstrings {

// Thousandths of the em per font unit for a font matrix whose scale (its
// first or fourth entry) is `matrix_scale`: 1 for the usual 0.001, 1000/2048
// for 1/2048. A scale that is no scale at all (0, negative, above 0.01)
// leaves the units as they are, as does a missing matrix.
inline double thousandths_per_unit(float matrix_scale) {
    if (matrix_scale == 0.001f || !(matrix_scale > 0 && matrix_scale <= 0.01f)) return 1;
    return 1000.0 * matrix_scale;
}

}  // namespace charstrings
