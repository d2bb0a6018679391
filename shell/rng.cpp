#include "shell/rng.h"

#include <cmath>

namespace zv {

double RoundHalfEven(double v) {
    const double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5) {
        return 2.0 * std::round(v / 2.0);
    }
    return r;
}

}  // namespace zv
