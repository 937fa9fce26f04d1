#pragma once
// An angle held as its cosine and sine, so that series whose arguments are sums of a few angles
// take one sincos per angle and products for the sums (the angle-addition formulas) instead of a
// sine or cosine per term.

#include <math.h>

namespace astronomy::detail {

struct Turn {
    double cosine = 1.0;
    double sine = 0.0;
};

inline Turn turnOf(double angle) {
    Turn turn;
    ::sincos(angle, &turn.sine, &turn.cosine);
    return turn;
}

// The turn of a + b.
inline Turn sumOf(const Turn& a, const Turn& b) {
    return {a.cosine * b.cosine - a.sine * b.sine, a.sine * b.cosine + a.cosine * b.sine};
}

// The turn of -a.
inline Turn opposite(const Turn& a) {
    return {a.cosine, -a.sine};
}

// The turn of a - b.
inline Turn differenceOf(const Turn& a, const Turn& b) {
    return sumOf(a, opposite(b));
}

} // namespace astronomy::detail
