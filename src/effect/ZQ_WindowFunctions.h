#pragma once
// Classic cosine-sum windows over x in [0, 1], each 1 at the centre and symmetric about it, and the
// self-check that the library runs on them once at load.

namespace ZQ_math
{
using WindowFunction = double (*)(double x);

double window_hann(double x);
double window_hamming(double x);
double window_blackman(double x);
double window_nuttall(double x);
double window_blackmann_nuttall(double x);
double window_blackmann_harris(double x);
double window_flatTop(double x);

// Samples the window at 201 points in single precision and checks centre and symmetry to 1e-7,
// logging the first fault found. No window means window_hann.
bool checkWindow(WindowFunction window = nullptr);

// Checks every window in the order above and logs "ALERT: ZQ_math::<name> window broken" for the
// first that fails; runs at load. True when all pass.
bool checkAllWindows();
} // namespace ZQ_math
