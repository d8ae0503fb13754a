// Which instruction sets the processor offers, as the C library found them at start, so no
// code of ours asks the processor again (a costly exit under a hypervisor).
#pragma once

namespace ce {

class CpuFeatures {
  public:
    static bool HasAvx2();
    // SSSE3 and POPCNT together.
    static bool HasSsse3Popcnt();
};

} // namespace ce
