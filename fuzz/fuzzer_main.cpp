// One libFuzzer program per harness; the harness is named at build time.

#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzTarget& target = FuzzTargets().at(QStringLiteral(FUZZ_TARGET_NAME));
  target(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
