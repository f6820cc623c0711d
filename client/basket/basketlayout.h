#pragma once

// The basket grid's widths: weighted above 1152 screen pixels, best fit otherwise.
inline bool basketUsesWeights(int screenWidth) {
    return screenWidth > 1152;
}
