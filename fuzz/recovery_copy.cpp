// The recovery copy of a worksheet, read as it is (nearly always refused by its checksum) and once
// more with its checksum made right, so that the reading of the head and the cells past the
// checksum is explored too. A copy read back is written again, with its sections, and that copy
// must read back as the same bytes.

#include <zlib.h>

#include "fuzz_support.h"
#include "recovery/recovery_file.h"

using namespace alphacalc;

namespace {

void Read(QByteArrayView bytes) {
  try {
    RecoverySections sections;
    const Worksheet sheet = DecodeRecoveryCopy(bytes, &sections);
    const QByteArray again = EncodeRecoveryCopy(sheet, sections);
    RecoverySections sectionsAgain;
    const Worksheet sheetAgain = DecodeRecoveryCopy(again, &sectionsAgain);
    fuzz::Require(sectionsAgain == sections && EncodeRecoveryCopy(sheetAgain, sectionsAgain) == again,
                  "a copy that does not read back");
  } catch (const DamagedRecoveryCopy&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));
  Read(bytes);
  if (size >= 4) {
    QByteArray sealed(bytes.chopped(4).toByteArray());
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(sealed.constData()), size - 4));
    for (int i = 0; i < 4; ++i)
      sealed.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    Read(sealed);
  }
  return 0;
}
