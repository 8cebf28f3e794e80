// Filling and showing the package window for the current row of the component table.
#pragma once

class DataSet;
class Tudata;

// The refresh and show behind the main window's package button, and behind every change of its current
// row while the window is open. Reads the current row of `components`; for a pin-table code, re-queries
// `pins` and shows its first row. A drawing that cannot be loaded (missing, undecodable, or named outside
// its folder) leaves its image empty and the refresh goes on. Any other failure (a missing column, a
// failing pin query) ends the refresh where it happens, silently, without showing the window.
void refreshPackageWindow(Tudata &window, DataSet &components, DataSet &pins);
