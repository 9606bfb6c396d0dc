#pragma once
// The real dilogarithm Li2(x) = -integral from 0 to x of ln(1 - t)/t dt, for x <= 1 (NaN above 1,
// where it is complex). Accurate to a few units in the last place.

double dilogarithm(double x);
