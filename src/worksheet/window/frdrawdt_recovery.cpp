// The worksheet window's recovery copy: its keeper, and the sections the layers above the
// worksheet keep in it.
#include <vector>

#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

namespace {

std::vector<RecoverySectionEntry>& Sections() {
  static std::vector<RecoverySectionEntry> sections;
  return sections;
}

} // namespace

void AddRecoverySection(RecoverySectionEntry entry) {
  Sections().push_back(std::move(entry));
}

void TFRdRawDt::InstallRecovery() {
  if (RecoveryFolder().isEmpty()) return;
  m_recovery = std::make_unique<RecoveryKeeper>(RecoveryFolder(), m_sheet, StringGrid1->Model());
  for (const RecoverySectionEntry& entry : Sections()) {
    m_recovery->AddSection(
        {entry.name, [this, save = entry.save] { return save(*this); },
         [this, restore = entry.restore](const QByteArray& bytes) { restore(*this, bytes); }});
  }
}

} // namespace alphacalc
